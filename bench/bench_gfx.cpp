// Graphics benchmarks (whole-program timing; figures are printed, not checked):
//
//  (a) headless frame: 500 nodes processing, 2000 canvas commands recorded,
//      the null renderer counting them. Budget: < 1 ms median.
//  (b) GL frame on llvmpipe at 960 × 540 in a lit layer: 2000 small sprites
//      (16 px) and 3 large normal-mapped ones, 8 point lights with shadows from
//      20 occluders, 300 particles, and a HUD layer with text; glFinish every
//      frame so the figure is the whole frame's work. Budget: < 8 ms
//      median with LP_NUM_THREADS=4. The program re-runs itself for 4 and 2
//      llvmpipe threads unless LP_NUM_THREADS is already set.
//
//   bench_gfx [frames]          SDL_VIDEODRIVER=offscreen for (b)
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/frame_loop.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/gl/gl_api.hpp"
#include "platform/gfx/gl/gl_renderer.hpp"
#include "platform/gfx/light.hpp"
#include "platform/gfx/null/null_renderer.hpp"
#include "platform/gfx/particles.hpp"
#include "platform/gfx/sprite.hpp"
#include "platform/sdl/sdl_gl_window.hpp"

using namespace plat;
using Clock = std::chrono::steady_clock;

namespace {

// Times in milliseconds. The zeros stand when there were no samples to summarise.
struct Figures {
    double median = 0, p99 = 0, mean = 0;
};

// Processor time of the whole process (every llvmpipe thread included), in ms.
double cpu_ms() {
    timespec ts{};
    // Seconds and nanoseconds are folded into one figure: 1 s and 500,000,000 ns give 1500 ms. The
    // sum over threads can exceed the elapsed time when several run at once.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// The machine's one-minute load: other work running beside the benchmark.
double load_average() {
    double l[1] = {0};
    // getloadavg returns how many averages it filled in, so anything but 1 means the load is
    // unknown, printed as -1.
    return getloadavg(l, 1) == 1 ? l[0] : -1;
}

// Takes its samples by value because it sorts them. Both ranks are plain indexes into the sorted
// list: 10 samples give index 5 for the median (the upper of the two middle ones, with no
// averaging) and index 9 for p99.
Figures summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Figures f;
    // An empty list leaves here, before the indexing and the division by the sample count.
    if (ms.empty()) return f;
    f.median = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.99))];
    for (double v : ms) f.mean += v;
    f.mean /= double(ms.size());
    return f;
}

// A node that moves a little every frame and draws four primitives.
class Busy : public Node2D {
public:
    // Lays the nodes out in rows of 40, with i / 40 as whole-number division: node 499 is in
    // column 19 of row 12, at (456, 480).
    explicit Busy(int i) : Node2D("Busy"), i_(i) { position = {float(i % 40) * 24, float(i / 40) * 40}; }
    void process(double dt) override {
        phase_ += dt;
        // The index shifts the phase by one radian per node, so neighbours don't turn in step. The
        // swing stays within 0.1 radian either way.
        rotation = float(std::sin(phase_ + i_)) * 0.1f;
    }
    void draw(Canvas& c) override {
        c.draw_rect({0, 0, 20, 12}, {0.2f, 0.3f, 0.4f});
        c.draw_circle({10, 20}, 6, {0.8f, 0.4f, 0.1f, 0.5f});
        c.draw_line({0, 30}, {20, 30}, {1, 1, 1, 0.3f}, 2);
        const Vec2 tri[3] = {{0, 34}, {20, 34}, {10, 40}};
        c.draw_polygon(tri, {0.5f, 0.1f, 0.1f});
    }

private:
    int i_;
    double phase_ = 0;
};

// Times one step of the tree, its recording and the null render together, so the figure is the
// program's own frame cost without any drawing.
void bench_headless(int frames) {
    SceneTree tree;
    for (int i = 0; i < 500; ++i) tree.root().emplace_child<Busy>(i);
    FrameLoop loop(tree);
    FrameRecording rec;
    NullRenderer null;
    const ViewportFit fit = ViewportFit::fit({960, 540});
    std::vector<double> ms;
    // The first 50 frames run in full but are not sampled, so first-use work stays out of the
    // figures.
    for (int f = 0; f < frames + 50; ++f) {
        auto t0 = Clock::now();
        loop.step(1.0 / 60);
        rec.record(tree, fit.logical);
        null.render(rec, fit);
        double t = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (f >= 50) ms.push_back(t);
    }
    Figures fig = summarise(ms);
    std::printf("bench_gfx headless: 500 nodes, %zu commands: median %.3f ms, p99 %.3f ms (budget < 1 ms median)\n",
                null.stats().commands, fig.median, fig.p99);
}

