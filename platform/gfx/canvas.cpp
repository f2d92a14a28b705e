/*
 * Records drawing calls as a flat list of commands, each holding a snapshot of the transform,
 * modulate and lit flag current at the call. Variable-length data goes into shared side arrays
 * (points, colours, text, styles), and a command refers to it by offset, which stays valid when
 * the arrays reallocate. Drawing methods go through push, then fill in the fields their kind uses.
 * Textures, fonts, materials and scenes are kept as bare pointers, so they must outlive the
 * recorded frame.
 */
#include "platform/gfx/canvas.hpp"

namespace plat {

void Canvas::push_transform(const Transform2D& local) {
    xf_stack_.push_back(xf_);
    // local is applied to a point first and the current transform after it, so nested pushes
    // compose from the inside out.
    xf_ = xf_ * local;
}

void Canvas::pop_transform() {
    if (xf_stack_.empty()) return;
    xf_ = xf_stack_.back();
    xf_stack_.pop_back();
}

DrawCmd& Canvas::push(DrawKind k, Color c) {
    // The reference lasts only until the next push, which may reallocate cmds_; callers fill it in
    // at once.
    DrawCmd& cmd = cmds_.emplace_back();
    cmd.kind = k;
    cmd.xf = xf_;
    cmd.color = c * modulate_;
    cmd.lit = lit_;
    return cmd;
}

std::uint32_t Canvas::add_points(std::span<const Vec2> pts) {
    auto first = static_cast<std::uint32_t>(points_.size());
    points_.insert(points_.end(), pts.begin(), pts.end());
    return first;
}

void Canvas::draw_rect(Rect2 r, Color c, bool filled, float width) {
    DrawCmd& cmd = push(DrawKind::Rect, c);
    cmd.rect = r;
    cmd.filled = filled;
    cmd.width = width;
}

void Canvas::draw_panel(Rect2 r, const PanelStyle& style) {
    // White leaves modulate_ alone in cmd.color; the style is stored with its own colours
    // unmultiplied.
    DrawCmd& cmd = push(DrawKind::Panel, Color::white());
    cmd.rect = r;
    cmd.index = static_cast<std::uint32_t>(styles_.size());
    styles_.push_back(style);
}

void Canvas::draw_circle(Vec2 center, float radius, Color c, bool filled, float width) {
    DrawCmd& cmd = push(DrawKind::Circle, c);
    cmd.rect = {center, {0, 0}};
    cmd.radius = radius;
    cmd.filled = filled;
    cmd.width = width;
}

void Canvas::draw_line(Vec2 a, Vec2 b, Color c, float width) {
    Vec2 pts[2] = {a, b};
    std::uint32_t first = add_points(pts);
    DrawCmd& cmd = push(DrawKind::Line, c);
    cmd.first = first;
    cmd.count = 2;
    cmd.width = width;
}

void Canvas::draw_polyline(std::span<const Vec2> pts, Color c, float width, bool closed) {
    if (pts.size() < 2) return;
    std::uint32_t first = add_points(pts);
    DrawCmd& cmd = push(DrawKind::Polyline, c);
    cmd.first = first;
    cmd.count = static_cast<std::uint32_t>(pts.size());
    cmd.width = width;
    cmd.closed = closed;
}

void Canvas::draw_polygon(std::span<const Vec2> pts, Color c) {
    if (pts.size() < 3) return;
    std::uint32_t first = add_points(pts);
    DrawCmd& cmd = push(DrawKind::Polygon, c);
    cmd.first = first;
    cmd.count = static_cast<std::uint32_t>(pts.size());
    // The default index 0 would be a valid offset into colors_, so this value marks a polygon of
    // one colour.
    cmd.index = UINT32_MAX;
}

void Canvas::draw_polygon(std::span<const Vec2> pts, std::span<const Color> colors) {
    if (pts.size() < 3 || colors.size() != pts.size()) return;
    std::uint32_t first = add_points(pts);
    DrawCmd& cmd = push(DrawKind::Polygon, Color::white());
    cmd.first = first;
    cmd.count = static_cast<std::uint32_t>(pts.size());
    cmd.index = static_cast<std::uint32_t>(colors_.size());
    // push multiplies cmd.color alone, so the point colours take the modulate here.
    for (auto& c : colors) colors_.push_back(c * modulate_);
}

std::span<const Color> Canvas::colors(const DrawCmd& c) const {
    if (c.kind != DrawKind::Polygon || c.index == UINT32_MAX) return {};
    return {colors_.data() + c.index, c.count};
}

void Canvas::draw_ellipse(Vec2 center, Vec2 radii, Color c, int points) {
    if (points < 3) points = 3;
    Vec2 buf[64];
    std::vector<Vec2> big;
    Vec2* pts = buf;
    if (points > 64) { big.resize(std::size_t(points)); pts = big.data(); }
    for (int i = 0; i < points; ++i) {
        // i stays below points, so the first vertex is not repeated: 4 points give 0, 90, 180 and
        // 270 degrees.
        double a = TAU * i / points;
        pts[i] = {center.x + radii.x * float(std::cos(a)), center.y + radii.y * float(std::sin(a))};
    }
    draw_polygon(std::span<const Vec2>(pts, std::size_t(points)), c);
}

void Canvas::draw_texture(const Texture& t, Rect2 dst, Color modulate, Rect2 uv, const Texture* normal_map) {
    DrawCmd& cmd = push(DrawKind::Texture, modulate);
    cmd.texture = &t;
    cmd.normal_map = normal_map;
    cmd.rect = dst;
    cmd.uv = uv;
}

void Canvas::draw_texture_tiled(const Texture& t, Rect2 dst, Color modulate) {
    DrawCmd& cmd = push(DrawKind::Texture, modulate);
    cmd.texture = &t;
    cmd.rect = dst;
    cmd.tile = true;
    // The uv size counts repeats: a dst 96 wide over a texture 32 wide gives 3. A texture without
    // width or height gets 1 there, avoiding a division by zero.
    cmd.uv = {0, 0, t.width() > 0 ? dst.size.x / float(t.width()) : 1.f,
              t.height() > 0 ? dst.size.y / float(t.height()) : 1.f};
}

void Canvas::draw_text(const Font& f, Vec2 baseline, std::string_view utf8, float size, Color c) {
    if (utf8.empty()) return;
    DrawCmd& cmd = push(DrawKind::Text, c);
    cmd.font = &f;
    cmd.size = size;
    cmd.rect = {baseline, {0, 0}};
    cmd.first = static_cast<std::uint32_t>(text_.size());
    // Counted in bytes, not characters, to match the offset into text_.
    cmd.count = static_cast<std::uint32_t>(utf8.size());
    text_.append(utf8);
}

void Canvas::draw_shader_rect(const ShaderMaterial& m, Rect2 r, Color c) {
    DrawCmd& cmd = push(DrawKind::Shader, c);
    cmd.material = &m;
    cmd.rect = r;
}

void Canvas::draw_view3d(const Scene3D& scene, Rect2 r, Color modulate) {
    DrawCmd& cmd = push(DrawKind::View3D, modulate);
    cmd.scene3d = &scene;
    cmd.rect = r;
}

void Canvas::push_clip(Rect2 r) {
    DrawCmd& cmd = push(DrawKind::ClipPush, Color::white());
    cmd.rect = r;
}

void Canvas::pop_clip() { push(DrawKind::ClipPop, Color::white()); }

// Also resets transform, modulate and lit, and drops pushes left without a pop, so nothing carries
// over into the next frame.
void Canvas::clear() {
    cmds_.clear();
    points_.clear();
    colors_.clear();
    text_.clear();
    styles_.clear();
    xf_stack_.clear();
    xf_ = {};
    modulate_ = Color::white();
    lit_ = true;
}

}  // namespace plat
