// The mound and the heads-up display of a busy moment of a run, frame after
// frame: drawn by the GL backend (llvmpipe headless: run with
// SDL_VIDEODRIVER=offscreen) at 1 and 2 device pixels per logical pixel, with
// 4 and 2 llvmpipe threads (one child process each, as llvmpipe reads
// LP_NUM_THREADS once; a set LP_NUM_THREADS runs only that), and the same frame
// only recorded for the null backend; then the screens of the whole game: the
// title, the overlays over it and the game-over screen, and what their costly
// parts take. Prints median and 99th percentile frame times, processor time,
// the pixels written (overdraw), full-screen passes, draw calls and commands
// per frame.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_figures.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/gl/gl_api.hpp"
#include "platform/os/headless_host.hpp"
#include "platform/ui/button.hpp"
#include "platform/gfx/gl/gl_renderer.hpp"
#include "platform/sdl/sdl_gl_window.hpp"
#include "platform/ui/gui.hpp"
#include "scripts/background.hpp"
#include "scripts/game.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/hud.hpp"
#include "scripts/main.hpp"
#include "scripts/splash_screen.hpp"
#include "scripts/title_screen.hpp"
#include "scripts/present_fixture.hpp"

namespace {

using Clock = std::chrono::steady_clock;

using bench::Figures;
using bench::figures;

// A busy moment: a blood-moon Halloween night in a pit-riddled stretch, with
// every element of the display showing and the meter pulsing.
struct BusyMoment {
    explicit BusyMoment(bool lit = true) : w("bench-present"), gui(w.tree, w.display, w.clipboard) {
        w.clock.set_local(2026, 12, 24);  // Yule snow as well
        world = w.tree.root().emplace_child<plat::CanvasLayer>("World");
        world->lit = lit;
        world->tint = {0.9869f, 0.9721f, 1.0264f};
        bg = world->emplace_child<mirk::CairnelBackground>(w.globals);
        bg->seed_particles(11);
        bg->blood_moon = true;
        bg->halloween = true;
        hud = w.tree.root().emplace_child<mirk::CairnelHUD>(w.globals);
        hud->set_touch_visible(true);
        hud->set_best(2410);
        hud->set_charm(2);
        hud->set_pips(1);
        hud->set_salt(true);
        hud->set_warning("HUGINN CRIES: STONE AHEAD");
    }
    // One frame of a run: the controller's updates, then the tree, then the layout.
    void step(int frame) {
        double scroll = 4000 + 520.0 * frame / 60;
        bg->scroll = scroll;
        bg->gap_worlds = {{float(scroll) + 300, 462, 140, 200}, {float(scroll) + 820, 462, 110, 200}};
        hud->set_score(static_cast<long long>(scroll / 50));
        hud->set_shards(300 + frame / 20);
        hud->set_morvath(72 + 10 * std::sin(frame * 0.01));
        if (frame % 90 == 0) hud->flash("THE CHARM HOLDS");
        if (frame % 150 == 0) hud->note("MILESTONE 1500m: YOU PULL AHEAD  +45 SHARDS");
        w.tree.advance(1.0 / 60);
        gui.layout();
    }

