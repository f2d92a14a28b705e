// The shell's figures:
//  - the real binary started on SDL's offscreen driver (MK_TRACE_STARTUP=1): start to the
//    first frame (the splash's first frame) and to the title taking presses, with the
//    splash's 3.4 s timeline played and skipped (MK_SKIP_SPLASH=1);
//  - the title drawn by the GL backend at 960 x 540, frame after frame (llvmpipe headless;
//    LP_NUM_THREADS picks the render threads; budget < 6 ms median at 4 threads);
//  - building a game-over screen and its first layout (budget < 5 ms);
//  - from the start of the fade to the run's first frame, and what that swap frame costs.
//
//   bench_shell [runs] [path/to/mirkhaven]
// MK_BENCH_HIDE=Sky,Grain,... hides the title's backdrop elements of those names, to see
// what each costs.
#include <time.h>
#include <unistd.h>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_figures.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/gl/gl_api.hpp"
#include "platform/gfx/gl/gl_renderer.hpp"
#include "platform/gfx/null/null_renderer.hpp"
#include "platform/os/child_process.hpp"
#include "platform/os/headless_host.hpp"
#include "platform/os/scratch_dir.hpp"
#include "platform/sdl/sdl_gl_window.hpp"
#include "platform/ui/gui.hpp"
#include "scripts/game.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/game_types.hpp"
#include "scripts/main.hpp"
#include "scripts/present_fixture.hpp"
#include "scripts/splash_screen.hpp"
#include "scripts/title_screen.hpp"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Sums the processor time of every thread in the process, so with several render threads the
// difference of two readings can exceed the wall time between them.
double cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

