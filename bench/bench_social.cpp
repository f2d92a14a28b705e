// The social services' costs: a year of warband weeks simulated as the
// program lives them (runs paying in, looks at the hall, the 4-second ticks,
// the week's end settling the rivalry, every save on the disk), and the share
// card drawn by llvmpipe, read back and encoded as PNG (run with
// SDL_VIDEODRIVER=offscreen; LP_NUM_THREADS picks the render threads).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/gfx/gl/gl_renderer.hpp"
#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "platform/sdl/sdl_gl_window.hpp"
#include "platform/ui/gui.hpp"
#include "scripts/local_hird_provider.hpp"
#include "scripts/present_fixture.hpp"
#include "scripts/share_card.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// 52 weeks: each week seven runs pay in, the hall is looked at twice (rivalry, ladder, a
// claim), 25 ticks run, then the clock moves on a week and the week check settles it.
// Every one of those saves the warband file, as the service does.
struct Year {
    double whole_ms = 0, week_ends_ms = 0;
    int saves = 0;
};

Year one_year(const fs::path& dir, std::uint64_t seed) {
    fs::remove_all(dir);
    plat::Files files(dir, {});
    plat::ManualClock clock(1767787200);
    mirk::SaveData save(files, clock);
    mirk::LocalHirdProvider hirds(files, clock, save);
    hirds.seed_random(seed);
    hirds.create_hird("Wolves of the Cairn", "helm");
    Year y;
    const auto t0 = Clock::now();
    for (int week = 0; week < 52; ++week) {
        for (int run = 0; run < 7; ++run) hirds.contribute(150 + 40 * run);
        for (int look = 0; look < 2; ++look) {
            hirds.get_rivalry();
            hirds.get_leaderboard();
            hirds.claim_goal();
        }
        for (int tick = 0; tick < 25; ++tick) hirds.simulate_step();
        clock.set_unix(clock.unix_time() + 7 * 86400);
        const auto c0 = Clock::now();
        hirds.check_reset();
        y.week_ends_ms += ms_since(c0);
        y.saves += 7 + 25 + 1 + 2;
    }
    y.whole_ms = ms_since(t0);
    fs::remove_all(dir);
    return y;
}

void year_of_weeks() {
    struct Where { const char* what; fs::path root; };
    std::vector<Where> places;
    if (fs::is_directory("/dev/shm")) places.push_back({"in a memory-backed folder (/dev/shm)", "/dev/shm"});
    places.push_back({"on the disk", fs::temp_directory_path()});
    for (const Where& p : places) {
        std::vector<double> whole, ends;
        int saves = 0;
        for (int round = 0; round < 5; ++round) {
            const Year y = one_year(p.root / ("mirkhaven-bench-hird-" + std::to_string(::getpid())), std::uint64_t(round));
            whole.push_back(y.whole_ms);
            ends.push_back(y.week_ends_ms);
            saves = y.saves;
        }
        std::printf("hird: a year of weeks %s (52 x [7 runs, 2 looks, 25 ticks, the week's end], about %d saves): "
                    "median %.1f ms  (budget < 50 ms); the 52 week ends alone %.2f ms\n",
                    p.what, saves, median(whole), median(ends));
    }
}

void share_card() {
    auto window = plat::SdlGlWindow::create(
        {.title = "bench_social", .width = 64, .height = 64, .visible = false, .resizable = false, .vsync = false});
    std::unique_ptr<plat::GlRenderer> renderer;
    if (window) renderer = std::make_unique<plat::GlRenderer>();
    if (!renderer || !renderer->ok()) {
        std::fprintf(stderr, "bench_social: no OpenGL ES 3.0 context; no share card figures\n");
        return;
    }
    mirk::test::PresentWorld w("bench-card");
    plat::Platform platform{w.tree, *renderer, w.display, w.clock, w.files, w.clipboard, w.browser, w.vibration, w.app};
    mirk::Globals g{platform, w.save, w.audio, w.viking};
    plat::Gui gui(w.tree, w.display, w.clipboard);
    w.save.viking_name = "Sigrun Ashfeller";
    const nlohmann::json stats{{"score_m", 812}, {"best_m", 812}, {"shards", 40}, {"stones", 1}, {"new_best", true},
                               {"taunt", "Your bones will line my hall."}};
    std::vector<double> whole, capture;
    for (int i = 0; i < 12; ++i) {
        w.clock.set_unix(1800000000 + i);
        bool done = false;
        mirk::ShareCard::render_to_png(g, w.tree.root(), stats, [&](const std::string&) { done = true; });
        // Two frames of the tree; the second one draws, reads back, encodes and writes.
        w.tree.advance(1.0 / 60);
        gui.layout();
        const auto t0 = Clock::now();
        w.tree.advance(1.0 / 60);
        const double ms = ms_since(t0);
        if (!done) std::fprintf(stderr, "bench_social: the card was not written\n");
        if (i >= 2) capture.push_back(ms);  // the first cards compile shaders and fill glyph atlases
    }
    // The same without the file: draw and read back only, then encode in memory.
    std::vector<double> encode;
    {
        plat::Image img(960, 1200, 3);
        for (int i = 0; i < 5; ++i) {
            const auto t0 = Clock::now();
            (void)img.encode_png(6, 0);
            encode.push_back(ms_since(t0));
        }
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("share card: draw 960x1200 + read back + PNG encoding + write (LP_NUM_THREADS=%s, %u cores): "
                "median %.1f ms  (budget < 150 ms)\n",
                threads ? threads : "default", std::thread::hardware_concurrency(), median(capture));
    std::printf("share card: PNG encoding of a blank 960x1200 picture alone: median %.1f ms\n", median(encode));
}

}  // namespace

int main() {
    year_of_weeks();
    share_card();
    return 0;
}
