// The cost of checking a run by its replay: a ten-minute run played by the
// careful scripted player (then left to the chaser) is recorded, and its
// replay is played again headless as the hall service does, with the packaged
// sprites and with the calendar alone, its scratch profile in memory-backed
// and in ordinary folders. Prints the replay's size and the times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/null/null_renderer.hpp"
#include "platform/os/files.hpp"
#include "platform/os/headless_services.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/game_autopilot.hpp"
#include "scripts/run_replay.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace fs = std::filesystem;

namespace {

/// A run of about `seconds` played well, then lost: its replay bytes and end.
std::string record_run(const fs::path& user, double seconds, long long& metres) {
    using namespace mirk;
    plat::SceneTree tree;
    plat::NullRenderer renderer;
    plat::HeadlessDisplay display;
    plat::ManualClock clock;
    plat::Files files(user, {fs::path(MK_SOURCE_DIR)});
    plat::MemoryClipboard clipboard;
    plat::RecordingBrowser browser;
    plat::RecordingVibration vibration;
    plat::HeadlessAppControl app({}, true);
    plat::Platform platform{tree, renderer, display, clock, files, clipboard, browser, vibration, app};
    SaveData save(files, clock);
    save.runs_completed = 1;
    save.tutorial_seen = true;
    DarkAudio audio(platform, save);
    Viking viking(platform, save);
    Globals g{platform, save, audio, viking};
    auto* game = tree.root().emplace_child<CairnelGame>(g);
    game->debug_start_with_seed(100);
    const int frames = int(seconds * 60.0);
    for (int f = 0; f < frames && game->state == RunState::Playing; ++f) {
        autopilot(*game);
        tree.advance(double(12 + (f % 50 == 0) - (f % 73 == 0)) / 720.0);  // a vsync'd frame time
    }
    while (game->state == RunState::Playing) tree.advance(1.0 / 60.0);
    metres = game->score_m;
    std::string bytes = game->recorder.bytes();
    tree.root().remove_child(game);
    return bytes;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main() {
    const fs::path tmp = fs::temp_directory_path() / "mirkhaven-bench-replay";
    const fs::path shm = fs::exists("/dev/shm") ? fs::path("/dev/shm/mirkhaven-bench-replay") : tmp / "shm";
    fs::remove_all(tmp);
    fs::create_directories(tmp / "data-only" / "data");
    fs::copy_file(fs::path(MK_SOURCE_DIR) / mirk::EVENTS_FILE, tmp / "data-only" / mirk::EVENTS_FILE);

    for (double seconds : {600.0, 90.0}) {
        long long metres = 0;
        const std::string bytes = record_run(tmp / "player", seconds, metres);
        std::string error;
        const auto replay = mirk::RunReplay::decode(bytes, error);
        if (!replay) {
            std::printf("bench_replay: %s\n", error.c_str());
            return 1;
        }
        std::printf("replay of a %.0f s run: %zu frames, %zu inputs, %lld m, %zu bytes\n", seconds,
                    replay->frames.size(), replay->inputs.size(), metres, bytes.size());
        struct Way {
            const char* name;
            std::vector<fs::path> roots;
            fs::path scratch;
        };
        const Way ways[] = {
            {"calendar only, profile in /dev/shm", {tmp / "data-only"}, shm},
            {"calendar only, profile on disk", {tmp / "data-only"}, tmp / "disk"},
            {"whole package, profile in /dev/shm", {fs::path(MK_SOURCE_DIR)}, shm},
        };
        for (const Way& w : ways) {
            std::vector<double> ms;
            for (int i = 0; i < 5; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                const mirk::ReplayVerdict v = mirk::replay_run(*replay, w.roots, w.scratch);
                ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                if (!v.ok || v.outcome.distance_m != metres) {
                    std::printf("bench_replay: the replay did not play again: %s\n", v.reason.c_str());
                    return 1;
                }
            }
            std::printf("  checked, %s: median %.1f ms of 5\n", w.name, median(ms));
        }
    }
    fs::remove_all(tmp);
    fs::remove_all(shm);
    return 0;
}
