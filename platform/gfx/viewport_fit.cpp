#include "platform/gfx/renderer.hpp"

namespace plat {

ViewportFit ViewportFit::fit(Vec2 window_px, Vec2 design) {
    ViewportFit f;
    f.window_px = window_px;
    if (window_px.x <= 0 || window_px.y <= 0) {
        f.logical = design;
        f.scale = 1;
        return f;
    }
    const float design_aspect = design.x / design.y;
    const float aspect = window_px.x / window_px.y;
    if (aspect >= design_aspect) {
        // Wider (or equal): height decides, bars at the sides.
        f.scale = window_px.y / design.y;
        f.logical = design;
        f.offset = {(window_px.x - design.x * f.scale) * 0.5f, 0};
    } else {
        // Taller: width decides, the visible area grows downward.
        f.scale = window_px.x / design.x;
        f.logical = {design.x, window_px.y / f.scale};
        f.offset = {0, 0};
    }
    return f;
}

}  // namespace plat
