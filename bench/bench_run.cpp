// A seeded ten-minute run simulated headlessly at 60 frames a second, played
// by the careful scripted player. Prints frames per second, the frame time
// distribution, the longest frame and the longest obstacle and pickup lists;
// then the same run with every frame also recorded into draw commands.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/null/null_renderer.hpp"
#include "platform/os/files.hpp"
#include "platform/os/headless_services.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"
#include "scripts/game_autopilot.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int FRAMES = 36000;  // ten minutes at 60 fps
constexpr double DT = 1.0 / 60.0;

struct Figures {
    double total_s = 0, median_us = 0, p99_us = 0, max_us = 0;
    double max_plain_us = 0, max_saving_us = 0;  ///< frames without / with a profile save (file I/O)
    int saving_frames = 0;
    std::size_t max_obstacles = 0, max_pickups = 0;
    long long metres = 0;
    // False when the run ended before FRAMES frames were played, in which case the loop in
    // simulate stopped early.
    int stumbles = 0;
    bool playing = false;
};

// Builds a whole headless game of its own, lets the scripted player play it frame by frame, and
// boils the frame times down to Figures. With record set, the draw commands of each frame are
// recorded inside the timed span too, so the difference between two calls shows what recording
// costs.
Figures simulate(const std::filesystem::path& user_dir, bool record) {
    using namespace mirk;
    // Locals are destroyed in reverse order, so the tree outlives the platform, save and audio
    // objects declared after it. That is why the game, which is given references to them through
    // g, has to be taken out of the tree by hand before returning.
    plat::SceneTree tree;
    plat::NullRenderer renderer;
    plat::HeadlessDisplay display;
    plat::ManualClock clock;
    plat::Files files(user_dir, {std::filesystem::path(MK_SOURCE_DIR)});
    plat::MemoryClipboard clipboard;
    plat::RecordingBrowser browser;
    plat::RecordingVibration vibration;
    plat::HeadlessAppControl app({}, true);
    plat::Platform platform{tree, renderer, display, clock, files, clipboard, browser, vibration, app};
    SaveData save(files, clock);
    save.load_game();
    // Set after load_game, so that nothing it reads can replace these two values.
    save.runs_completed = 1;
    save.tutorial_seen = true;
    DarkAudio audio(platform, save);
    Viking viking(platform, save);
    Globals g{platform, save, audio, viking};

    auto* game = tree.root().emplace_child<CairnelGame>(g);
    // A fixed seed, so that both calls from main play the same course.
    game->debug_start_with_seed(4242);
    plat::FrameRecording rec;

    std::vector<double> us;
    std::vector<bool> saved;
    us.reserve(FRAMES);
    Figures f;
    const auto start = Clock::now();
    for (int i = 0; i < FRAMES && game->state == RunState::Playing; ++i) {
        // The save counter is compared before and after the frame; a change marks the frame as one
        // that wrote the profile.
        const auto saves = save.save_count();
        const auto t0 = Clock::now();
        test::autopilot(*game);
        tree.advance(DT);
        if (record) rec.record(tree, {960, 540});
        // The time is taken before push_back runs, so the bookkeeping below counts towards total_s
        // but not towards the frame.
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        saved.push_back(save.save_count() != saves);
        f.max_obstacles = std::max(f.max_obstacles, game->obstacles.size());
        f.max_pickups = std::max(f.max_pickups, game->pickups.size());
    }
    f.total_s = std::chrono::duration<double>(Clock::now() - start).count();
    // Sorts a copy, because us has to stay in frame order to match saved index by index further
    // down.
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    // Needs at least one timed frame, since indexing or back() on an empty vector is undefined.
    // With all 36000 frames the median is element 18000 and p99 element 35640, which leaves 359
    // frames after it.
    f.median_us = sorted[sorted.size() / 2];
    f.p99_us = sorted[sorted.size() * 99 / 100];
    f.max_us = sorted.back();
    for (std::size_t i = 0; i < us.size(); ++i) {
        // A reference picks the maximum to raise, so each frame counts in exactly one of the two
        // groups. A group without frames keeps 0.
        double& longest = saved[i] ? f.max_saving_us : f.max_plain_us;
        longest = std::max(longest, us[i]);
        f.saving_frames += saved[i] ? 1 : 0;
    }
    // Read while the game is still in the tree; the pointer is not used after remove_child.
    f.metres = game->score_m;
    f.stumbles = game->stumbles;
    f.playing = game->state == RunState::Playing;
    tree.root().remove_child(game);
    return f;
}

void print(const char* what, const Figures& f) {
    std::printf("%s: %d frames in %.3f s = %.0f frames/s (budget: 36000 frames < 2 s)\n", what, FRAMES, f.total_s,
                FRAMES / f.total_s);
    std::printf("  frame: median %.1f us, p99 %.1f us, longest %.1f us (budget: no frame above 1000 us)\n",
                f.median_us, f.p99_us, f.max_us);
    std::printf("  longest frame without file I/O %.1f us; %d frames saved the profile (deeds, marks), "
                "longest of them %.1f us\n",
                f.max_plain_us, f.saving_frames, f.max_saving_us);
    std::printf("  lists: at most %zu obstacles and %zu pickups; run %s at %lld m with %d stumbles\n",
                f.max_obstacles, f.max_pickups, f.playing ? "still playing" : "over", f.metres, f.stumbles);
}

}  // namespace

int main() {
    // The process id in the name keeps benches running at the same time out of each other's
    // folders.
    const auto dir = std::filesystem::temp_directory_path() / ("mirkhaven-bench-run-" + std::to_string(::getpid()));
    std::printf("bench_run: seeded 10-minute run, careful scripted player, nproc %u\n",
                std::thread::hardware_concurrency());
    std::filesystem::remove_all(dir);
    // Separate folders, so the second simulation does not load the profile the first one saved.
    print("simulation", simulate(dir / "a", false));
    print("simulation + draw recording", simulate(dir / "b", true));
    std::filesystem::remove_all(dir);
    return 0;
}