double ms_between(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

using bench::Figures;
using bench::figures;

// ------------------------------------------------------------------ the real binary

std::optional<double> traced(const std::string& text, const std::string& what) {
    // what goes into the pattern unescaped, so callers pass plain words. With "title interactive",
    // the text "title interactive after 812.5 ms" gives 812.5; the first match in the text counts,
    // and no match gives nullopt.
    const std::regex re(what + R"( after ([0-9]+(?:\.[0-9]+)?) ms)");
    std::smatch m;
    if (!std::regex_search(text, m, re)) return std::nullopt;
    return std::stod(m[1]);
}

// Replaces a child process with the game and returns what it wrote to stderr, which is where
// traced() looks for its lines.
std::string run_binary(const fs::path& binary, const fs::path& data, bool skip_splash) {
    // The environment is changed inside the child, so one run's settings don't reach the next. 300
    // frames would last 5 s at 60 fps, longer than the 3.4 s timeline; 60 are enough once it is
    // skipped. The SDL drivers are set without overwriting, so a caller's own choice stays.
    return mk_test::in_child([&] {
               ::setenv("MK_TRACE_STARTUP", "1", 1);
               ::setenv("MK_EXIT_AFTER_FRAMES", skip_splash ? "60" : "300", 1);
               // Cleared explicitly in the other case, or a value inherited from the caller's
               // shell would skip the splash in both passes.
               if (skip_splash) ::setenv("MK_SKIP_SPLASH", "1", 1);
               else ::unsetenv("MK_SKIP_SPLASH");
               ::unsetenv("MK_BENCH_RUN");
               ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
               ::setenv("SDL_AUDIODRIVER", "dummy", 0);
               ::setenv("XDG_DATA_HOME", data.c_str(), 1);
               ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
               // Reached only if execl fails, since on success it doesn't return. Such a run has
               // no trace lines and adds no figure.
               return 127;
           })
        .err;
}

// Measures both modes in turn, the played splash first, starting a new process for each sample.
void startup(const fs::path& binary, int runs) {
    for (const bool skip : {false, true}) {
        std::vector<double> first, title;
        for (int i = 0; i < runs; ++i) {
            // A new folder for each run, so that no run finds files an earlier one left behind.
            mk_test::ScratchDir data;
            // A named runner, so no name rite stands between the splash and the title.
            fs::create_directories(data / "mirkhaven");
            data.put("mirkhaven/mirkhaven_save.json", R"({"version":2,"viking_name":"Bench","runs_completed":1})");
            const std::string out = run_binary(binary, data.path(), skip);
            // Each line is looked for on its own: a run that printed only the first still counts
            // towards that median, so the two lists can differ in length.
            if (auto f = traced(out, "first frame presented")) first.push_back(*f);
            if (auto t = traced(out, "title interactive")) title.push_back(*t);
        }
        // Without samples there is no median to print; the other mode is still measured.
        if (first.empty() || title.empty()) {
            std::printf("shell start%s: no trace lines from %s\n", skip ? " (splash skipped)" : "", binary.c_str());
            continue;
        }
        std::printf("shell start%s (%d runs, %u cores): first splash frame median %.0f ms, title interactive median %.0f ms\n",
                    skip ? ", splash timeline skipped" : "", runs, std::thread::hardware_concurrency(),
                    figures(first).median, figures(title).median);
    }
}

// ------------------------------------------------------------------ in process

struct TitleWorld {
    // Puts a title screen of 960 x 540 into the fixture's tree. The platform keeps the address of
    // gui, so a TitleWorld has to stay where it was built.
    TitleWorld() : gui(w.tree, w.display, w.clipboard) {
        w.platform.gui = &gui;
        w.clock.set_local(2026, 3, 10);
        w.save.viking_name = "Bench";
        title = w.tree.root().emplace_child<mirk::TitleScreen>(w.globals, mirk::shell_screens());
        title->set_rect({{0, 0}, {960, 540}});
    }
    // Advances the tree by a fixed 1/60 s, however long the frame really took, then lays it out so
    // that a recording made next sees the new positions.
    void step() {
        w.tree.advance(1.0 / 60);
        gui.layout();
    }
    // Declared before gui, which is built from its tree, display and clipboard: members are
    // constructed in this order and destroyed in reverse.
    mirk::test::PresentWorld w{"bench-shell"};
    plat::Gui gui;
    mirk::TitleScreen* title = nullptr;
};

// Runs 700 frames and keeps the last 600 as samples, each timed from the tree's step to the end of
// glFinish().
void title_gl(plat::SdlGlWindow& window, plat::GlRenderer& renderer) {
    TitleWorld t;
    // The list isn't split: a direct child of the title is hidden when its name occurs in the
    // string, so any separator will do.
    if (const char* hide = std::getenv("MK_BENCH_HIDE")) {
        std::string h = hide;
        for (std::size_t i = 0; i < t.title->child_count(); ++i)
            if (auto* c = dynamic_cast<plat::CanvasItem*>(t.title->child(i)); c && h.find(c->name()) != std::string::npos) c->visible = false;
    }
    plat::FrameRecording rec;
    const plat::ViewportFit fit = plat::ViewportFit::fit(window.drawable_size());
    std::vector<double> ms;
    std::size_t calls = 0;
    double cpu0 = 0;
    for (int f = 0; f < 700; ++f) {
        // Read at the start of the first kept frame, so that the processor time covers the same
        // 600 frames as the samples.
        if (f == 100) cpu0 = cpu_ms();
        const auto t0 = Clock::now();
        t.step();
        rec.record(t.w.tree, {960, 540});
        renderer.render(rec, fit);
        window.swap();
        glFinish();  // the frame drawn, not only queued
        const auto t1 = Clock::now();
        if (f < 100) continue;  // the entrance and the shaders' first compile
        ms.push_back(ms_between(t0, t1));
        calls += renderer.stats().draw_calls;
    }
    // An average over the kept frames: 9000 ms of processor time over 600 frames would be 15 ms a
    // frame, even if the median wall time is far lower.
    const double cpu = (cpu_ms() - cpu0) / double(ms.size());
    const char* threads = std::getenv("LP_NUM_THREADS");
    const Figures fig = figures(ms);
    // Stays 0 if the load can't be read; otherwise it is the one-minute average.
    double load[1] = {0};
    getloadavg(load, 1);
    std::printf("title gl 960x540 (LP_NUM_THREADS=%s, %u cores, load %.0f): median %.2f ms  p99 %.2f ms  (budget < 6 ms), "
                "%.1f ms of processor time a frame over all threads, %.1f draw calls, %zu commands\n",
                threads ? threads : "default", std::thread::hardware_concurrency(), load[0], fig.median, fig.p99, cpu,
                double(calls) / double(ms.size()), rec.command_count());
}

// Needs no window or GL, as it stops at the recording. The title remains in the tree beside the
// new screen, so layout and recording are handed both.
void game_over_build() {
    TitleWorld t;  // the same program-wide objects, with a layout stage
    // A consistent result for a record run: the score equals the best, new_best is set and one
    // award is listed.
    mirk::RunStats s;
    s.score_m = 1873;
    s.best_m = 1873;
    s.shards = 342;
    s.new_best = true;
    s.awarded = {{"distance_1000", "Into the Deep", 100, 0}};
    std::vector<double> ms;
    plat::FrameRecording rec;
    for (int i = 0; i < 300; ++i) {
        const auto t0 = Clock::now();
        auto* screen = t.w.tree.root().emplace_child<mirk::GameOverScreen>(t.w.globals, true, true);
        screen->set_rect({{0, 0}, {960, 540}});
        screen->setup(s);
        t.gui.layout();
        rec.record(t.w.tree, {960, 540});
        const auto t1 = Clock::now();
        // The first 20 rounds are warm-up, which leaves 280 samples. The screen is removed after
        // t1, so taking it down isn't timed and the next round starts from the same tree.
        if (i >= 20) ms.push_back(ms_between(t0, t1));
        t.w.tree.root().remove_child(screen);
    }
    const Figures fig = figures(ms);
    std::printf("game-over screen: build + setup + first layout + recording median %.2f ms  p99 %.2f ms  (budget < 5 ms)\n",
                fig.median, fig.p99);
}

// The whole game in the window from the title: the fade to black, the swap that makes the
// run, the run's first drawn frame.
void fade_to_run(plat::SdlGlWindow& window, plat::GlRenderer& renderer) {
    // Declared before the host, so the folder outlives the host that uses it.
    mk_test::ScratchDir dir;
    plat::HeadlessOptions o;
    o.user_dir = dir / "user";
    o.manual_clock = true;
    o.capture_output = true;
    plat::HeadlessHost host(o);
    // Written before Main is created, so the save is already there when the game starts.
    host.files().write_user("mirkhaven_save.json", R"({"version":2,"viking_name":"Bench","runs_completed":1,"tutorial_seen":true})");
    auto* main = host.tree().root().add_child(std::make_unique<mirk::Main>(host.platform()));
    host.step();
    // Steps without drawing until the splash is gone, the title exists and no fade is running; the
    // bound of 600 steps keeps a stuck start from looping forever.
    for (int i = 0; i < 600 && (main->splash() || !main->title() || main->fading()); ++i) host.step();
    const plat::ViewportFit fit = plat::ViewportFit::fit(window.drawable_size());
    plat::FrameRecording rec;
    double update_ms = 0;
    // Returns the wall time of a whole drawn frame and leaves the share of host.step() in
    // update_ms, which each call overwrites.
    auto frame = [&] {
        const auto t0 = Clock::now();
        host.step();
        update_ms = ms_between(t0, Clock::now());
        rec.record(host.tree(), {960, 540});
        renderer.render(rec, fit);
        window.swap();
        glFinish();  // the frame drawn, not only queued
        return ms_between(t0, Clock::now());
    };
    // Draws the title for 30 frames first, so that its own first-use costs don't fall into the
    // fade.
    for (int i = 0; i < 30; ++i) frame();
    main->title()->play_button().pressed.emit();
    const auto start = Clock::now();
    int frames = 0;
    double swap_ms = 0;
    // Ends with the frame in which the run comes into being, so swap_ms is left holding that
    // frame's time. It gives up after 120 frames, 2 s at 60 fps.
    while (!main->run() && frames < 120) {
        swap_ms = frame();
        ++frames;
    }
    // Copied before the next frame() call, which would replace it with the following frame's
    // update time.
    const double swap_update_ms = update_ms;
    const double wall = ms_between(start, Clock::now());
    const double next_ms = frame();
    // The fade's length comes from the frame count, not from the clock: 24 frames would print as
    // 400 ms.
    std::printf("fade start to the run's first frame: %d frames = %.0f ms of fade at 60 fps; the swap frame "
                "%.1f ms (making the run %.1f ms, drawing it the first time the rest), the frame after %.1f ms; "
                "%.0f ms of wall time here\n",
                frames, frames * 1000.0 / 60.0, swap_ms, swap_update_ms, next_ms, wall);
}

}  // namespace

// The figures that need no GL come first, so they are printed even where no context can be had and
// the exit status is 1.
int main(int argc, char** argv) {
    // atoi gives 0 for text that isn't a number, which max() turns into one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // By default the game is looked for one folder above the benchmark's own:
    // build/bench/bench_shell leads to build/mirkhaven.
    const fs::path binary = argc > 2 ? fs::path(argv[2]) : fs::absolute(argv[0]).parent_path().parent_path() / "mirkhaven";
    startup(binary, runs);
    game_over_build();
    auto window = plat::SdlGlWindow::create(
        {.title = "bench_shell", .width = 960, .height = 540, .visible = false, .resizable = false, .vsync = false});
    // Declared after the window, so the renderer is destroyed first, while the window still
    // exists.
    std::unique_ptr<plat::GlRenderer> renderer;
    if (window) renderer = std::make_unique<plat::GlRenderer>();
    if (!renderer || !renderer->ok()) {
        std::fprintf(stderr, "bench_shell: no OpenGL ES 3.0 context; the drawn figures are left out\n");
        return 1;
    }
    title_gl(*window, *renderer);
    fade_to_run(*window, *renderer);
    return 0;
}
