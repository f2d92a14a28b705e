#pragma once
// Canvas: the draw commands of one layer for one frame. Items record into it
// in their own coordinates (the current transform is captured per command);
// a backend turns the list into batched draw calls, the null backend only
// counts it, and tests read it directly.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/texture.hpp"

namespace plat {

class ShaderMaterial;
class Scene3D;

/// A flat panel style: face, border, corner radius, inner margins and an outer shadow.
struct PanelStyle {
    Color face = Color::transparent();
    bool draw_face = true;
    Color border = Color::transparent();
    float border_left = 0, border_top = 0, border_right = 0, border_bottom = 0;
    float radius_tl = 0, radius_tr = 0, radius_br = 0, radius_bl = 0;
    float margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;  ///< content margins
    Color shadow = Color::transparent();
    float shadow_size = 0;
    Vec2 shadow_offset;

    PanelStyle& set_border(float w) { border_left = border_top = border_right = border_bottom = w; return *this; }
    PanelStyle& set_radius(float r) { radius_tl = radius_tr = radius_br = radius_bl = r; return *this; }
    PanelStyle& set_margins(float lr, float tb) {
        margin_left = margin_right = lr; margin_top = margin_bottom = tb; return *this;
    }
    bool operator==(const PanelStyle&) const = default;
};

enum class DrawKind : std::uint8_t {
    Rect,        ///< rect, color; filled, or an outline of `width` when !filled
    Panel,       ///< rect drawn with styles[index]
    Circle,      ///< center=rect.position, radius; filled or outline of `width`
    Polygon,     ///< points[first, first+count), filled (simple polygon), color or per-point colours
    Polyline,    ///< points, `width`, closed flag
    Line,        ///< points[first], points[first+1], `width`
    Texture,     ///< texture into rect with uv, color as modulate; `tile` repeats at texture size
    Text,        ///< font, size, text[first, first+count) at baseline origin rect.position, color
    Shader,      ///< rect painted by material
    View3D,      ///< scene3d drawn into rect at the rect's device size, color as modulate
    ClipPush,    ///< clip to rect (axis-aligned after the transform) until the matching ClipPop
    ClipPop,
};

struct DrawCmd {
    DrawKind kind = DrawKind::Rect;
    bool filled = true;
    bool closed = false;
    bool tile = false;
    bool lit = true;             ///< takes the layer's lights (in a lit layer)
    Transform2D xf;              ///< item-to-layer transform at record time
    Color color;                 ///< already multiplied by the item's inherited modulate
    Rect2 rect;
    Rect2 uv{0, 0, 1, 1};
    float width = 1, radius = 0, size = 0;
    std::uint32_t first = 0, count = 0;  ///< into points/colors or text
    std::uint32_t index = 0;             ///< into styles
    const Texture* texture = nullptr;
    const Texture* normal_map = nullptr; ///< for lit sprites
    const Font* font = nullptr;
    const ShaderMaterial* material = nullptr;
    const Scene3D* scene3d = nullptr;
};

class Canvas {
public:
    // --- state, set by the recorder per item ---------------------------------
    void set_transform(const Transform2D& xf) { xf_ = xf; }
    const Transform2D& transform() const { return xf_; }
    void set_modulate(Color c) { modulate_ = c; }
    Color modulate() const { return modulate_; }
    void set_lit(bool lit) { lit_ = lit; }
    /// Extra transform on top of the item's, for the commands that follow (pop restores).
    void push_transform(const Transform2D& local);
    void pop_transform();

    // --- primitives ------------------------------------------------------------
    void draw_rect(Rect2 r, Color c, bool filled = true, float width = 1.0f);
    void draw_panel(Rect2 r, const PanelStyle& style);
    void draw_circle(Vec2 center, float radius, Color c, bool filled = true, float width = 1.0f);
    void draw_line(Vec2 a, Vec2 b, Color c, float width = 1.0f);
    void draw_polyline(std::span<const Vec2> pts, Color c, float width = 1.0f, bool closed = false);
    void draw_polygon(std::span<const Vec2> pts, Color c);
    /// A polygon with one colour per point (blended across the faces).
    void draw_polygon(std::span<const Vec2> pts, std::span<const Color> colors);
    /// An ellipse approximated by `points` vertices.
    void draw_ellipse(Vec2 center, Vec2 radii, Color c, int points = 24);
    void draw_texture(const Texture& t, Rect2 dst, Color modulate = Color::white(),
                      Rect2 uv = {0, 0, 1, 1}, const Texture* normal_map = nullptr);
    /// The texture repeated at its own pixel size over dst.
    void draw_texture_tiled(const Texture& t, Rect2 dst, Color modulate = Color::white());
    /// Text with its baseline starting at `baseline`.
    void draw_text(const Font& f, Vec2 baseline, std::string_view utf8, float size, Color c);
    void draw_shader_rect(const ShaderMaterial& m, Rect2 r, Color c = Color::white());
    /// A 3D scene rendered into r (the scene must live until the frame is drawn).
    void draw_view3d(const Scene3D& scene, Rect2 r, Color modulate = Color::white());
    void push_clip(Rect2 r);
    void pop_clip();

    // --- recorded frame -----------------------------------------------------------
    void clear();
    const std::vector<DrawCmd>& commands() const { return cmds_; }
    std::span<const Vec2> points(const DrawCmd& c) const { return {points_.data() + c.first, c.count}; }
    /// Per-point colours of a Polygon (empty when it has one colour).
    std::span<const Color> colors(const DrawCmd& c) const;
    std::string_view text(const DrawCmd& c) const { return {text_.data() + c.first, c.count}; }
    const PanelStyle& style(const DrawCmd& c) const { return styles_[c.index]; }
    std::size_t size() const { return cmds_.size(); }

private:
    DrawCmd& push(DrawKind k, Color c);
    std::uint32_t add_points(std::span<const Vec2> pts);

    Transform2D xf_;
    std::vector<Transform2D> xf_stack_;
    Color modulate_ = Color::white();
    bool lit_ = true;
    std::vector<DrawCmd> cmds_;
    std::vector<Vec2> points_;
    std::vector<Color> colors_;  // parallel to points_ when a polygon has per-point colours
    std::string text_;
    std::vector<PanelStyle> styles_;
};

}  // namespace plat
