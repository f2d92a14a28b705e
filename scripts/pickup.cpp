/*
 * Draws a bobbing, glowing diamond whose whole animation derives from one clock, advanced by
 * step(). The node's position is set from outside, and a taken shard draws nothing.
 */
#include "scripts/pickup.hpp"

#include <cmath>

namespace mirk {

namespace {
using plat::Color;
using plat::Vec2;
const Color BONE{0.93f, 0.9f, 0.84f};
const Color WARM{1.0f, 0.72f, 0.36f};
const Color COOL{0.7f, 0.86f, 1.0f};
}  // namespace

ShardPickup::ShardPickup(double x, double y, double phase, bool blood_look, Color blood_accent)
    : Node2D("Shard"), world_x(x), base_y(y), t(phase), blood(blood_look), accent_(blood_accent) {
    lit = false;  // it glows by itself
}

void ShardPickup::draw(plat::Canvas& c) {
    if (taken) return;
    // Moves the drawing by up to 5 units either way; base_y stays put, so the pickup test is
    // unaffected.
    const float bob = float(5.0 * std::sin(3.2 * t));
    const float pulse = float(0.5 + 0.5 * std::sin(4.0 * t));
    const Vec2 p{0, bob};
    if (highlighted) {
        c.draw_circle(p, 22, COOL.with_alpha(0.22f));
        c.draw_circle(p, 15, WARM.with_alpha(0.35f));
    } else {
        // The halo swells from radius 13 to 16 as pulse goes from 0 to 1.
        c.draw_circle(p, 13 + 3 * pulse, WARM.with_alpha(0.12f + 0.12f * pulse));
    }
    if (blood) c.draw_circle(p, 17, accent_.with_alpha(0.25f + 0.15f * pulse));
    const Vec2 diamond[] = {p + Vec2(0, -11), p + Vec2(7, 0), p + Vec2(0, 11), p + Vec2(-7, 0)};
    c.draw_polygon(diamond, BONE);
    if (blood) c.draw_polyline(std::span<const Vec2>(diamond, 4), accent_, 1.5f, true);
    // Stays between 0.3 and 1, so the sparkle shrinks but never vanishes.
    const float tw = float(0.3 + 0.7 * std::fabs(std::sin(2.7 * t)));
    c.draw_line(p + Vec2(-9 * tw, -4), p + Vec2(9 * tw, -4), Color(1, 1, 1, 0.6f * tw), 1.5f);
    c.draw_line(p + Vec2(0, -4 - 9 * tw), p + Vec2(0, -4 + 9 * tw), Color(1, 1, 1, 0.6f * tw), 1.5f);
}

}  // namespace mirk
