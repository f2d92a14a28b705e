#pragma once
// SdlInput: SDL events to the engine's InputEvents, in logical units of the
// visible frame. Keys by scancode (the same numbers as plat::Key); touch
// fingers get small stable indices and drag deltas; mouse events SDL makes up
// from touches are dropped, since the touches arrive themselves. A
// controller's left stick moves as its d-pad does.
#include <cstdint>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/pad_sampler.hpp"
#include "platform/gfx/renderer.hpp"

union SDL_Event;

namespace plat {

class SdlInput {
public:
    /// The current fit and the window's size in points (mouse coordinates come in points).
    void set_view(const ViewportFit& fit, Vec2 window_points);
    /// Appends the events `e` stands for (none for events that are not input).
    void translate(const SDL_Event& e, std::vector<InputEvent>& out);

private:
    Vec2 from_points(float x, float y) const;
    Vec2 from_normalised(float x, float y) const;
    int finger_index(std::int64_t id, bool allocate);
    struct Stick {
        std::int32_t controller;
        float x = 0, y = 0;
        StickWays ways;
    };
    Stick& stick_of(std::int32_t controller);

    ViewportFit fit_;
    Vec2 window_points_{960, 540};
    Vec2 mouse_;
    std::vector<std::int64_t> fingers_;  // slot i holds the finger with index i (-1: free)
    std::vector<Stick> sticks_;  // each controller's left stick, as the d-pad's ways
    bool shown_ = true;
};

}  // namespace plat
