/*
 * Gives one obstacle its size, hit rectangle, motion and picture. setup comes first and resets the
 * whole state, so an obstacle can be set up again; step then advances the clocks and the stone's
 * drop. The drawing, the shadow caster and the hit rectangle share w, h and fall_y, so a falling
 * stone moves in all three together. hit_rect answers in world coordinates, while the drawing is
 * local, with x = 0 at the left edge and y = 0 on the ground. arm_fall must run before the step of
 * the same frame, because it counts on that step adding dt.
 */
#include "scripts/obstacle.hpp"

#include <cmath>

#include "platform/core/scene_tree.hpp"
#include "scripts/game.hpp"
#include "scripts/run_rng.hpp"

namespace mirk {

namespace {

using plat::Color;
using plat::Vec2;

const Color STONE_DARK{0.13f, 0.12f, 0.14f};
const Color STONE_MID{0.2f, 0.185f, 0.2f};
const Color STONE_LIGHT{0.29f, 0.27f, 0.28f};
const Color RIM_RED{0.45f, 0.07f, 0.08f};
const Color EMBER{1.0f, 0.5f, 0.16f};
const Color WARN_RED{0.9f, 0.12f, 0.14f};

// The whole part of a world x, kept inside the range where the arithmetic is defined.
std::int64_t whole_part(double x) {
    // Only NaN differs from itself; it becomes 0 because converting it to an integer is undefined.
    if (!(x == x)) return 0;
    // Below 2^53, so whole numbers up to here are exact in a double, and 31 times the limit, about
    // 2.8e17, still fits the 64-bit seed.
    constexpr double LIMIT = 9.0e15;
    return static_cast<std::int64_t>(std::trunc(plat::clamp(x, -LIMIT, LIMIT)));
}

}  // namespace

CairnelObstacle::CairnelObstacle() : Node2D("Obstacle") {
    // Made once and kept as a child; setup rewrites its polygon for each new shape.
    occluder_ = emplace_child<plat::LightOccluder2D>("Occluder");
}

void CairnelObstacle::setup(int k, double x) {
    // An unknown kind falls back to rubble, so the size switch below has a case for whatever is
    // stored.
    kind = (k >= 0 && k < OBSTACLE_KIND_COUNT) ? k : RUBBLE;
    world_x = x;
    // The same place and kind give the same seed, and so the same shape. A lintel at x = 1000.7
    // gets 1000 * 31 + 101 = 31101.
    shape_seed = whole_part(x) * 31 + std::int64_t(kind) * 101;
    RunRng shape(static_cast<std::uint64_t>(shape_seed));
    switch (kind) {
        // The width is drawn before the height; swapping the two draws would change the shape that
        // a given seed produces.
        case RUBBLE: w = shape.randf_range(46, 62); h = shape.randf_range(46, 58); break;
        case LINTEL: w = shape.randf_range(54, 72); h = 120; break;
        case GAP: w = shape.randf_range(95, 175); h = 130; break;
        case STONEFALL: w = 58; h = 120; break;
        case SPEAR_GATE: w = shape.randf_range(54, 66); h = shape.randf_range(52, 64); break;
        case CAIRN: w = shape.randf_range(60, 76); h = 120; break;
        default: break;
    }
    outline.clear();
    if (kind == RUBBLE) {
        for (int i = 0; i <= 8; ++i) {
            // Heights lie between 0.45 and 1 times h, so the heap has no hole down to the ground
            // and does not rise above h.
            const double y = -h * (0.45 + 0.55 * std::fabs(std::sin(2.39 * i + double(shape_seed))));
            outline.push_back({float(w * i / 8.0), float(y)});
        }
    }
    // Other kinds count as landed from the start, which keeps them out of the fall code in step.
    landed = kind != STONEFALL;
    fall_started = false;
    fall_y = kind == STONEFALL ? STONE_HANG : 0.0;
    fall_carry = 0.0;
    dust_t = 0.0;
    t = 0.0;
    warned = false;
    counted_miss = false;

    // The runner's light throws the obstacle's shadow (a pit casts none).
    occluder_->polygon.clear();
    occluder_->visible = kind != GAP;
    if (kind != GAP) {
        // The shadow shape runs from the top to 4 px below the ground, so for slide kinds it also
        // covers the opening that the runner slides through, unlike the hit rectangle.
        const float top = is_slide_kind(kind) ? -float(SLIDE_TOP) : -float(h);
        const float fw = float(w);
        occluder_->polygon = {{0, top}, {fw, top}, {fw, 4}, {0, 4}};
        occluder_->position = {0, float(fall_y)};
    }
}

WorldRect CairnelObstacle::hit_rect() const {
    const double g = GROUND_Y;
    switch (kind) {
        // Trimmed by 5% at each side and 10% at the top, which forgives a near miss: a heap of 60
        // x 50 is hit as 54 x 45, starting 3 px in.
        case RUBBLE: return {world_x + 0.05 * w, g - 0.9 * h, 0.9 * w, 0.9 * h};
        // Begins at ground level and reaches 200 px down, so a body that stays above the ground
        // does not overlap it.
        case GAP: return {world_x, g, w, 200.0};
        case STONEFALL:
            // A hanging stone has its top 380 px above the ground; once landed, its top is at 160
            // and its underside at 42, which leaves the gap to slide through.
            return {world_x, g - SLIDE_TOP + fall_y, w, SLIDE_HIT_H};
        case SPEAR_GATE:
            return {world_x + 0.07 * w, g - 0.88 * h, 0.86 * w, 0.88 * h};
        case LINTEL:
        case CAIRN:
        default: return {world_x, g - SLIDE_TOP, w, SLIDE_HIT_H};
    }
}

void CairnelObstacle::step(double dt) {
    t += dt;
    // Counted down before the fall, so dust raised by a landing in this step keeps its full 0.5 s.
    if (dust_t > 0.0) dust_t = std::max(0.0, dust_t - dt);
    if (kind == STONEFALL && fall_started && !landed) {
        fall_carry += dt;
        // A frame of 1/60 s makes four fixed steps; any remainder waits in fall_carry for the next
        // frame.
        while (fall_carry >= FALL_STEP - 1e-12) {  // the slack absorbs rounding in the sum
            fall_carry -= FALL_STEP;
            // Each step keeps 0.9625 of the offset, so -220 becomes -211.75. The offset shrinks
            // without reaching 0, hence the snap to the ground once it is within 6 px, after 95
            // steps or about 0.4 s.
            fall_y -= fall_y * (FALL_PULL * FALL_STEP);
            if (fall_y > -6.0) {
                fall_y = 0.0;
                landed = true;
                dust_t = 0.5;
                on_landed();
                break;
            }
        }
        occluder_->position = {0, float(fall_y)};
    }
}

void CairnelObstacle::arm_fall(double late, double dt) {
    // Repeated calls are harmless: the first one sets the start, and later ones leave the carry
    // alone.
    if (kind != STONEFALL || fall_started) return;
    fall_started = true;
    // This frame's step adds the whole dt; only the part after the moment it was due counts.
    fall_carry = plat::clamp(late, 0.0, dt) - dt;
}

void CairnelObstacle::on_landed() {
    // Outside a scene tree the stone still lands, but without shake or sound.
    if (!tree()) return;
    auto* game = dynamic_cast<CairnelGame*>(tree()->first_node_in_group(CairnelGame::GROUP));
    // The cast yields null when the group is empty or holds another type. A stone 800 px or more
    // past the scroll position lands silently.
    if (game && world_x - game->scroll < 800.0) {
        game->add_shake(0.28);
        game->sfx(Sfx::Boom);
    }
}

void CairnelObstacle::draw(plat::Canvas& c) {
    const float pulse = float(0.5 + 0.5 * std::sin(6.0 * t));
    switch (kind) {
        case RUBBLE: draw_rubble(c, pulse); break;
        case LINTEL: draw_lintel(c, pulse); break;
        case GAP: draw_gap(c, pulse); break;
        case STONEFALL: draw_stonefall(c, pulse); break;
        case SPEAR_GATE: draw_spears(c, pulse); break;
        case CAIRN: draw_cairn(c, pulse); break;
        default: break;
    }
    if (warned) {
        // Moves the world rectangle into local space; the outline is then drawn 6 px outside what
        // is really hit.
        WorldRect hr = hit_rect();
        hr.x -= world_x;
        hr.y -= GROUND_Y;
        const plat::Rect2 r = hr.to_rect2();
        const float a = float(0.45 + 0.3 * std::sin(6.0 * t));
        c.draw_rect(r.grown(6), WARN_RED.with_alpha(a), false, 3);
    }
}

void CairnelObstacle::draw_rubble(plat::Canvas& c, float pulse) const {
    std::vector<Vec2> heap;
    // Two extra points on the ground close the outline into a filled heap; the red rim further
    // down uses the open outline and so skips the base.
    heap.reserve(outline.size() + 2);
    heap.push_back({0, 0});
    for (Vec2 p : outline) heap.push_back(p);
    heap.push_back({float(w), 0});
    c.draw_polygon(heap, STONE_DARK);
    c.draw_polyline(outline, RIM_RED, 3);
    // Ember crest along the top stones.
    for (std::size_t i = 1; i + 1 < outline.size(); i += 2)
        c.draw_circle(outline[i] + Vec2(0, 3), 3.5f, EMBER.with_alpha(0.55f + 0.35f * pulse));
    const float y = -float(0.75 * h);
    c.draw_line({float(0.12 * w), y}, {float(0.88 * w), y}, WARN_RED.with_alpha(0.3f + 0.5f * pulse), 2);
}

void CairnelObstacle::draw_lintel(plat::Canvas& c, float pulse) const {
    const float fw = float(w);
    const float top = -float(SLIDE_TOP), bottom = top + float(SLIDE_HIT_H);
    for (float cx : {0.18f * fw, 0.5f * fw, 0.82f * fw})
        c.draw_line({cx, top}, {cx, -480}, Color(0.32f, 0.3f, 0.3f), 3);
    c.draw_rect({0, top, fw, float(SLIDE_HIT_H)}, STONE_MID);
    c.draw_rect({0, top, fw, 6}, STONE_LIGHT);
    c.draw_line({0, bottom}, {fw, bottom}, EMBER.with_alpha(0.85f), 3);
    const Vec2 mid{fw * 0.5f, top + float(SLIDE_HIT_H) * 0.5f};
    const Color rune = WARN_RED.with_alpha(0.35f + 0.55f * pulse);
    c.draw_line(mid + Vec2(-12, -12), mid + Vec2(12, 12), rune, 3);
    c.draw_line(mid + Vec2(12, -12), mid + Vec2(-12, 12), rune, 3);
}

void CairnelObstacle::draw_gap(plat::Canvas& c, float pulse) const {
    const float fw = float(w);
    const Vec2 pit[] = {{0, 0}, {fw * 0.2f, 14}, {fw * 0.45f, 6}, {fw * 0.7f, 18}, {fw, 0},
                        {fw - 6, 130}, {6, 130}};
    c.draw_polygon(pit, Color(0.01f, 0.01f, 0.015f));
    c.draw_line({8, 118}, {fw - 8, 118}, WARN_RED.with_alpha(0.15f + 0.25f * pulse), 3);
}

void CairnelObstacle::draw_stonefall(plat::Canvas& c, float pulse) const {
    const float fw = float(w);
    const float top = -float(SLIDE_TOP) + float(fall_y);
    if (!landed) {
        // Its shadow grows and darkens as it comes down.
        const float k = float(plat::clamp(1.0 - fall_y / STONE_HANG, 0.0, 1.0));
        const float r = 20 + 34 * k;
        c.draw_ellipse({fw * 0.5f, 2}, {r, r * 0.22f}, Color(0, 0, 0, 0.2f + 0.4f * k));
        for (int i = 0; i < 3; ++i) {
            const float x = fw * (0.25f + 0.25f * i);
            c.draw_line({x, top - 40}, {x, top - 8}, Color(0.7f, 0.7f, 0.75f, 0.12f), 2);
        }
    }
    // The point of the wedge reaches the bottom of the hit rectangle, but its sides stop 70 px
    // below the top, so the lower corners of that rectangle lie outside the drawn stone.
    const Vec2 wedge[] = {{4, top}, {fw - 4, top}, {fw, top + 70}, {fw * 0.5f, top + float(SLIDE_HIT_H)},
                          {0, top + 70}};
    c.draw_polygon(wedge, STONE_MID);
    c.draw_line({4, top}, {fw - 4, top}, STONE_LIGHT, 3);
    c.draw_line({fw * 0.2f, top + 64}, {fw * 0.8f, top + 64}, WARN_RED.with_alpha(0.3f + 0.5f * pulse), 2);
    if (dust_t > 0.0) {
        // Falls from 1 to 0 as the dust settles, while the puffs grow from 10 to 20 px and fade
        // out.
        const float k = float(dust_t / 0.5);
        for (float x : {-6.0f, fw + 6.0f})
            c.draw_circle({x, -6}, 10 + 10 * (1 - k), Color(0.55f, 0.52f, 0.5f, 0.4f * k));
    }
}

void CairnelObstacle::draw_spears(plat::Canvas& c, float pulse) const {
    const float fw = float(w), fh = float(h);
    for (int i = 0; i < 4; ++i) {
        // Feet stand at 14, 38, 62 and 86% of the width, and each tip leans 7 px to the right.
        const float x = fw * (0.14f + 0.24f * i);
        const Vec2 foot{x, 0}, tip{x + 7, -fh};
        c.draw_line(foot, tip, Color(0.3f, 0.22f, 0.15f), 4);
        const Vec2 head[] = {tip + Vec2(-5, 12), tip, tip + Vec2(5, 12)};
        c.draw_polygon(head, Color(0.72f, 0.74f, 0.78f));
        c.draw_circle(foot, 3, RIM_RED);
    }
    c.draw_line({0, -6}, {fw, -6}, WARN_RED.with_alpha(0.3f + 0.5f * pulse), 2);
}

void CairnelObstacle::draw_cairn(plat::Canvas& c, float pulse) const {
    const float fw = float(w);
    const float top = -float(SLIDE_TOP), bottom = top + float(SLIDE_HIT_H);
    c.draw_rect({0, top, 12, float(SLIDE_HIT_H)}, STONE_MID);
    c.draw_rect({fw - 12, top, 12, float(SLIDE_HIT_H)}, STONE_MID);
    c.draw_rect({0, top, fw, 26}, STONE_LIGHT);
    c.draw_rect({0, bottom - 30, fw, 30}, STONE_DARK);
    // The posts fill the 42 px between the body's underside and the ground (160 - 118). They are
    // drawn but lie outside the hit rectangle, so the runner can slide past them.
    c.draw_rect({2, bottom, 8, -top - float(SLIDE_HIT_H)}, STONE_DARK);
    c.draw_rect({fw - 10, bottom, 8, -top - float(SLIDE_HIT_H)}, STONE_DARK);
    c.draw_circle({fw * 0.5f, top - 9}, 9, Color(0.82f, 0.78f, 0.7f));
    c.draw_circle({fw * 0.5f - 3.5f, top - 10}, 2.2f, Color(0.05f, 0.02f, 0.02f));
    c.draw_circle({fw * 0.5f + 3.5f, top - 10}, 2.2f, Color(0.05f, 0.02f, 0.02f));
    c.draw_line({0, bottom}, {fw, bottom}, EMBER.with_alpha(0.85f), 3);
    c.draw_line({0, top + 2}, {fw, top + 2}, WARN_RED.with_alpha(0.3f + 0.5f * pulse), 2);
}

}  // namespace mirk
