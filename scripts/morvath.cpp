/*
 * Places and draws a pursuing figure from one number, the 0 to 100 meter in gain. step turns it
 * into a closeness and derives position, scale and sway from that; draw uses the same closeness
 * for the shadow, mist, eye and beam. While lunging is set, step advances just the clock and
 * leaves the placement to whoever set the flag, and draw takes the closeness as 1.
 */
#include "scripts/morvath.hpp"

#include <cmath>

#include "scripts/game_types.hpp"

namespace mirk {

namespace {
using plat::Color;
using plat::Vec2;
const Color EYE{0.68f, 0.9f, 1.0f};
const Color MIST{0.6f, 0.78f, 0.95f};
}  // namespace

CairnelMorvath::CairnelMorvath(const plat::Files* files) : Node2D("Morvath") {
    position = {52.0f, float(GROUND_Y)};
    sprite_ = load_sprite(files, "assets/sprites/out/morvath.png");
    normal_ = load_sprite(files, "assets/sprites/out/morvath_n.png");
}

void CairnelMorvath::reset() {
    // The position is left as it was; the next step outside a lunge works it out again from gain.
    gain = 0.0;
    t = 0.0;
    frozen = false;
    lunging = false;
    visible = true;
    scale = {1, 1};
    rotation = 0;
}

double CairnelMorvath::closeness() const { return plat::clamp(gain / 100.0, 0.0, 1.0); }

void CairnelMorvath::step(double dt) {
    t += dt;
    if (lunging) return;
    const double k = closeness();
    // The centre runs from x = 52 at an empty meter to 40 px behind the player at a full one, with
    // a 6 px sway either way.
    position.x = float(52.0 + (PLAYER_X - 40.0 - 52.0) * k + 6.0 * std::sin(1.6 * t));
    position.y = float(GROUND_Y);
    const float s = float(1.0 + 0.85 * k);
    scale = {s, s};
    rotation = float(std::sin(t * (1.2 + 2.2 * k)) * (0.02 + 0.05 * k));
}

void CairnelMorvath::draw(plat::Canvas& c) {
    const float k = float(lunging ? 1.0 : closeness());
    const float tt = float(t);
    c.draw_ellipse({0, 2}, {52 + 26 * k, 12 + 5 * k}, Color(0, 0, 0, 0.42f));
    c.draw_ellipse({0, -4}, {44 + 30 * k, 10 + 6 * k}, MIST.with_alpha(0.09f + 0.14f * k));
    for (int i = 0; i < 3; ++i) {
        // Each streak slides from -60 to 60 and wraps round; the 40 px offsets and differing
        // speeds keep the three apart.
        const float drift = std::fmod(tt * (18 + 7 * i) + 40 * i, 120.0f) - 60;
        c.draw_ellipse({drift, -14.0f - 10 * i}, {26 - 5.0f * i, 4}, MIST.with_alpha((0.05f + 0.05f * k)));
    }
    if (sprite_) {
        c.push_transform(plat::Transform2D::scaling({0.5f, 0.5f}));
        const Vec2 size = sprite_->size();
        // The half scale applies to the offset too, so the picture's centre lands 115 px above the
        // feet, level with the centre of the rim arcs below.
        c.draw_texture(*sprite_, {Vec2(0, -230) - size * 0.5f, size}, Color::white(), {0, 0, 1, 1}, normal_.get());
        c.pop_transform();
    } else {
        // A hooded, tattered shape of the sprite's size (about 230 px tall at scale 1).
        const Vec2 robe[] = {{-40, 0}, {-34, -120}, {-22, -190}, {0, -214}, {22, -196}, {34, -126}, {44, 0},
                             {26, -12}, {12, 0}, {-6, -14}, {-22, 0}};
        c.draw_polygon(robe, Color(0.05f, 0.05f, 0.07f));
        const Vec2 hood[] = {{-20, -170}, {0, -214}, {24, -176}, {18, -150}, {-14, -150}};
        c.draw_polygon(hood, Color(0.09f, 0.09f, 0.12f));
        const Vec2 arm[] = {{20, -140}, {70, -118}, {74, -108}, {18, -118}};
        c.draw_polygon(arm, Color(0.07f, 0.07f, 0.09f));
    }
    // The lower half of the sine is cut off, so the eye flares and then rests instead of dimming
    // below its base size.
    const float f = 1 + 1.6f * k + 0.25f * std::max(0.0f, std::sin(2.3f * tt));
    c.draw_circle({13, -182}, 10 * f, EYE.with_alpha(0.18f));
    c.draw_circle({13, -182}, 5 * f, EYE.with_alpha(0.36f));
    if (k > 0.04f) {
        // A faint cone of cold light from the eye, widening forward.
        const float len = 40 + 90 * k;
        // At closeness 1 the beam is 130 px long and opens from 4 px to 28 px high.
        const Vec2 beam[] = {{16, -184}, {16 + len, -190 - 6 * k}, {16 + len, -174 + 6 * k}, {16, -180}};
        c.draw_polygon(beam, EYE.with_alpha(0.08f + 0.16f * k));
    }
    std::vector<Vec2> right, left;
    for (int i = 0; i <= 10; ++i) {
        const float a = -1.1f + 2.2f * i / 10.0f;
        right.push_back({62 * std::cos(a), -115 + 62 * std::sin(a)});
        left.push_back({-62 * std::cos(a), -115 + 62 * std::sin(a)});
    }
    c.draw_polyline(right, accent.with_alpha(0.35f + 0.3f * k), 2);
    c.draw_polyline(left, EYE.with_alpha(0.16f + 0.14f * k), 2);
}

}  // namespace mirk
