#pragma once
// FrameLoop: one frame of work in a fixed order, shared by every host.
//
//   host polls its events → push_event()
//   step(real_dt):
//     1. input events, in arrival order (tree input → user interface → unhandled)
//     2. tree.advance(dt): process() in tree order, timers, tweens, deferred frees
//     3. late stages: HTTP and ad completions, page answers
//     4. pre-draw stages: deferred user-interface layout
//   host records and draws the tree, then presents.
//
// The delta is clamped to MAX_DELTA so a stall never teleports the runner, and
// counted in whole ticks of 1/720 s of the accumulated real time: the world
// stays within half a tick of real time, every frame's delta is a small whole
// number a run's replay can carry exactly, and fixed steps of 1/30, 1/60,
// 1/120 or 1/144 s pass unchanged.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/scene_tree.hpp"

namespace plat {

class FrameLoop {
public:
    static constexpr double MAX_DELTA = 1.0 / 20.0;
    static constexpr std::int64_t TICKS_PER_SECOND = 720;
    static constexpr std::int64_t MAX_TICKS = 36;  ///< MAX_DELTA in ticks
    using Stage = std::function<void(double real_dt)>;

    explicit FrameLoop(SceneTree& tree) : tree_(tree) {}

    void push_event(InputEvent e) { events_.push_back(std::move(e)); }
    void add_late_stage(Stage s) { late_.push_back(std::move(s)); }
    void add_pre_draw_stage(Stage s) { pre_draw_.push_back(std::move(s)); }

    /// Runs one frame; returns the delta actually used.
    double step(double real_dt);
    SceneTree& tree() { return tree_; }

private:
    SceneTree& tree_;
    std::vector<InputEvent> events_, dispatching_;
    std::vector<Stage> late_, pre_draw_;
    double clock_ = 0.0;       ///< real seconds stepped so far (clamped frames count as clamped)
    std::int64_t ticks_ = 0;   ///< ticks handed to the tree so far
};

}  // namespace plat