// A lit world like a run's: a wall, 2000 small lit sprites, 8 torch lights with
// shadows, 20 pillars, 300 embers; and a HUD with text.
class Wall : public Node2D {
public:
    Wall() : Node2D("Wall") {}
    void draw(Canvas& c) override {
        // Covers the whole 960 by 540 view. The wall is the first child added to its layer, ahead
        // of the sprites.
        c.draw_rect({0, 0, 960, 540}, {0.062f, 0.058f, 0.085f});
        for (int k = 0; k < 20; ++k) c.draw_rect({float(k) * 48 + 10, 120, 28, 340}, {0.12f, 0.118f, 0.15f});
        c.draw_rect({0, 462, 960, 78}, {0.165f, 0.15f, 0.175f});
    }
};

class Hud : public Node2D {
public:
    Hud() : Node2D("Hud"), font_(Font::default_font()) {}
    void draw(Canvas& c) override {
        // Without a font the HUD records no commands, and the benchmark still runs, with less text
        // work in its figure.
        if (!font_) return;
        c.draw_text(*font_, {14, 44}, "1234 m", 34, {0.91f, 0.886f, 0.839f});
        c.draw_text(*font_, {14, 64}, "BEST 5678 m", 15, {0.72f, 0.69f, 0.63f});
        c.draw_text(*font_, {760, 34}, "SHARDS 321", 20, {0.85f, 0.7f, 0.2f});
        c.draw_text(*font_, {380, 30}, "THE MORVATH", 15, {0.83f, 0.12f, 0.17f});
        c.draw_text(*font_, {330, 270}, "A new best pace!", 44, {0.83f, 0.12f, 0.17f});
    }

private:
    FontRef font_;
};

// Makes either a flat-coloured disc with a transparent surround or a normal map for it. Texel
// centres are mapped to -1..1 in both directions, so in a 32-pixel image the first column has dx =
// -0.97.
TextureRef make_texture(int w, int h, bool normal) {
    Image img(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            bool in = dx * dx + dy * dy < 1;
            if (normal) {
                // Red grows to the right and green shrinks downwards, because image rows run down.
                // As dx and dy stay inside -1..1, the values keep between 28 and 228 and fit a
                // byte.
                p[0] = std::uint8_t(128 + 100 * dx); p[1] = std::uint8_t(128 - 100 * dy); p[2] = 200; p[3] = 255;
            } else {
                p[0] = 160; p[1] = 140; p[2] = 120; p[3] = in ? 255 : 0;
            }
        }
    return Texture::from_image(std::move(img));
}

TextureRef make_light(int size) {
    Image img(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            // Brightness falls from the centre to nothing at the inscribed circle. The clamp keeps
            // the corners black, where the distance exceeds 1, and squaring softens the edge:
            // halfway out, a is 0.5 and the byte 63.
            float a = std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy));
            std::uint8_t* p = img.at(x, y);
            p[0] = p[1] = p[2] = std::uint8_t(a * a * 255);
            p[3] = 255;
        }
    return Texture::from_image(std::move(img));
}

