// The store's 3D skin showcase: the time to build its set (the walker, the raven, the
// plinth and the lights), and its frame on llvmpipe at its size in the store (run with
// SDL_VIDEODRIVER=offscreen; LP_NUM_THREADS picks the render threads). A frame is the
// showcase's update, the recording and the GL work until it is finished (glFinish), in a
// window of the frame's size; the same frame with the showcase hidden is printed first, so
// the difference is what the showcase costs. As shipped (one sample per pixel on a software
// rasteriser), with four samples allowed, and at twice the size. Each is run three times and
// the lowest median printed, as the one least disturbed by whatever else the machine runs
// (the load average is printed too); the processor time counts llvmpipe's threads as well.
// Then its memory: the heap one showcase holds, its meshes, and its render target.
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_figures.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/gl/gl_api.hpp"
#include "platform/gfx/gl/gl_renderer.hpp"
#include "platform/sdl/sdl_gl_window.hpp"
#include "scripts/showcase_fixture.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Processor time of the whole process (llvmpipe's render threads included), in ms: the work
// a frame takes, whatever else the machine is doing.
double cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

using bench::Figures;
using bench::figures;

// The store's showcase card: the width the store gives it, the height it asks for.
constexpr plat::Vec2 STORE_SIZE{860, 250};

void build_times() {
    mirk::test::PresentWorld w("bench-showcase-build");
    w.save.skin = "morvaths_chosen";  // the skin with the most parts showing
    std::vector<double> ms;
    for (int i = 0; i < 300; ++i) {
        auto t0 = Clock::now();
        auto show = std::make_unique<mirk::Showcase3D>(w.globals);
        ms.push_back(ms_since(t0));
    }
    const Figures f = figures(ms);
    std::printf("showcase build: median %.3f ms  p99 %.3f ms  (budget < 5 ms)\n", f.median, f.p99);
}

// What one showcase holds: its heap (the set, its meshes, the view and the label, as the
// allocator counts it), the part of that in vertex and index arrays (uploaded once more to
// the driver as they are), and its render target at the store's size and at twice that
// (RGBA8 and a 24-bit depth buffer, stored in 32 bits; at 4 samples a multisampled pair as
// well). llvmpipe keeps both in the process's memory.
void memory() {
    mirk::test::PresentWorld w("bench-showcase-memory");
    const std::size_t before = mallinfo2().uordblks;
    auto show = std::make_unique<mirk::Showcase3D>(w.globals);
    const double heap_kb = double(mallinfo2().uordblks - before) / 1024.0;
    std::set<const plat::Mesh3D*> meshes;
    std::function<void(const plat::Node3D&)> walk = [&](const plat::Node3D& n) {
        if (n.mesh) meshes.insert(n.mesh.get());
        for (std::size_t i = 0; i < n.child_count(); ++i) walk(n.child(i));
    };
    walk(show->scene().root);
    std::size_t mesh_bytes = 0, triangles = 0;
    for (const plat::Mesh3D* m : meshes) {
        mesh_bytes += m->vertices.size() * sizeof(plat::Vertex3D) + m->indices.size() * sizeof(std::uint32_t);
        triangles += m->indices.size() / 3;
    }
    auto target_kb = [](int scale, int samples) {
        const double px = STORE_SIZE.x * scale * STORE_SIZE.y * scale;
        return px * (4 + 4 + (samples > 1 ? samples * (4 + 4) : 0)) / 1024.0;
    };
    std::printf("showcase memory: heap %.0f KB, of it meshes %.0f KB (%zu meshes, %zu triangles); render target "
                "%.0f KB at %dx%d, %.0f KB at twice the size, %.0f KB with 4 samples\n",
                heap_kb, double(mesh_bytes) / 1024.0, meshes.size(), triangles, target_kb(1, 1), int(STORE_SIZE.x),
                int(STORE_SIZE.y), target_kb(2, 1), target_kb(1, 4));
}

struct Run {
    Figures wall, cpu;
    double first_ms = 0, draw_calls = 0;
};

// One run in its own window of the frame's size (a larger window would be cleared and
// presented whole every frame, which is no part of the showcase). Nothing without GL.
std::optional<Run> gl_run(int samples, int scale, bool shown) {
    auto window = plat::SdlGlWindow::create({.title = "bench_showcase", .width = 960 * scale, .height = 540 * scale,
                                             .visible = false, .resizable = false, .vsync = false});
    std::unique_ptr<plat::GlRenderer> renderer;
    if (window) renderer = std::make_unique<plat::GlRenderer>(plat::GlRendererOptions{.software_view_samples = samples});
    if (!renderer || !renderer->ok()) return std::nullopt;
    // The chest mark's lamp lights the cloak per pixel and the ghost raven is see-through: the dearest skins.
    mirk::test::ShowcaseWorld world("bench-showcase", STORE_SIZE, "marked_by_morvath", "spectral");
    world.show->visible = shown;
    const plat::Vec2 logical{960, 540};
    const plat::ViewportFit fit = plat::ViewportFit::fit(logical * float(scale));
    plat::FrameRecording rec;
    std::vector<double> ms, cpu;
    Run run;
    std::size_t draw_calls = 0;
    const auto first = Clock::now();
    for (int f = 0; f < 600; ++f) {
        const auto t0 = Clock::now();
        const double c0 = cpu_ms();
        world.frames(1);
        world.gui->layout();
        rec.record(world.w.tree, logical);
        renderer->render(rec, fit);
        glFinish();
        const double t = ms_since(t0), c = cpu_ms() - c0;
        window->swap();
        if (f == 0) run.first_ms = ms_since(first);
        if (f < 60) continue;  // shaders compile, meshes upload, caches fill
        ms.push_back(t);
        cpu.push_back(c);
        draw_calls += renderer->stats().draw_calls;
    }
    run.wall = figures(ms);
    run.cpu = figures(cpu);
    run.draw_calls = double(draw_calls) / double(ms.size());
    return run;
}

bool gl_frames(const char* what, int samples, int scale, bool shown) {
    std::optional<Run> best;
    for (int i = 0; i < 3; ++i) {
        auto r = gl_run(samples, scale, shown);
        if (!r) return false;
        if (!best || r->wall.median < best->wall.median) best = r;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("showcase gl %s: %dx%d in a %dx%d frame (LP_NUM_THREADS=%s, %u cores): median %.2f ms  p99 %.2f ms  "
                "processor time %.2f ms  first frame %.1f ms  %.0f draw calls\n",
                what, int(STORE_SIZE.x) * scale, int(STORE_SIZE.y) * scale, 960 * scale, 540 * scale,
                threads ? threads : "default", std::thread::hardware_concurrency(), best->wall.median, best->wall.p99,
                best->cpu.median, best->first_ms, best->draw_calls);
    return true;
}

}  // namespace

int main() {
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        double load = 0;
        if (std::fscanf(f, "%lf", &load) == 1) std::printf("load average %.1f\n", load);
        std::fclose(f);
    }
    build_times();
    memory();
    if (std::getenv("ONLY_SHIPPED")) return gl_frames("shown, as shipped (1 sample)", 1, 1, true) ? 0 : 1;
    const bool ok = gl_frames("hidden (the frame without it)", 1, 1, false) &&
                    gl_frames("shown, as shipped (1 sample)", 1, 1, true) &&
                    gl_frames("shown, 4 samples allowed", 4, 1, true) &&
                    gl_frames("shown at twice the size (1 sample)", 1, 2, true);
    if (!ok) {
        std::fprintf(stderr, "bench_showcase: no OpenGL ES 3.0 context; only the build time is printed\n");
        return 1;
    }
    return 0;
}