    mirk::test::PresentWorld w;
    plat::Gui gui;
    plat::CanvasLayer* world = nullptr;
    mirk::CairnelBackground* bg = nullptr;
    mirk::CairnelHUD* hud = nullptr;
};

void null_frames() {
    BusyMoment m;
    plat::FrameRecording rec;
    plat::NullRenderer null;
    const plat::ViewportFit fit = plat::ViewportFit::fit({960, 540});
    std::vector<double> record_ms, frame_ms;
    for (int f = 0; f < 2000; ++f) {
        auto t0 = Clock::now();
        m.step(f);
        auto t1 = Clock::now();
        rec.record(m.w.tree, {960, 540});
        null.render(rec, fit);
        auto t2 = Clock::now();
        if (f < 100) continue;  // warm-up
        record_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        frame_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
    Figures rec_f = figures(record_ms), all_f = figures(frame_ms);
    std::printf("present null: recording median %.3f ms  p99 %.3f ms  (budget < 0.3 ms)  %zu commands\n",
                rec_f.median, rec_f.p99, rec.command_count());
    std::printf("present null: update + layout + recording median %.3f ms  p99 %.3f ms\n", all_f.median,
                all_f.p99);
}

// Processor time of the whole process (every llvmpipe thread included), in ms.
double cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// `lit` false draws the same frame with the world layer unshaded, to show what the
// lighting itself costs.
void gl_frames(plat::SdlGlWindow& window, plat::GlRenderer& renderer, bool lit, int scale) {
    BusyMoment m(lit);
    plat::FrameRecording rec;
    const plat::ViewportFit fit = plat::ViewportFit::fit(window.drawable_size());
    std::vector<double> ms;
    std::size_t draw_calls = 0, lights = 0, frames = 0, passes = 0;
    double overdraw = 0, max_overdraw = 0, blended = 0, opaque = 0, cpu0 = 0;
    for (int f = 0; f < 700; ++f) {
        if (f == 100) cpu0 = cpu_ms();
        auto t0 = Clock::now();
        m.step(f);
        rec.record(m.w.tree, {960, 540});
        renderer.render(rec, fit);
        window.swap();
        auto t1 = Clock::now();
        if (f < 100) continue;  // shaders compile and caches fill in the first frames
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        const plat::RenderStats st = renderer.stats();
        draw_calls += st.draw_calls;
        lights += st.lights;
        passes += st.fullscreen_passes;
        overdraw += st.overdraw();
        max_overdraw = std::max(max_overdraw, st.overdraw());
        blended += st.pixels_blended / st.frame_pixels;
        opaque += st.pixels_opaque / st.frame_pixels;
        ++frames;
    }
    const double cpu = (cpu_ms() - cpu0) / double(frames);
    const char* threads = std::getenv("LP_NUM_THREADS");
    const Figures fig = figures(ms);
    const double n = double(frames);
    const plat::Vec2 px = window.drawable_size();
    std::printf("present gl%s %dx%d (%dx, LP_NUM_THREADS=%s, %u cores): median %.2f ms  p99 %.2f ms  cpu %.1f ms%s\n",
                lit ? "" : " unlit", int(px.x), int(px.y), scale, threads ? threads : "default",
                std::thread::hardware_concurrency(), fig.median, fig.p99, cpu,
                lit && scale == 1 ? "  (budget < 8 ms median)" : "");
    std::printf("present gl%s %dx: overdraw %.2f (max %.2f; blended %.2f, opaque %.2f), %.1f full-screen passes, "
                "%.1f draw calls per frame%s, %.1f lights, %zu commands\n",
                lit ? "" : " unlit", scale, overdraw / n, max_overdraw, blended / n, opaque / n, double(passes) / n,
                double(draw_calls) / n, lit ? " (budget < 50)" : "", double(lights) / n, rec.command_count());
}

// The first button under `root` whose text begins with `prefix`.
plat::Button* find_button(plat::Node& root, std::string_view prefix) {
    if (auto* b = dynamic_cast<plat::Button*>(&root); b && b->text().starts_with(prefix)) return b;
    for (std::size_t i = 0; i < root.child_count(); ++i)
        if (plat::Button* b = find_button(*root.child(i), prefix)) return b;
    return nullptr;
}

// Every node under `root` named `name`.
void find_named(plat::Node& root, std::string_view name, std::vector<plat::Node*>& out) {
    if (root.name() == name) out.push_back(&root);
    for (std::size_t i = 0; i < root.child_count(); ++i) find_named(*root.child(i), name, out);
}

// Shows or hides an item or a layer.
void set_shown(plat::Node* n, bool shown) {
    if (auto* ci = dynamic_cast<plat::CanvasItem*>(n)) ci->visible = shown;
    else if (auto* cl = dynamic_cast<plat::CanvasLayer*>(n)) cl->visible = shown;
}

// The whole game on the headless host (a fresh profile in a scratch folder), its frames
// drawn by the GL backend: the title screen, the overlays opened from it (the warband hall,
// and the store once the title opens one), then a run's game-over screen, 300 frames each
// (each timed from the game's update to the end of its drawing). Then what the costly
// parts of each take: the same screen with that part hidden, 150 frames.
void screen_frames(plat::SdlGlWindow& window, plat::GlRenderer& renderer, int scale) {
    char tmpl[] = "/tmp/mk-bench-present-XXXXXX";
    if (!::mkdtemp(tmpl)) return;
    [&] {
        plat::HeadlessOptions options;
        options.user_dir = std::filesystem::path(tmpl) / "user";
        options.manual_clock = true;
        plat::HeadlessHost host(options);
        auto& main = *host.tree().root().add_child(std::make_unique<mirk::Main>(host.platform()));
        const plat::ViewportFit fit = plat::ViewportFit::fit(window.drawable_size());
        auto until = [&](auto done) {
            for (int i = 0; i < 600 && !done(); ++i) host.step();
        };
        const char* threads = std::getenv("LP_NUM_THREADS");
        auto measure = [&](const char* name, int frames = 300) {
            std::vector<double> ms;
            double overdraw = 0, cpu0 = 0;
            std::size_t passes = 0;
            for (int f = 0; f < frames + 100; ++f) {
                if (f == 100) cpu0 = cpu_ms();
                auto t0 = Clock::now();
                host.step();
                renderer.render(host.last_frame(), fit);
                window.swap();
                glFinish();  // the frame's whole drawing, not only its submission
                if (f < 100) continue;
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                overdraw += renderer.stats().overdraw();
                passes += renderer.stats().fullscreen_passes;
            }
            const Figures fig = figures(ms);
            const double n = double(ms.size());
            std::printf("present %s %dx (LP_NUM_THREADS=%s): median %.2f ms  p99 %.2f ms  cpu %.1f ms  overdraw %.2f, "
                        "%.1f full-screen passes, %zu draw calls%s\n",
                        name, scale, threads ? threads : "default", fig.median, fig.p99, (cpu_ms() - cpu0) / n,
                        overdraw / n, double(passes) / n, renderer.stats().draw_calls,
                        scale == 1 ? "  (budget < 8 ms median at 4 threads)" : "");
            std::fflush(stdout);
        };
        // The screen again with the nodes of each name hidden in turn.
        auto parts = [&](const char* screen, std::initializer_list<const char*> names) {
            for (const char* part : names) {
                std::vector<plat::Node*> nodes;
                find_named(host.tree().root(), part, nodes);
                if (nodes.empty()) continue;
                for (plat::Node* n : nodes) set_shown(n, false);
                const std::string label = std::string(screen) + " without its " + part;
                measure(label.c_str(), 150);
                for (plat::Node* n : nodes) set_shown(n, true);
            }
        };
        host.step();
        until([&] { return main.splash() && main.splash()->clock() >= mirk::SplashScreen::SKIP_GRACE; });
        host.push_event(plat::InputEvent::key_event(plat::Key::Return, true));
        host.step();
        host.push_event(plat::InputEvent::key_event(plat::Key::Return, false));
        until([&] { return !main.splash() && !main.fading() && main.title(); });
        if (plat::Control* rite = main.name_rite())
            if (plat::Button* accept = find_button(*rite, "I AM ")) accept->pressed.emit();
        until([&] { return !main.fading(); });
        if (!main.title()) {
            std::printf("present: no title screen reached\n");
            return;
        }
        measure("title screen");
        parts("title screen", {"Sky", "Grain"});
        struct Overlay { const char* name; plat::Signal<>* open; };
        for (const Overlay o : {Overlay{"warband hall over the title", &main.title()->hird_pressed},
                                Overlay{"store over the title", &main.title()->store_pressed}}) {
            o.open->emit();
            for (int i = 0; i < 30; ++i) host.step();  // its fade-in
            if (!main.overlay()) continue;
            measure(o.name);
            main.overlay()->back();
            until([&] { return !main.overlay() && !main.fading(); });
        }
        main.title()->play_button().pressed.emit();
        until([&] { return main.run() && !main.fading(); });
        if (main.run()) main.run()->game_over();
        until([&] { return main.game_over() && !main.fading(); });
        if (!main.game_over()) {
            std::printf("present: no game-over screen reached\n");
            return;
        }
        measure("game-over screen");
        parts("game-over screen", {"World", "Atmosphere"});
    }();
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}

// One thread count and device scale: a window of 960 x 540 logical pixels times the scale.
int gl_child(int scale) {
    auto window = plat::SdlGlWindow::create({.title = "bench_present", .width = 960 * scale, .height = 540 * scale,
                                             .visible = false, .resizable = false, .vsync = false});
    std::unique_ptr<plat::GlRenderer> renderer;
    if (window) renderer = std::make_unique<plat::GlRenderer>();
    if (!renderer || !renderer->ok()) {
        std::fprintf(stderr, "bench_present: no OpenGL ES 3.0 context; only the null figures are printed\n");
        return 1;
    }
    gl_frames(*window, *renderer, true, scale);
    if (scale == 1) gl_frames(*window, *renderer, false, scale);
    screen_frames(*window, *renderer, scale);
    return 0;
}

}  // namespace

int main(int, char** argv) {
    if (const char* child = std::getenv("MK_BENCH_PRESENT_SCALE")) return gl_child(std::atoi(child));
    null_frames();
    std::fflush(stdout);
    const char* set = std::getenv("LP_NUM_THREADS");
    std::vector<const char*> thread_counts = set ? std::vector<const char*>{set} : std::vector<const char*>{"4", "2"};
    for (const char* threads : thread_counts)
        for (const char* scale : {"1", "2"}) {
            const pid_t pid = fork();
            if (pid == 0) {
                setenv("LP_NUM_THREADS", threads, 1);
                setenv("MK_BENCH_PRESENT_SCALE", scale, 1);
                execv("/proc/self/exe", argv);
                _exit(127);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
        }
    return 0;
}
