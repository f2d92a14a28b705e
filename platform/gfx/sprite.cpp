/*
 * Draws one cell of a texture or sheet, choosing the source pixels, placing the rectangle and
 * converting to texture coordinates. source_rect() serves both rect() and draw(), so size and
 * picture agree.
 */
#include "platform/gfx/sprite.hpp"

namespace plat {

static Rect2 source_rect(const Sprite2D& s) {
    if (!s.texture) return {};
    Rect2 src = s.region_enabled ? s.region : Rect2{{0, 0}, s.texture->size()};
    const int hf = std::max(1, s.hframes), vf = std::max(1, s.vframes);
    // Frames out of range stick to the first or last cell. With 4 columns and 2 rows, frame 5 is
    // column 1, row 1.
    const int f = clamp(s.frame, 0, hf * vf - 1);
    Vec2 cell{src.size.x / float(hf), src.size.y / float(vf)};
    return {src.position + Vec2{cell.x * float(f % hf), cell.y * float(f / hf)}, cell};
}

Rect2 Sprite2D::rect() const {
    Rect2 src = source_rect(*this);
    Vec2 pos = centered ? src.size * -0.5f : Vec2{};
    return {pos + offset, src.size};
}

const Texture* Sprite2D::normal_texture() const {
    if (normal_map) return normal_map.get();
    return material ? material->texture_param("normal_tex") : nullptr;
}

void Sprite2D::draw(Canvas& canvas) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
    Rect2 src = source_rect(*this);
    Vec2 ts = texture->size();
    Rect2 uv{src.position.x / ts.x, src.position.y / ts.y, src.size.x / ts.x, src.size.y / ts.y};
    // A negative size mirrors the picture: a span from 0.25 to 0.5 becomes start 0.5, width -0.25.
    if (flip_h) uv = {uv.right(), uv.top(), -uv.size.x, uv.size.y};
    if (flip_v) uv = {uv.left(), uv.bottom(), uv.size.x, -uv.size.y};
    canvas.draw_texture(*texture, rect(), Color::white(), uv, normal_texture());
}

}  // namespace plat
