// The two largest between-runs screens with a long-playing profile: the store with every
// card (every section showing: the season's and two events' skins, the gifts, the loan, the
// skins kept from past seasons) and the hall of deeds. For each: the time to build the
// screen and lay it out, the time of a refresh, and the frame drawn by the GL backend at
// 960 x 540 (llvmpipe headless: SDL_VIDEODRIVER=offscreen; LP_NUM_THREADS picks the render
// threads), standing still and while scrolling. Prints medians and 99th percentiles.
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_figures.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/gl/gl_renderer.hpp"
#include "platform/gfx/gl/gl_api.hpp"
#include "platform/sdl/sdl_gl_window.hpp"
#include "scripts/achievement_hall_screen.hpp"
#include "scripts/screen_fixture.hpp"
#include "scripts/store_screen.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using mirk::test::ScreenWorld;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

using bench::Figures;
using bench::figures;

// Every card the store can show at once: the Yule cloak on sale (24 December), the Seven
// Nights forced on as well as the Midwinter Blot, and a rich profile.
template <class Screen>
void prepare(ScreenWorld<Screen>& sw) {
    sw.w.clock.set_local(2026, 12, 24, 20);
    mirk::test::rich_profile(sw.w.save, sw.w.clock);
    sw.w.save.debug_halloween = true;
}

std::size_t control_count(const plat::Node& n) {
    std::size_t c = dynamic_cast<const plat::Control*>(&n) ? 1 : 0;
    for (std::size_t i = 0; i < n.child_count(); ++i) c += control_count(*n.child(i));
    return c;
}

template <class Screen>
void build_times(const char* what) {
    ScreenWorld<Screen> sw(std::string("bench-") + what);
    prepare(sw);
    sw.w.save.active_events();  // the calendar is read once per program run, not per build
    std::vector<double> build, refresh;
    std::size_t controls = 0;
    for (int i = 0; i < 60; ++i) {
        auto t0 = Clock::now();
        auto made = std::make_unique<Screen>(sw.w.globals);
        made->place(plat::Preset::FullRect);
        Screen* s = sw.w.tree.root().add_child(std::move(made));  // builds when placed
        sw.gui->layout();
        build.push_back(ms_since(t0));
        auto t1 = Clock::now();
        s->refresh();
        sw.gui->layout();
        refresh.push_back(ms_since(t1));
        sw.w.tree.advance(1.0 / 60);  // frees the content the refresh replaced
        controls = control_count(*s);
        sw.w.tree.root().remove_child(s);
    }
    const Figures b = figures({build.begin() + 10, build.end()}), r = figures({refresh.begin() + 10, refresh.end()});
    std::printf("screens %s: build + layout median %.2f ms  p99 %.2f ms (budget < 5 ms); refresh median %.2f ms; "
                "%zu controls\n",
                what, b.median, b.p99, r.median, controls);
}

template <class Screen>
void gl_frames(const char* what, plat::SdlGlWindow& window, plat::GlRenderer& renderer) {
    ScreenWorld<Screen> sw(std::string("bench-gl-") + what);
    prepare(sw);
    sw.open();
    plat::Scroll* scroll = sw.template find<plat::Scroll>("Scroll");
    const plat::ViewportFit fit = plat::ViewportFit::fit(window.drawable_size());
    plat::FrameRecording rec;
    plat::Control* showcase = sw.template find<plat::Control>("Showcase3D");
    enum Mode { Still, Moving, StillNoShowcase };
    for (Mode mode : {Still, Moving, StillNoShowcase}) {
        const bool moving = mode == Moving;
        if (mode == StillNoShowcase) {
            if (!showcase) break;
            showcase->visible = false;
        }
        std::vector<double> ms;
        std::size_t calls = 0, frames = 0;
        double overdraw = 0, passes = 0;
        for (int f = 0; f < 500; ++f) {
            auto t0 = Clock::now();
            if (moving && scroll) {
                const float m = scroll->max_scroll().y;
                const float y = std::fmod(float(f) * 6.0f, 2 * m);
                scroll->set_scroll_y(y < m ? y : 2 * m - y);  // down and back up
            }
            sw.frames(1);
            rec.record(sw.w.tree, {960, 540});
            renderer.render(rec, fit);
            window.swap();
            glFinish();  // the frame drawn, not only queued (llvmpipe draws behind the caller's back)
            if (f < 60) continue;
            ms.push_back(ms_since(t0));
            calls += renderer.stats().draw_calls;
            overdraw += renderer.stats().overdraw();
            passes += double(renderer.stats().fullscreen_passes);
            ++frames;
        }
        const char* threads = std::getenv("LP_NUM_THREADS");
        const Figures fig = figures(ms);
        std::printf("screens %s gl 960x540 %s (LP_NUM_THREADS=%s, %u cores): median %.2f ms  p99 %.2f ms "
                    "(budget < 6 ms median); %.1f draw calls, %zu commands, overdraw %.2f, %.1f full-frame passes\n",
                    what, moving ? "scrolling" : mode == Still ? "still" : "still, showcase hidden", threads ? threads : "default",
                    std::thread::hardware_concurrency(), fig.median, fig.p99, double(calls) / double(frames),
                    rec.command_count(), overdraw / double(frames), passes / double(frames));
    }
}

}  // namespace

int main() {
    build_times<mirk::StoreScreen>("store");
    build_times<mirk::AchievementHallScreen>("hall");
    auto window = plat::SdlGlWindow::create(
        {.title = "bench_screens", .width = 960, .height = 540, .visible = false, .resizable = false, .vsync = false});
    std::unique_ptr<plat::GlRenderer> renderer;
    if (window) renderer = std::make_unique<plat::GlRenderer>();
    if (!renderer || !renderer->ok()) {
        std::fprintf(stderr, "bench_screens: no OpenGL ES 3.0 context; only the build times are printed\n");
        return 1;
    }
    gl_frames<mirk::StoreScreen>("store", *window, *renderer);
    gl_frames<mirk::AchievementHallScreen>("hall", *window, *renderer);
    return 0;
}
