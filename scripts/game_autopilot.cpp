/*
 * Plays the runner without a person and measures frame times while it does. The pilots turn the
 * distance to the nearest obstacle and the current speed into a jump or slide, deciding afresh
 * from the game's state on each call and keeping nothing between calls. The scripted run samples
 * the interval since its previous call, restarts an ended run, then lets the careful pilot press;
 * once its time is up it sorts the samples into one printed line.
 */
#include "scripts/game_autopilot.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/renderer.hpp"
#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "platform/os/scratch_files.hpp"
#include "scripts/player.hpp"

namespace mirk {

const CairnelObstacle* next_obstacle(const CairnelGame& g, double& d) {
    const double rx = g.scroll + CairnelGame::PLAYER_X;
    const CairnelObstacle* best = nullptr;
    for (const CairnelObstacle* o : g.obstacles) {
        const double od = o->world_x - rx;
        // An obstacle counts until its right edge is behind the runner's x, so `d` can be
        // negative, down to minus its width. `d` is left untouched when nothing qualifies.
        if (od < -o->w) continue;
        if (!best || od < d) {
            best = o;
            d = od;
        }
    }
    return best;
}

bool under_stone(const CairnelGame& g, double margin) {
    const double rx = g.scroll + CairnelGame::PLAYER_X;
    // The runner is taken as 17 px to either side of its x, widened by `margin`; merely touching
    // edges do not count.
    for (const CairnelObstacle* o : g.obstacles)
        if (is_slide_kind(o->kind) && o->world_x < rx + 17.0 + margin && o->world_x + o->w > rx - 17.0 - margin)
            return true;
    return false;
}

void autopilot(CairnelGame& g) {
    if (g.state != RunState::Playing) return;
    CairnelPlayer& p = *g.player;
    const double v = g.speed, margin = v / 60.0 * 1.5;
    double d = 0.0;
    const CairnelObstacle* o = next_obstacle(g, d);
    if (!o) return;
    if (is_jump_kind(o->kind)) {
        // The feet stay above the tallest rubble from about 0.08 s to 0.62 s after launch,
        // and the whole flight lasts 0.7 s.
        const double lo = (o->kind == GAP ? 8.0 : 17.0 + 0.08 * v) + margin;
        // At 330 px/s the margin is 8.25, so rubble 40 px wide gives a window from 51.65 to 139.35
        // px. An obstacle too wide for the speed leaves the window empty and no jump is pressed.
        const double hi = (o->kind == GAP ? 0.70 * v - o->w - 8.0 : 0.62 * v - o->w - 17.0) - margin;
        if (d >= hi || d <= lo) return;
        if (p.sliding && under_stone(g, margin)) return;
        // Positive `vy` is falling, since y grows downward; the height test keeps the early press
        // close to the landing.
        if (p.grounded || (p.vy > 0 && p.feet_y > 440)) g.jump_press();
    } else {
        const double reach = 0.55 * v - o->w - 17.0 - margin;
        if (d < reach && d > 17.0 + margin && p.grounded && !p.sliding) g.slide_press();
        else if (d < reach && !p.grounded && p.vy > 0 && p.feet_y > 440) g.slide_press();
    }
}

void playtest_pilot(CairnelGame& g) {
    if (g.state != RunState::Playing) return;
    CairnelPlayer& p = *g.player;
    double d = 0.0;
    const CairnelObstacle* o = next_obstacle(g, d);
    if (!o || !p.grounded || p.sliding) return;
    // There is no lower bound on distance, so it still tries while the obstacle is passing. At 330
    // px/s a jump starts below 99 px.
    if (is_jump_kind(o->kind) && d < 0.3 * g.speed) p.try_jump();
    else if (is_slide_kind(o->kind) && d < 0.34 * g.speed) p.try_slide();
}

// ------------------------------------------------------------------ the scripted run

ScriptedRun::ScriptedRun(double seconds, plat::Files& files)
    : seconds_(seconds), scratch_(std::make_unique<plat::ScratchFiles>(files, "scripted", false)) {
    // One entry a frame, at up to 1000 frames/s.
    frame_ms_.reserve(std::size_t(seconds * 1000.0) + 64);
    // Matches the frame-time capacity, so the single size check in `frame` keeps all three lists
    // from reallocating during timing.
    overdraw_.reserve(frame_ms_.capacity());
    passes_.reserve(frame_ms_.capacity());
}

// Defined here because the header only forward-declares `ScratchFiles`, which `unique_ptr` must
// see complete to delete.
ScriptedRun::~ScriptedRun() = default;

bool ScriptedRun::frame(CairnelGame& run, const plat::SceneTree& tree, plat::AppControl& app,
                        const plat::RenderStats& drawn) {
    const auto now = std::chrono::steady_clock::now();
    if (start_real_ < 0.0) {
        start_real_ = tree.real_time();
    } else {
        // The first call has no earlier timestamp, so it only starts the clock.
        const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
        if (frame_ms_.empty() && first_frame_ms_ == 0.0) first_frame_ms_ = ms;
        if (frame_ms_.size() < frame_ms_.capacity()) {
            frame_ms_.push_back(ms);
            overdraw_.push_back(float(drawn.overdraw()));
            passes_.push_back(std::uint16_t(std::min<std::size_t>(drawn.fullscreen_passes, 65535)));
        }
    }
    last_ = now;
    if (tree.real_time() - start_real_ >= seconds_) {
        print(run, app);
        return true;
    }
    if (run.state == RunState::Over) {
        ++runs_;
        // `runs_` starts at 1 and is raised first, so the first restart uses seed 4244.
        run.debug_start_with_seed(SEED + runs_);
    }
    autopilot(run);
    return false;
}

void ScriptedRun::print(const CairnelGame& run, plat::AppControl& app) const {
    // Clamping the skip to the size leaves an empty list, not an invalid range, when fewer than
    // ten frames were timed.
    std::vector<double> ms(frame_ms_.begin() + std::min<std::ptrdiff_t>(WARM_UP_FRAMES, std::ssize(frame_ms_)),
                           frame_ms_.end());
    std::sort(ms.begin(), ms.end());
    // With 250 samples, 0.99 picks index 247; the clamp keeps the index inside the list.
    auto at = [&](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
    const auto over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 1000.0 / 60.0; });
    // What the frames wrote (the null renderer counts none).
    std::vector<float> od(overdraw_.begin() + std::min<std::ptrdiff_t>(WARM_UP_FRAMES, std::ssize(overdraw_)),
                          overdraw_.end());
    std::sort(od.begin(), od.end());
    std::vector<std::uint16_t> ps(passes_.begin() + std::min<std::ptrdiff_t>(WARM_UP_FRAMES, std::ssize(passes_)),
                                  passes_.end());
    std::sort(ps.begin(), ps.end());
    char line[420];
    std::snprintf(line, sizeof line,
                  "scripted run: %.0f s, %zu frames after %d warm-up, median %.2f ms, p99 %.2f ms, longest %.2f ms, "
                  "%lld over 16.7 ms; first frame %.1f ms; %d run(s), last at %lld m; overdraw median %.2f, "
                  "busiest %.2f; full-screen passes median %d, most %d",
                  seconds_, ms.size(), WARM_UP_FRAMES, at(0.5), at(0.99), ms.empty() ? 0.0 : ms.back(),
                  static_cast<long long>(over), first_frame_ms_, runs_, static_cast<long long>(run.score_m),
                  od.empty() ? 0.0 : double(od[od.size() / 2]), od.empty() ? 0.0 : double(od.back()),
                  ps.empty() ? 0 : int(ps[ps.size() / 2]), ps.empty() ? 0 : int(ps.back()));
    app.print_line(line);
}

}  // namespace mirk
