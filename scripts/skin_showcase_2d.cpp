#include "scripts/skin_showcase_2d.hpp"

#include "platform/os/platform.hpp"
#include "scripts/player.hpp"
#include "scripts/raven.hpp"
#include "scripts/showcase_palettes.hpp"

namespace mirk {

SkinShowcase2D::SkinShowcase2D(const Globals& g) : Control("Showcase") {
    mouse_filter = plat::MouseFilter::Ignore;  // nothing to drag yet: a touch scrolls the store
    set_h_size_flags(plat::SIZE_EXPAND_FILL);
    runner_ = emplace_child<CairnelPlayer>(&g.platform.files, false);
    runner_->frozen = false;  // jogs on the spot
    raven_ = emplace_child<CairnelRaven>(&g.platform.files);
    set_walker_skin(g.save_data.skin);
    set_raven_skin(g.save_data.raven_skin);
}

void SkinShowcase2D::set_walker_skin(std::string_view id) {
    walker_skin_ = std::string(walker_palette(id).id == id ? id : "default");
    runner_->skin_id = walker_skin_;
}

void SkinShowcase2D::set_raven_skin(std::string_view id) {
    raven_skin_ = std::string(raven_palette(id).id == id ? id : "huginn");
    raven_->skin_id = raven_skin_;
}

void SkinShowcase2D::on_resized() {
    const plat::Vec2 s = size();
    runner_->position = {s.x * 0.5f - 40, s.y - 40};
    raven_->position = {s.x * 0.5f + 90, s.y - 150};
}

void SkinShowcase2D::paint(plat::Canvas& c) {
    const plat::Vec2 s = size();
    const WalkerPalette& w = walker_palette(walker_skin_);
    const plat::Vec2 centre{s.x * 0.5f, s.y - 38};
    // The plinth: a dark disc with a rim in the skin's cloak colour, lifted so it reads.
    const plat::Color rim = w.cloak.lerp(plat::Color::white(), 0.35f);
    c.draw_ellipse(centre, {170, 26}, rim.with_alpha(0.55f), 40);
    c.draw_ellipse(centre, {164, 22}, {0.075f, 0.068f, 0.08f, 1}, 40);
    c.draw_ellipse(centre + plat::Vec2{0, -2}, {120, 14}, w.cloak.with_alpha(0.9f), 40);
    if (w.paint.a > 0.01f) c.draw_ellipse(centre + plat::Vec2{0, -2}, {60, 6}, w.paint.with_alpha(0.6f), 24);
}

}  // namespace mirk
