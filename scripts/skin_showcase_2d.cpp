#include "scripts/skin_showcase_2d.hpp"

#include <cmath>

#include "scripts/save_data.hpp"
#include "scripts/showcase_palettes.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

// As the run draws them: the runner's sprite centre 95 sprite pixels above its feet at 0.62,
// the raven at 0.55.
constexpr float RUNNER_SCALE = 0.62f, RAVEN_SCALE = 0.55f;
constexpr plat::Vec2 RUNNER_CENTRE{0, -95};

}  // namespace

SkinShowcase2D::SkinShowcase2D(const Globals& g) : Control("Showcase") {
    mouse_filter = plat::MouseFilter::Ignore;  // nothing to drag: a touch here scrolls the store
    set_h_size_flags(plat::SIZE_EXPAND_FILL);
    run_[0] = g.viking.packaged_texture("assets/sprites/out/viking-run-a.png");
    run_[1] = g.viking.packaged_texture("assets/sprites/out/viking-run-b.png");
    wings_[0] = g.viking.packaged_texture("assets/sprites/out/raven-up.png");
    wings_[1] = g.viking.packaged_texture("assets/sprites/out/raven-down.png");
    set_walker_skin(g.save_data.skin);
    set_raven_skin(g.save_data.raven_skin);
}

void SkinShowcase2D::set_walker_skin(std::string_view id) {
    walker_skin_ = std::string(walker_palette(id).id == id ? id : "default");
}

void SkinShowcase2D::set_raven_skin(std::string_view id) {
    raven_skin_ = std::string(raven_palette(id).id == id ? id : "huginn");
}

void SkinShowcase2D::paint(plat::Canvas& c) {
    const plat::Vec2 s = size();
    const WalkerPalette& w = walker_palette(walker_skin_);
    const RavenPalette& r = raven_palette(raven_skin_);
    const plat::Vec2 ground{s.x * 0.5f, s.y - 38};
    // The plinth: a dark disc with a rim in the skin's cloak colour, lifted so it reads.
    c.draw_ellipse(ground, {170, 26}, w.cloak.lerp(plat::Color::white(), 0.35f).with_alpha(0.55f), 40);
    c.draw_ellipse(ground, {164, 22}, {0.075f, 0.068f, 0.08f, 1}, 40);
    c.draw_ellipse(ground + plat::Vec2{0, -2}, {120, 14}, w.cloak.with_alpha(0.9f), 40);
    if (w.paint.a > 0.01f) c.draw_ellipse(ground + plat::Vec2{0, -2}, {60, 6}, w.paint.with_alpha(0.6f), 24);

    const int frame = int(std::floor(9.0 * t_)) % 2;
    const plat::Vec2 feet = ground + plat::Vec2{-40, float(-2 + 1.5 * std::sin(13.0 * t_))};
    c.draw_ellipse(ground + plat::Vec2{-40, 1}, {30, 7}, {0, 0, 0, 0.38f}, 20);
    if (const plat::TextureRef& tex = run_[frame]) {
        const plat::Vec2 size = tex->size() * RUNNER_SCALE;
        c.draw_texture(*tex, {feet + RUNNER_CENTRE * RUNNER_SCALE - size * 0.5f, size});
    }
    // The raven on the right, tinted toward its palette (see-through for a ghostly one).
    const plat::Color tint = plat::Color::white().lerp(r.body.lerp(plat::Color::white(), 0.5f), 0.35f).with_alpha(r.body.a);
    const plat::Vec2 bird = ground + plat::Vec2{100, float(-130 + 4 * std::sin(2.1 * t_))};
    if (const plat::TextureRef& tex = wings_[frame]) {
        const plat::Vec2 size = tex->size() * RAVEN_SCALE;
        c.draw_texture(*tex, {bird - size * 0.5f, size}, tint);
    }
}

}  // namespace mirk
