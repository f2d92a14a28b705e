/*
 * Paints the run's background back to front: wall, optional moon, floor, floor joints, then the
 * pits in black. Draw order alone decides what covers what, so the pits must come after the floor
 * and its joints.
 */
#include "scripts/game_backdrop.hpp"

#include <cmath>

namespace mirk {

void RunBackdrop::set_portrait_fill(double above, double below) {
    above_ = std::max(0.0, above);
    below_ = std::max(0.0, below);
}

void RunBackdrop::draw(plat::Canvas& c) {
    using plat::Color;
    const float g = float(GROUND_Y);
    c.draw_rect({0, float(-above_), 960, float(200 + above_)}, Color(0.035f, 0.035f, 0.055f));
    c.draw_rect({0, 200, 960, 262}, Color(0.062f, 0.058f, 0.085f));
    if (blood_moon) c.draw_circle({780, 110}, 30, Color(0.82f, 0.12f, 0.14f, 0.92f));
    c.draw_rect({0, g, 960, float(540 - g + below_)}, Color(0.165f, 0.15f, 0.175f));
    c.draw_line({0, g}, {960, g}, Color(0.3f, 0.25f, 0.22f), 3);
    // The joints repeat every 92 units. A scroll of 100 gives ox = -8, so they fall at -54, 38,
    // 130 and onward; indices -1 to 12 span the 960 width at every offset.
    const double ox = -std::fmod(scroll, 92.0);
    for (int i = -1; i <= 12; ++i) {
        const float x = float(ox + i * 92 + 46);
        c.draw_line({x, g + 6}, {x, 540}, Color(0.07f, 0.068f, 0.09f), 2);
    }
    for (const plat::Rect2& pit : gap_worlds) {
        const float sx0 = float(pit.left() - scroll), sx1 = sx0 + pit.size.x, w = pit.size.x;
        if (sx1 < -40 || sx0 > 1000) continue;
        const plat::Vec2 cut[] = {{sx0, g}, {sx0 + 0.25f * w, g + 30}, {sx0 + 0.55f * w, g + 12},
                                  {sx0 + 0.8f * w, g + 36}, {sx1, g}, {sx1, 540}, {sx0, 540}};
        c.draw_polygon(cut, Color::black());
    }
}

}  // namespace mirk