// Returns 1 when there is no window or no working renderer, which the parent process reports as a
// failed run. The window is made before the renderer and, as locals go in reverse order, outlives
// it.
int bench_gl(int frames) {
    auto window = SdlGlWindow::create({.title = "bench", .width = 960, .height = 540, .visible = false, .vsync = false});
    if (!window) return 1;
    GlRenderer renderer;
    if (!renderer.ok()) return 1;
    SceneTree tree;
    auto* world = tree.root().emplace_child<CanvasLayer>("World");
    world->lit = true;
    world->tint = {0.6f, 0.6f, 0.65f};
    world->emplace_child<Wall>();
    auto albedo = make_texture(32, 32, false), normals = make_texture(32, 32, true), light_image = make_light(256);
    for (int k = 0; k < 20; ++k) {
        auto* o = world->emplace_child<LightOccluder2D>("Pillar");
        o->position = {float(k) * 48 + 24, 0};
        // Matches the bars Wall draws: pillar 1 is centred on x = 72 and spans 58 to 86, from y =
        // 120 to 460, so shadows start at the visible edges.
        o->polygon = {{-14, 120}, {14, 120}, {14, 460}, {-14, 460}};
    }
    std::vector<Sprite2D*> sprites;
    // 2000 small sprites (16 px: pickups, debris) and three large normal-mapped figures.
    for (int i = 0; i < 2000; ++i) {
        auto* s = world->emplace_child<Sprite2D>("Sprite");
        s->texture = albedo;
        // Scatters the sprites without a random generator, so runs are comparable. The steps 37
        // and 53 share no factor with 960 and 540; sprite 26 wraps round to (2, 298).
        s->position = {float((i * 37) % 960), float((i * 53) % 540)};
        s->scale = {0.5f, 0.5f};
        sprites.push_back(s);
    }
    for (int k = 0; k < 3; ++k) {
        auto* s = world->emplace_child<Sprite2D>("Figure");
        s->texture = albedo;
        s->normal_map = normals;
        s->position = {230.f + k * 250, 400};
        s->scale = {3.5f, 3.5f};
    }
    std::vector<PointLight2D*> lights;
    for (int k = 0; k < 8; ++k) {
        auto* l = world->emplace_child<PointLight2D>("Torch");
        l->texture = light_image;
        // Half of 256 times 2.2 is 281.6. With torches 120 apart, a light reaches past its second
        // neighbour on either side, so the lights overlap heavily.
        l->texture_scale = 2.2f;  // reach 282
        l->position = {60.f + k * 120, 300};
        l->color = {1.0f, 0.62f, 0.3f};
        l->shadows = true;
        lights.push_back(l);
    }
    for (int k = 0; k < 3; ++k) {
        auto* p = world->emplace_child<Particles2D>("Embers");
        p->lit = false;
        p->amount = 100;
        p->lifetime = 3;
        p->preprocess = 3;
        p->position = {160.f + k * 320, 470};
        p->emission_shape = Particles2D::EmissionShape::Rect;
        p->emission_extents = {160, 60};
        p->direction = {-1, -0.2f};
        p->speed_min = 18;
        p->speed_max = 42;
        p->gravity = {0, -55};
        p->scale_min = 1.4f;
        p->scale_max = 3.2f;
        p->color = {1.0f, 0.5f, 0.14f, 0.65f};
    }
    auto* hud = tree.root().emplace_child<CanvasLayer>("HUD");
    hud->layer = 5;
    hud->emplace_child<Hud>();

    FrameLoop loop(tree);
    FrameRecording rec;
    const ViewportFit fit = ViewportFit::fit({960, 540});
    std::vector<double> ms;
    RenderStats stats;
    const int warmup = 20;
    double cpu0 = 0;
    for (int f = 0; f < frames + warmup; ++f) {
        // Animation time comes from the frame number, not the clock, so a slow machine draws the
        // same pictures as a fast one.
        const float t = float(f) / 60;
        for (std::size_t i = 0; i < sprites.size(); ++i) sprites[i]->rotation = std::sin(t + float(i)) * 0.2f;
        for (std::size_t k = 0; k < lights.size(); ++k) lights[k]->energy = 1.0f + 0.1f * std::sin(9 * t + float(k));
        // The clock starts after the sprites and lights are changed, so those updates are not in
        // the frame time.
        auto t0 = Clock::now();
        loop.step(1.0 / 60);
        rec.record(tree, fit.logical);
        renderer.render(rec, fit);
        window->swap();
        glFinish();
        double dt = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (f >= warmup) ms.push_back(dt);
        // Read at the end of the last warm-up frame, so the difference taken after the loop covers
        // exactly the sampled frames. Unlike the frame times, it includes the sprite and light
        // updates.
        if (f == warmup - 1) cpu0 = cpu_ms();
        // Overwritten every frame: the counts printed below are the last frame's, not averages.
        stats = renderer.stats();
    }
    const double cpu_per_frame = (cpu_ms() - cpu0) / double(frames);
    Figures fig = summarise(ms);
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("bench_gfx gl 960x540 (LP_NUM_THREADS=%s, %ld cores, load %.1f): median %.2f ms, p99 %.2f ms, "
                "mean %.2f ms, cpu %.2f ms/frame over all threads; %zu commands, %zu draw calls, %zu vertices, "
                "%zu lights (budget < 8 ms median at 4 threads)\n",
                threads ? threads : "unset", sysconf(_SC_NPROCESSORS_ONLN), load_average(), fig.median, fig.p99,
                fig.mean, cpu_per_frame, stats.commands, stats.draw_calls, stats.vertices, stats.lights);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number becomes 0 in atoi and so 10 frames, the minimum, which also keeps
    // the divisions by the frame count valid.
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    // Tested first, so a child goes straight to the GL run instead of repeating the headless one.
    if (std::getenv("MK_BENCH_GL_CHILD")) return bench_gl(frames);
    bench_headless(frames * 10);
    // Puts the headless line out before the children write to the same output. If it stayed
    // buffered, as in a pipe, it would appear after theirs.
    std::fflush(stdout);
    if (std::getenv("LP_NUM_THREADS")) return bench_gl(frames);
    // llvmpipe reads its thread count once, at load: one child process per setting.
    for (const char* threads : {"4", "2"}) {
        pid_t pid = fork();
        if (pid == 0) {
            setenv("LP_NUM_THREADS", threads, 1);
            setenv("MK_BENCH_GL_CHILD", "1", 1);
            // Starts this same program again with the same arguments, so the child uses the same
            // frame count.
            execv("/proc/self/exe", argv);
            // Reached only if execv fails. _exit skips the exit handlers and buffers inherited
            // from the parent, and 127 makes the check below fail.
            _exit(127);
        }
        int status = 0;
        // Waiting inside the loop keeps the two runs one after the other, so they don't compete
        // for cores.
        waitpid(pid, &status, 0);
        // A child killed by a signal counts as failed too, and the first failure ends the program
        // without trying the remaining setting.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "bench_gfx: the GL run with %s threads failed\n", threads);
            return 1;
        }
    }
    return 0;
}
