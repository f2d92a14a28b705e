#pragma once
// Tessellation of canvas primitives into triangles, on the CPU. The GL backend
// streams the result; tests check the geometry without a GL context.
//
// Everything is generated in the item's own coordinates and transformed into
// frame coordinates as vertices are added. `device_scale` (device pixels per
// item unit) chooses segment counts and the one-device-pixel anti-aliasing
// feather that soft-edges circles, polygons, lines and rounded panels.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/gfx/canvas.hpp"

namespace plat {

struct Vertex {
    Vec2 pos;
    Vec2 uv;
    Color color;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    void clear() { vertices.clear(); indices.clear(); }
};

/// Ear-clipping triangulation of a simple polygon (either winding, concave allowed).
/// Appends index triples into `pts` to `out`; false when the outline is degenerate
/// (fewer than three distinct points) or not simple (a fan is appended then).
bool triangulate(std::span<const Vec2> pts, std::vector<std::uint32_t>& out);

/// Area of the triangle a, b, c inside `clip` (either winding): the pixels a draw of it
/// writes, in the units of its points.
float clipped_area(Vec2 a, Vec2 b, Vec2 c, const Rect2& clip);

/// Where an image has any coverage: the smallest octagon (support values along x, -x, y,
/// -y, x+y, -x-y, x-y, -x+y, in texels) holding every texel whose alpha is above 0, grown
/// by a texel so that filtering at its edge reads nothing outside. A 1-channel image is
/// coverage when `coverage` is set (else opaque grey). Empty when nothing is covered.
struct CoverageHull {
    std::array<float, 8> support{};
    bool empty = true;
};
CoverageHull coverage_hull(const Image& img, bool coverage);

/// The part of a texture region `uv` (normalised texture coordinates, either direction)
/// that lies inside the hull of a `size`-texel image, as a convex outline in normalised
/// texture coordinates (at most 12 points; none when nothing of it is covered).
int clip_to_hull(Rect2 uv, Vec2 size, const CoverageHull& hull, std::array<Vec2, 12>& out);

class Tessellator {
public:
    explicit Tessellator(Mesh& out) : out_(out) {}

    /// Item-to-frame transform for the vertices that follow, and device pixels per frame unit.
    void set_transform(const Transform2D& xf, float frame_scale);
    /// Texture coordinate given to untextured primitives.
    void set_solid_uv(Vec2 uv) { solid_uv_ = uv; }
    /// Whether circles, polygons, lines and panels get the soft anti-aliasing edge (on by default).
    void set_feather(bool on) { feather_on_ = on; }

    void rect(Rect2 r, Color c);
    void rect_outline(Rect2 r, Color c, float width);
    void panel(Rect2 r, const PanelStyle& s);
    void circle(Vec2 center, float radius, Color c);
    void circle_outline(Vec2 center, float radius, Color c, float width);
    void line(Vec2 a, Vec2 b, Color c, float width);
    void polyline(std::span<const Vec2> pts, Color c, float width, bool closed);
    void polygon(std::span<const Vec2> pts, Color c);
    void polygon(std::span<const Vec2> pts, std::span<const Color> colors);
    /// A textured quad; `uv` in normalised texture coordinates.
    void quad(Rect2 dst, Rect2 uv, Color c);
    /// Part of that quad: the convex outline `uv_points` (texture coordinates inside `uv`),
    /// placed where the quad would draw it.
    void quad_part(Rect2 dst, Rect2 uv, std::span<const Vec2> uv_points, Color c);

    /// Segments for a full circle of this radius (item units) at the current scale.
    int circle_segments(float radius) const;
    /// Item units per device pixel at the current scale.
    float pixel() const { return pixel_; }

private:
    std::uint32_t add(Vec2 p, Color c) { return add_uv(p, solid_uv_, c); }
    std::uint32_t add_uv(Vec2 p, Vec2 uv, Color c);
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void quad_idx(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    /// Fills a convex contour (fan) and feathers its outside edge.
    void fill_convex(std::span<const Vec2> contour, Color c, bool feather);
    /// Strip between two contours of equal length (outer[i] pairs with inner[i]), closed.
    void ring(std::span<const Vec2> outer, Color co, std::span<const Vec2> inner, Color ci);
    /// A soft edge from `contour` outward by `width`, from colour c to c at alpha 0.
    void feather_ring(std::span<const Vec2> contour, std::span<const Color> colors, float width);
    void rounded_contour(Rect2 r, const float radii[4][2], int segs[4], std::vector<Vec2>& out) const;

    Mesh& out_;
    Transform2D xf_;
    float pixel_ = 1;
    bool feather_on_ = true;
    Vec2 solid_uv_{0.5f, 0.5f};
    std::vector<Vec2> scratch_a_, scratch_b_, scratch_c_;
    std::vector<Color> scratch_colors_;
    std::vector<std::uint32_t> scratch_idx_;
};

}  // namespace plat
