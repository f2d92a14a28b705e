// Save time of a large profile: a year of daily bests, full boards, every deed,
// mark and codex entry, a long ghost. Prints the median and the maximum.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "scripts/save_data.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Fills the profile with dates counted back from the clock, so the clock must be set before the
// call.
void fill_large(mirk::SaveData& s, plat::ManualClock& clock) {
    // Steps of 86400 s give one entry a day: d = 0 scores 100 on the clock's date, d = 364 scores
    // 2648. Starting from noon, a one-hour shift in local time still lands on the intended date.
    for (int d = 0; d < 365; ++d) s.daily_best[s._date_of(clock.unix_time() - d * 86400)] = 100 + d * 7;
    // Both boards are filled best first: 9000 down to 8600, and 4000 down to 3800.
    for (int i = 0; i < 5; ++i) {
        s.board_distance.push_back({9000 - i * 100, s._date_of(clock.unix_time() - i * 86400)});
        s.board_shards.push_back({4000 - i * 50, s._date_of(clock.unix_time() - i * 86400)});
    }
    // The ids come from the game's own tables, so the profile grows along with them.
    for (const auto& d : mirk::ACHIEVEMENTS) s.achievements[std::string(d.id)] = s._today();
    for (const auto& m : mirk::MARKS) s.marks_found.emplace_back(m.id);
    for (const auto& c : mirk::CODEX_ENTRIES) s.codex_unlocked.emplace_back(c.id);
    for (const auto& k : mirk::SKINS) s.skins_owned.emplace_back(k.id);
    for (int i = 0; i < 40; ++i) s.redeemed_codes.push_back("CODE" + std::to_string(i));
    // Event i sits at i * 300, so the last is at 449700; every third one is a slide, which makes
    // 500 slides and 1000 jumps.
    nlohmann::json events = nlohmann::json::array();
    // The ghost keeps [scroll, action] pairs: about one every 300 px over a 9 km run.
    for (int i = 0; i < 1500; ++i) events.push_back(nlohmann::json::array({i * 300, i % 3 == 0 ? "slide" : "jump"}));
    s.ghost = {{"seed", 123456789}, {"distance_m", 9000}, {"speed_mult", 1.4}, {"jump_mult", 1.5}, {"events", events}};
    s.bone_shards = 123456;
    s.viking_name = "Gudrun Cairn-Breaker";
}

struct Figures {
    double median_ms, max_ms;
};

// Times each call of fn on its own. runs must be at least 1, or the indexing and back() are
// undefined; for 300 runs the median is element 150, the upper of the two middle values.
template <class Fn>
Figures measure(int runs, Fn fn) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        fn();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("mirkhaven-bench-save-" + std::to_string(::getpid()));
    plat::Files files(dir, {});
    plat::ManualClock clock;
    clock.set_local(2026, 12, 31, 12);
    mirk::SaveData save(files, clock);
    fill_large(save, clock);
    save.save_game();  // warm up: folder, first file, .bak from then on

    // Has to follow the first save, because file_size throws when the file does not exist.
    const std::size_t bytes = fs::file_size(dir / mirk::SAVE_FILE);
    const int runs = 300;
    const Figures whole = measure(runs, [&] { save.save_game(); });
    // Touches no file, so the gap between this and the full save is roughly the cost of writing.
    const Figures build = measure(runs, [&] { (void)save.to_save_json().dump(); });
    // A new SaveData for each run keeps loads from building on one another; constructing it is
    // part of the measured time. It reads the file left by the last timed save.
    const Figures load = measure(runs, [&] {
        mirk::SaveData other(files, clock);
        other.load_game();
    });

    std::printf("bench_save: profile of %zu bytes (365 daily bests, full boards, all deeds/marks/codex, 1500-event ghost of a 9 km run)\n", bytes);
    std::printf("bench_save: save_game (build + atomic replace with fsync)  median %.3f ms  max %.3f ms  (budget < 2 ms)\n",
                whole.median_ms, whole.max_ms);
    std::printf("bench_save: build record + JSON text only                  median %.3f ms  max %.3f ms\n",
                build.median_ms, build.max_ms);
    std::printf("bench_save: load_game                                      median %.3f ms  max %.3f ms\n",
                load.median_ms, load.max_ms);
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    std::printf("bench_save: %d runs each, %u hardware threads\n", runs, std::max(1u, std::thread::hardware_concurrency()));
    // With an error code, a failed clean-up does not throw, and the bench still exits with 0.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
