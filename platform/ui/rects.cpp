/*
 * Draws a texture into the control's rect by choosing a destination rect and a part of the texture
 * (uv) for the stretch mode, then mirroring the uv if asked. The texture's size is also the
 * minimum size unless expand is on, so the setters refresh the layout only when that result can
 * change.
 */
#include "platform/ui/rects.hpp"

#include <cmath>

namespace plat {

TextureRect::TextureRect(TextureRef texture, std::string name)
    : Control(std::move(name)), texture_(std::move(texture)) {
    mouse_filter = MouseFilter::Pass;
}

void TextureRect::set_texture(TextureRef t) {
    if (t == texture_) return;
    const bool size_changed = !t || !texture_ || t->size() != texture_->size();
    texture_ = std::move(t);
    if (size_changed && !expand_) update_minimum_size();
}

void TextureRect::set_expand(bool on) {
    if (on == expand_) return;
    expand_ = on;
    update_minimum_size();
}

Vec2 TextureRect::compute_minimum_size() const {
    return expand_ || !texture_ ? Vec2{} : texture_->size();
}

void TextureRect::paint(Canvas& canvas) {
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return;
    const Texture& t = *texture_;
    const Vec2 own = t.size(), area = size();
    Rect2 dst{{}, area};
    Rect2 uv{0, 0, 1, 1};
    switch (stretch) {
    case Stretch::Scale: break;
    case Stretch::Tile:
        canvas.draw_texture_tiled(t, dst);
        return;
    case Stretch::Keep: dst.size = own; break;
    // Rounding down keeps the image on whole pixels: 64 px in a width of 101 starts at 18, not
    // 18.5.
    case Stretch::KeepCentered: dst = {std::floor((area.x - own.x) * 0.5f), std::floor((area.y - own.y) * 0.5f), own.x, own.y}; break;
    case Stretch::KeepAspect:
    case Stretch::KeepAspectCentered: {
        const float s = std::min(area.x / own.x, area.y / own.y);
        dst.size = own * s;
        if (stretch == Stretch::KeepAspectCentered)
            dst.position = {(area.x - dst.size.x) * 0.5f, (area.y - dst.size.y) * 0.5f};
        break;
    }
    case Stretch::KeepAspectCovered: {
        const float s = std::max(area.x / own.x, area.y / own.y);
        // A 100 x 100 texture in a 200 x 100 rect gets s = 2 and shown = (1, 0.5), so uv starts at
        // y = 0.25 and the middle half is seen.
        const Vec2 shown{area.x / (own.x * s), area.y / (own.y * s)};  // fraction of the texture in view
        uv = {(1 - shown.x) * 0.5f, (1 - shown.y) * 0.5f, shown.x, shown.y};
        break;
    }
    }
    // A negative uv size mirrors the image: x from 0 with width 1 becomes x from 1 with width -1.
    if (flip_h) { uv.position.x += uv.size.x; uv.size.x = -uv.size.x; }
    if (flip_v) { uv.position.y += uv.size.y; uv.size.y = -uv.size.y; }
    canvas.draw_texture(t, dst, Color::white(), uv);
}

}  // namespace plat
