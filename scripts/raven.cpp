/*
 * Draws a flapping raven whose look depends on elapsed time, skin and a short flash. step()
 * advances t and wears the flash down, and draw() reads both to pick the wing pose and the tint,
 * using sprites when the pose's texture is there and plain shapes when it is not.
 */
#include "scripts/raven.hpp"

#include <cmath>

#include "scripts/game_types.hpp"

namespace mirk {

CairnelRaven::CairnelRaven(const plat::Files* files) : Node2D("Raven") {
    up_ = load_sprite(files, "assets/sprites/out/raven-up.png");
    down_ = load_sprite(files, "assets/sprites/out/raven-down.png");
    up_n_ = load_sprite(files, "assets/sprites/out/raven-up_n.png");
    down_n_ = load_sprite(files, "assets/sprites/out/raven-down_n.png");
}

void CairnelRaven::step(double dt) {
    t += dt;
    caw_flash = std::max(0.0, caw_flash - dt);
}

void CairnelRaven::draw(plat::Canvas& c) {
    using plat::Color;
    using plat::Vec2;
    Color tint = Color::white();
    if (skin_id == "spectral") tint = {0.75f, 0.9f, 1.1f, 0.85f};
    else if (skin_id == "muninn") tint = {0.75f, 0.82f, 1.05f};
    // Moves a quarter of the way to white but keeps the skin's alpha, so the spectral raven stays
    // translucent.
    if (caw_flash > 0.0) tint = tint.lerp(Color(1, 1, 1, tint.a), 0.25f);
    c.draw_ellipse({0, 150}, {22, 5}, Color(0, 0, 0, 0.18f));
    // The pose changes nine times a second: t = 0.05 gives 0, wings up; t = 0.12 gives 1, wings
    // down.
    const bool wings_up = int(std::floor(9.0 * t)) % 2 == 0;
    const plat::TextureRef& tex = wings_up ? up_ : down_;
    if (tex) {
        c.push_transform(plat::Transform2D::scaling({0.55f, 0.55f}));
        const Vec2 size = tex->size();
        // Offsetting by half the size centres the sprite on the node's origin.
        c.draw_texture(*tex, {size * -0.5f, size}, tint, {0, 0, 1, 1}, (wings_up ? up_n_ : down_n_).get());
        c.pop_transform();
        return;
    }
    const Color body = Color(0.06f, 0.06f, 0.08f) * tint;
    c.draw_ellipse({0, 0}, {14, 7}, body);
    c.draw_circle({13, -4}, 5, body);
    const Vec2 beak[] = {{17, -5}, {25, -3}, {17, -1}};
    c.draw_polygon(beak, Color(0.3f, 0.28f, 0.25f) * tint);
    const float wy = wings_up ? -18.0f : 12.0f;
    const Vec2 wing[] = {{-6, -2}, {4, -2}, {-10, wy}};
    c.draw_polygon(wing, body);
    const Vec2 tail[] = {{-12, -2}, {-24, -6}, {-24, 4}};
    c.draw_polygon(tail, body);
}

}  // namespace mirk
