/*
 * Runs one frame's stages on a delta counted in whole ticks.
 */
#include "platform/core/frame_loop.hpp"

#include <algorithm>
#include <cmath>

namespace plat {

double FrameLoop::step(double real_dt) {
    if (real_dt > MAX_DELTA) real_dt = MAX_DELTA;
    // The negated test also turns NaN into 0.
    if (!(real_dt > 0)) real_dt = 0;
    clock_ += real_dt;
    // Rounding the running total keeps errors from piling up: 0.001 s steps give 1, 0, 1 ticks.
    const std::int64_t ticks = std::clamp<std::int64_t>(std::llround(clock_ * double(TICKS_PER_SECOND)) - ticks_, 0, MAX_TICKS);
    ticks_ += ticks;
    real_dt = double(ticks) / double(TICKS_PER_SECOND);
    // Pre-draw stages first too, so hit tests see this frame's layout.
    for (auto& s : pre_draw_) s(0.0);
    // Events pushed during dispatch wait for the next frame.
    dispatching_.swap(events_);
    for (auto& e : dispatching_) tree_.dispatch_input(e);
    dispatching_.clear();
    tree_.advance(real_dt);
    for (auto& s : late_) s(real_dt);
    for (auto& s : pre_draw_) s(real_dt);
    return real_dt;
}

}  // namespace plat
