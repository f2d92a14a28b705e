/*
 * Paints a dark stone slab with a red rune in local space, its foot at y = 0; step advances the
 * clock and fades the flash, and draw turns both into the rune's opacity.
 */
#include "scripts/mark.hpp"

#include <cmath>

namespace mirk {

void CairnelMark::setup(const std::string& id, double x, bool already_found) {
    mark_id = id;
    world_x = x;
    claimed = already_found;
    flash = 0.0;
    t = 0.0;
}

void CairnelMark::step(double dt) {
    t += dt;
    flash = std::max(0.0, flash - 0.8 * dt);
}

void CairnelMark::draw(plat::Canvas& c) {
    using plat::Color;
    using plat::Vec2;
    const float dim = claimed ? 0.7f : 1.0f;
    c.draw_rect({-14, -120, 28, 120}, Color(0.1f * dim, 0.095f * dim, 0.11f * dim));
    c.draw_rect({-17, -128, 34, 10}, Color(0.14f * dim, 0.135f * dim, 0.15f * dim));
    const double base = claimed ? 0.14 : 0.4;
    // An unclaimed mark at rest swings between 0.3 and 0.5, a claimed one between 0.04 and 0.24;
    // the cap matters after a ping, when the sum can pass 1.
    const float a = float(std::min(1.0, base + 0.1 * std::sin(2.1 * t) + 0.8 * flash));
    const Color rune(0.78f, 0.1f, 0.12f, a);
    const Vec2 g{0, -70};
    c.draw_line(g + Vec2(0, -16), g + Vec2(0, 16), rune, 3);
    c.draw_line(g + Vec2(0, -10), g + Vec2(9, -2), rune, 3);
    c.draw_line(g + Vec2(0, -2), g + Vec2(-9, 6), rune, 3);
    c.draw_line(g + Vec2(0, 4), g + Vec2(9, 12), rune, 3);
}

}  // namespace mirk
