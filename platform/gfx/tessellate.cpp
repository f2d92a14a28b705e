/*
 * Turns canvas shapes into indexed triangles appended to a caller's mesh, and finds and cuts out
 * the covered part of an image so that a textured quad can be trimmed to it. set_transform has to
 * run before the shapes it applies to, because it fixes both the matrix used on each stored vertex
 * and the size of a device pixel, from which segment counts and feather widths follow. Shapes
 * build contours in item coordinates, often in the shared scratch vectors, and hand them to the
 * fill, ring and feather helpers, which touch no scratch storage. The hull from coverage_hull goes
 * to clip_to_hull, whose outline has the form quad_part takes.
 */
#include "platform/gfx/tessellate.hpp"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
// The order is shared: support[k] in a hull is the limit along HULL_DIRS[k], for the writer and
// the reader alike. The diagonals are not unit length, which is harmless while both sides use the
// same dot product.
constexpr Vec2 HULL_DIRS[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
}

CoverageHull coverage_hull(const Image& img, bool coverage) {
    CoverageHull h;
    // Lower than any real corner, so the first covered row replaces it. The values mean nothing
    // while empty is still true.
    h.support.fill(-1e30f);
    // Index of the channel that decides coverage, or -1 when the image has none and each row
    // counts as covered from end to end.
    const int alpha = img.channels == 4 ? 3 : img.channels == 2 ? 1 : img.channels == 1 && coverage ? 0 : -1;
    for (int y = 0; y < img.height; ++y) {
        int first = -1, last = -1;  // the row's covered span
        if (alpha < 0) {
            first = 0;
            last = img.width - 1;
        } else {
            const std::uint8_t* row = img.pixels.data() + std::size_t(y) * img.width * img.channels;
            for (int x = 0; x < img.width; ++x)
                if (row[x * img.channels + alpha] > 0) {
                    if (first < 0) first = x;
                    last = x;
                }
        }
        // An opaque image of zero width gets the span 0 to -1, which passes the first test, so the
        // width is checked as well.
        if (first < 0 || img.width <= 0) continue;
        h.empty = false;
        // The span's outer corners, with the texel of margin.
        const float x0 = float(first) - 1, x1 = float(last) + 2, y0 = float(y) - 1, y1 = float(y) + 2;
        // Texel n spans n to n + 1, so a span of texels 2 to 4 in row 3 gives x from 1 to 6 and y
        // from 2 to 5, raising support[0] to at least 6 and support[4] to at least 11. The four
        // corners are enough, since a dot product peaks at a corner of a box.
        for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y1}})
            for (int k = 0; k < 8; ++k) h.support[k] = std::max(h.support[k], HULL_DIRS[k].dot(p));
    }
    return h;
}

int clip_to_hull(Rect2 uv, Vec2 size, const CoverageHull& hull, std::array<Vec2, 12>& out) {
    if (hull.empty) return 0;
    // In texels, clipped by each of the eight half-planes.
    std::array<Vec2, 12> a{}, b{};
    const Vec2 p0{uv.left() * size.x, uv.top() * size.y}, p1{uv.right() * size.x, uv.bottom() * size.y};
    a[0] = p0;
    a[1] = {p1.x, p0.y};
    a[2] = p1;
    a[3] = {p0.x, p1.y};
    int n = 4;
    // Cutting a convex outline with one half-plane adds at most one corner, so four corners and
    // eight cuts give the 12 that the arrays hold. The tests do not depend on winding, so a
    // mirrored uv works too.
    for (int k = 0; k < 8 && n > 0; ++k) {
        const Vec2 d = HULL_DIRS[k];
        const float s = hull.support[k];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const Vec2 p = a[i], q = a[(i + 1) % n];
            const float dp = d.dot(p) - s, dq = d.dot(q) - s;
            if (dp <= 0) b[m++] = p;
            // The ends lie on different sides here, so dp - dq cannot be zero. With dp = -1 and dq
            // = 3 the cut falls a quarter of the way from p to q.
            if ((dp <= 0) != (dq <= 0) && m < 12) b[m++] = p + (q - p) * (dp / (dp - dq));
        }
        n = m;
        a = b;
    }
    for (int i = 0; i < n; ++i) out[i] = {a[i].x / size.x, a[i].y / size.y};
    // One or two remaining points mean the region only touches the hull, which counts as nothing
    // covered.
    return n >= 3 ? n : 0;
}

float clipped_area(Vec2 a, Vec2 b, Vec2 c, const Rect2& clip) {
    const float x0 = clip.left(), x1 = clip.right(), y0 = clip.top(), y1 = clip.bottom();
    // Shoelace sum; the absolute value makes the result the same for either winding.
    auto area = [](const Vec2* p, int n) {
        float s = 0;
        for (int i = 0; i < n; ++i) s += p[i].cross(p[(i + 1) % n]);
        return std::fabs(s) * 0.5f;
    };
    Vec2 in[9] = {a, b, c}, out[9];
    // A triangle wholly inside the rectangle needs no clipping.
    if (std::min({a.x, b.x, c.x}) >= x0 && std::max({a.x, b.x, c.x}) <= x1 && std::min({a.y, b.y, c.y}) >= y0 &&
        std::max({a.y, b.y, c.y}) <= y1)
        return area(in, 3);
    // Sutherland-Hodgman against the four edges; a triangle clipped by a rectangle keeps
    // at most seven corners.
    int n = 3;
    // Each call reads the polygon from in and n and leaves the clipped one there for the next
    // call, so the four cuts chain.
    auto clip_edge = [&](auto inside, auto cut) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const Vec2 p = in[i], q = in[(i + 1) % n];
            const bool pi = inside(p), qi = inside(q);
            if (pi) out[m++] = p;
            if (pi != qi) out[m++] = cut(p, q);
        }
        n = m;
        std::copy(out, out + m, in);
    };
    // Called only for ends on opposite sides of the edge, so the divisor is not zero. The fixed
    // coordinate is set to the edge itself instead of being interpolated, so rounding cannot push
    // it outside.
    auto at_x = [](Vec2 p, Vec2 q, float x) { return Vec2{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
    auto at_y = [](Vec2 p, Vec2 q, float y) { return Vec2{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
    clip_edge([&](Vec2 p) { return p.x >= x0; }, [&](Vec2 p, Vec2 q) { return at_x(p, q, x0); });
    clip_edge([&](Vec2 p) { return p.x <= x1; }, [&](Vec2 p, Vec2 q) { return at_x(p, q, x1); });
    clip_edge([&](Vec2 p) { return p.y >= y0; }, [&](Vec2 p, Vec2 q) { return at_y(p, q, y0); });
    clip_edge([&](Vec2 p) { return p.y <= y1; }, [&](Vec2 p, Vec2 q) { return at_y(p, q, y1); });
    // The triangle (0,0), (4,0), (0,4) has area 8; clipped to the square from 0 to 2 it becomes
    // that whole square, and the result is 4.
    return n >= 3 ? area(in, n) : 0.0f;
}

namespace {

// The sign gives the winding, which feather_ring needs to tell outside from inside. With y down, a
// contour running clockwise on screen is positive.
float signed_area(std::span<const Vec2> p) {
    double a = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) a += double(p[i].cross(p[(i + 1) % n]));
    return float(a * 0.5);
}

// A quarter turn: (1, 0) becomes (0, 1). This fixes which side polyline calls +normal.
Vec2 perp(Vec2 d) { return {-d.y, d.x}; }

// Whether q lies inside or on the triangle abc of winding `sign` (+1 or -1).
bool in_triangle(Vec2 a, Vec2 b, Vec2 c, Vec2 q, float sign) {
    // A point equal to a corner does not count, so an outline that touches itself at a shared
    // point can still give up ears there.
    if (q == a || q == b || q == c) return false;
    return (b - a).cross(q - a) * sign >= 0 && (c - b).cross(q - b) * sign >= 0 && (a - c).cross(q - c) * sign >= 0;
}

}  // namespace

// Works on v, a shrinking ring of indices into pts, so the triples it writes refer to the caller's
// points even after repeats are skipped. Convex outlines become a fan; others lose one corner per
// pass until three are left.
bool triangulate(std::span<const Vec2> pts, std::vector<std::uint32_t>& out) {
    std::vector<std::uint32_t> v;
    v.reserve(pts.size());
    for (std::uint32_t i = 0; i < pts.size(); ++i)
        if (v.empty() || !(pts[v.back()] == pts[i])) v.push_back(i);
    while (v.size() > 1 && pts[v.front()] == pts[v.back()]) v.pop_back();
    // This return and the next leave out untouched; polygon recognises an undrawable outline by
    // its empty index list.
    if (v.size() < 3) return false;
    double area = 0;
    for (std::size_t i = 0; i < v.size(); ++i) area += double(pts[v[i]].cross(pts[v[(i + 1) % v.size()]]));
    if (std::fabs(area) < 1e-9) return false;
    // Multiplying the cross products by this lets the same tests serve both windings.
    const float sign = area > 0 ? 1.f : -1.f;

    // Convex outlines (the common case: circles, rects, mounds) are a fan.
    bool convex = true;
    // Only a turn against the winding rules out the fan; a straight run of points gives zero and
    // passes.
    for (std::size_t i = 0, m = v.size(); i < m && convex; ++i) {
        Vec2 a = pts[v[i]], b = pts[v[(i + 1) % m]], c = pts[v[(i + 2) % m]];
        if ((b - a).cross(c - b) * sign < 0) convex = false;
    }
    if (convex) {
        // Five corners 0 to 4 give (0,1,2), (0,2,3) and (0,3,4).
        for (std::size_t i = 1; i + 1 < v.size(); ++i) out.insert(out.end(), {v[0], v[i], v[i + 1]});
        return true;
    }

    bool simple = true;
    // Where the next scan begins. After an erase, slot i holds the following corner, so the search
    // carries on round the ring instead of going back to the first point.
    std::size_t start = 0;
    while (v.size() > 3) {
        const std::size_t m = v.size();
        bool clipped = false;
        for (std::size_t k = 0; k < m && !clipped; ++k) {
            std::size_t i = (start + k) % m;
            std::uint32_t ip = v[(i + m - 1) % m], ic = v[i], in = v[(i + 1) % m];
            Vec2 a = pts[ip], b = pts[ic], c = pts[in];
            float turn = (b - a).cross(c - b) * sign;
            // Zero also covers a path that doubles straight back; in both cases the dropped
            // triangle has no area.
            if (std::fabs(turn) <= 1e-12f) {  // collinear: drop the middle point, no triangle
                v.erase(v.begin() + std::ptrdiff_t(i));
                clipped = true;
                start = i;
                break;
            }
            if (turn < 0) continue;  // reflex
            bool ear = true;
            // A corner can be cut only if no other remaining point lies in its triangle, otherwise
            // the cut would cross the outline. Corners already removed need no test.
            for (std::size_t j = 0; j < m && ear; ++j) {
                std::uint32_t q = v[j];
                if (q == ip || q == ic || q == in) continue;
                if (in_triangle(a, b, c, pts[q], sign)) ear = false;
            }
            if (!ear) continue;
            out.insert(out.end(), {ip, ic, in});
            v.erase(v.begin() + std::ptrdiff_t(i));
            clipped = true;
            start = i;
        }
        // Together with the branches above, this makes each pass remove exactly one corner, so the
        // ring always comes down to three.
        if (!clipped) {
            // Self-intersecting outline: cut a corner anyway so the loop always ends.
            simple = false;
            out.insert(out.end(), {v[m - 1], v[0], v[1]});
            v.erase(v.begin());
        }
    }
    if (v.size() == 3) out.insert(out.end(), {v[0], v[1], v[2]});
    return simple;
}

void Tessellator::set_transform(const Transform2D& xf, float frame_scale) {
    xf_ = xf;
    float s = frame_scale * xf.scale_factor();
    // Item units per device pixel: a frame scale of 2 and a transform scale of 3 give 1/6. A
    // collapsed transform gets a huge pixel instead of a division by zero.
    pixel_ = s > 1e-6f ? 1.0f / s : 1e6f;
}

// The transform is applied as the vertex is stored, so a later set_transform does not move it. The
// returned index counts from the start of the mesh, which lets many shapes share one.
std::uint32_t Tessellator::add_uv(Vec2 p, Vec2 uv, Color c) {
    auto i = static_cast<std::uint32_t>(out_.vertices.size());
    out_.vertices.push_back({xf_.apply(p), uv, c});
    return i;
}

void Tessellator::tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    out_.indices.insert(out_.indices.end(), {a, b, c});
}

// The corners must follow one another round the quad, since it is split along the a-c diagonal.
void Tessellator::quad_idx(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    out_.indices.insert(out_.indices.end(), {a, b, c, a, c, d});
}

int Tessellator::circle_segments(float radius) const {
    float r_dev = std::fabs(radius) / pixel_;
    constexpr float TOLERANCE = 0.3f;  // device pixels between the arc and its chords
    // Also keeps a zero radius out of the division below, and the argument of acos above 0.5.
    if (r_dev <= TOLERANCE * 2) return 8;
    // A chord spanning twice the angle t strays r(1 - cos t) from its arc; solving for the
    // tolerance gives t, and a circle holds PI / t such chords. For 30 device pixels, acos(0.99)
    // is about 0.1415, giving 22.2 and so 23 segments.
    int n = int(std::ceil(PI / std::acos(1.0 - TOLERANCE / r_dev)));
    // Beyond a radius of roughly 1,550 device pixels the cap of 160 takes over and the gap grows
    // past the tolerance.
    return clamp(n, 8, 160);
}

void Tessellator::rect(Rect2 r, Color c) {
    std::uint32_t a = add(r.position, c), b = add({r.right(), r.top()}, c), d = add({r.right(), r.bottom()}, c),
                  e = add({r.left(), r.bottom()}, c);
    quad_idx(a, b, d, e);
}

void Tessellator::rect_outline(Rect2 r, Color c, float w) {
    if (w <= 0) return;
    // Strips this thick would meet or overlap, so the whole rect is filled once.
    if (w * 2 >= r.size.x || w * 2 >= r.size.y) return rect(r, c);
    rect({r.left(), r.top(), r.size.x, w}, c);
    rect({r.left(), r.bottom() - w, r.size.x, w}, c);
    // The side strips fit between the top and bottom ones, so corners are not blended twice in a
    // translucent colour. A 10 by 10 rect with w = 2 gets sides 2 by 6.
    rect({r.left(), r.top() + w, w, r.size.y - 2 * w}, c);
    rect({r.right() - w, r.top() + w, w, r.size.y - 2 * w}, c);
}

void Tessellator::quad_part(Rect2 dst, Rect2 uv, std::span<const Vec2> uv_points, Color c) {
    if (uv_points.size() < 3) return;
    const auto base = static_cast<std::uint32_t>(out_.vertices.size());
    for (Vec2 t : uv_points) {
        // The point's fraction across uv becomes the same fraction across dst: 0.75 in a region
        // from 0.5 to 1 lands in the middle. A mirrored uv with negative size works, but neither
        // size may be zero.
        const Vec2 f{(t.x - uv.position.x) / uv.size.x, (t.y - uv.position.y) / uv.size.y};
        add_uv(dst.position + Vec2{f.x * dst.size.x, f.y * dst.size.y}, t, c);
    }
    // A fan from the first point, so the outline has to be convex.
    for (std::uint32_t i = 1; i + 1 < uv_points.size(); ++i) tri(base, base + i, base + i + 1);
}

void Tessellator::quad(Rect2 dst, Rect2 uv, Color c) {
    std::uint32_t a = add_uv(dst.position, uv.position, c);
    std::uint32_t b = add_uv({dst.right(), dst.top()}, {uv.right(), uv.top()}, c);
    std::uint32_t d = add_uv(dst.end(), uv.end(), c);
    std::uint32_t e = add_uv({dst.left(), dst.bottom()}, {uv.left(), uv.bottom()}, c);
    quad_idx(a, b, d, e);
}

// Soft edge outward from vertices base..base+n (already added along `contour`).
void Tessellator::feather_ring(std::span<const Vec2> contour, std::span<const Color> colors, float width) {
    const std::size_t n = contour.size();
    if (n < 3 || width == 0) return;
    // Makes the edge normals below point outward for either winding. On the top edge of a
    // clockwise square, (1, 0) gives (0, -1), which is up on screen.
    const float orient = signed_area(contour) >= 0 ? 1.f : -1.f;
    // The ring stores its own vertices: even offsets lie on the contour, odd ones on the faded
    // edge.
    const auto base = static_cast<std::uint32_t>(out_.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 p = contour[i];
        Vec2 e0 = (p - contour[(i + n - 1) % n]).normalized(), e1 = (contour[(i + 1) % n] - p).normalized();
        Vec2 n0 = Vec2{e0.y, -e0.x} * orient, n1 = Vec2{e1.y, -e1.x} * orient;
        Vec2 m = (n0 + n1).normalized();
        float cosh = m.dot(n1);
        // cosh is the cosine of half the turn, so dividing by it keeps the faded edge a full width
        // from both sides: a right angle moves its corner by 1.41 widths. From a 120 degree turn
        // on, the offset stays at two widths so that sharp tips do not shoot out.
        Vec2 off = cosh > 0.5f ? m * (width / cosh) : m * (width * 2);
        // One colour serves the whole contour; otherwise there must be one for each point.
        Color c = colors[colors.size() == 1 ? 0 : i];
        add(p, c);
        add(p + off, c.with_alpha(0));
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t j = (i + 1) % std::uint32_t(n);
        quad_idx(base + 2 * i, base + 2 * i + 1, base + 2 * j + 1, base + 2 * j);
    }
}

void Tessellator::fill_convex(std::span<const Vec2> contour, Color c, bool feather) {
    const std::size_t n = contour.size();
    if (n < 3) return;
    const auto base = static_cast<std::uint32_t>(out_.vertices.size());
    for (Vec2 p : contour) add(p, c);
    for (std::uint32_t i = 1; i + 1 < n; ++i) tri(base, base + i, base + i + 1);
    // The fill already reaches the contour and the feather lies beyond it, so the shape grows by
    // about a device pixel on each side.
    if (feather && feather_on_) feather_ring(contour, std::span<const Color>(&c, 1), pixel_);
}

void Tessellator::ring(std::span<const Vec2> outer, Color co, std::span<const Vec2> inner, Color ci) {
    const std::size_t n = outer.size();
    // Points pair up by index, so contours of different lengths draw nothing.
    if (n < 2 || inner.size() != n) return;
    const auto base = static_cast<std::uint32_t>(out_.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        add(outer[i], co);
        add(inner[i], ci);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t j = (i + 1) % std::uint32_t(n);
        quad_idx(base + 2 * i, base + 2 * j, base + 2 * j + 1, base + 2 * i + 1);
    }
}

void Tessellator::circle(Vec2 center, float radius, Color c) {
    if (radius <= 0) return;
    const int n = circle_segments(radius);
    auto& pts = scratch_a_;
    pts.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        double a = TAU * i / n;
        pts[std::size_t(i)] = {center.x + radius * float(std::cos(a)), center.y + radius * float(std::sin(a))};
    }
    fill_convex(pts, c, true);
}

// Half-widths of a stroke's solid core and of its feathered outside, and the alpha
// scale of strokes thinner than a device pixel.
static void stroke_widths(float width, float px, bool feather, float& core, float& outer, float& alpha) {
    float hw = std::fabs(width) * 0.5f;
    alpha = 1;
    // With core and outer equal, the fading bands have no width, and callers can emit the same
    // four-vertex layout either way.
    if (!feather) { core = outer = hw; return; }
    // A thinner stroke keeps one device pixel of overall width and fades instead: with px = 1, a
    // width of 0.25 gives alpha 0.25, core 0 and outer 0.5.
    if (hw * 2 < px) {
        alpha = hw * 2 / px;
        core = 0;
        outer = px * 0.5f;
    } else {
        // The fade straddles the nominal edge: with px = 1, a width of 4 is solid to 1.5 and gone
        // at 2.5.
        core = hw - px * 0.5f;
        outer = hw + px * 0.5f;
    }
}

void Tessellator::circle_outline(Vec2 center, float radius, Color c, float width) {
    if (radius <= 0 || width <= 0) return;
    float core, outer, alpha;
    stroke_widths(width, pixel_, feather_on_, core, outer, alpha);
    c.a *= alpha;
    // Taken from the outermost radius, the one that needs the most segments.
    const int n = circle_segments(radius + outer);
    // From the outside in. The inner two stop at zero, since a stroke wider than the circle would
    // otherwise come out on the far side of the centre.
    const float radii[4] = {radius + outer, radius + core, std::max(0.f, radius - core), std::max(0.f, radius - outer)};
    const float alphas[4] = {0, 1, 1, 0};
    const auto base = static_cast<std::uint32_t>(out_.vertices.size());
    for (int i = 0; i < n; ++i) {
        double a = TAU * i / n;
        Vec2 d{float(std::cos(a)), float(std::sin(a))};
        for (int k = 0; k < 4; ++k) add(center + d * radii[k], c.with_alpha(c.a * alphas[k]));
    }
    for (std::uint32_t i = 0; i < std::uint32_t(n); ++i) {
        std::uint32_t j = (i + 1) % std::uint32_t(n);
        // Four vertices per angle make three bands: outer fade, solid, inner fade.
        for (std::uint32_t k = 0; k < 3; ++k) quad_idx(base + 4 * i + k, base + 4 * j + k, base + 4 * j + k + 1, base + 4 * i + k + 1);
    }
}

void Tessellator::line(Vec2 a, Vec2 b, Color c, float width) {
    Vec2 pts[2] = {a, b};
    polyline(pts, c, width, false);
}

// Places a cross-section at each point and joins neighbouring sections with three strips: fade,
// core, fade. Open strokes end flat at their end points, with no feather beyond them.
void Tessellator::polyline(std::span<const Vec2> in, Color c, float width, bool closed) {
    auto& pts = scratch_a_;
    // The input must not be a view of scratch_a_, which is emptied before the points are read.
    pts.clear();
    // Repeated points go, because a segment of zero length has no direction to take a normal from.
    for (Vec2 p : in)
        if (pts.empty() || !(pts.back() == p)) pts.push_back(p);
    if (closed && pts.size() > 2 && pts.front() == pts.back()) pts.pop_back();
    const std::size_t n = pts.size();
    if (n < 2 || width <= 0) return;
    // Closing two points would draw the same segment a second time.
    if (n == 2) closed = false;
    float core, outer, alpha;
    stroke_widths(width, pixel_, feather_on_, core, outer, alpha);
    c.a *= alpha;
    const Color clear = c.with_alpha(0);
    // Normal of the segment from point s to the next; the wrap gives the closing segment of a
    // closed stroke.
    auto normal = [&](std::size_t s) { return perp((pts[(s + 1) % n] - pts[s]).normalized()); };

    // A cross-section of four vertices: outer feather, core, core, outer feather.
    auto section = [&](Vec2 p, Vec2 off_dir, float scale) {
        auto i = static_cast<std::uint32_t>(out_.vertices.size());
        add(p - off_dir * (outer * scale), clear);
        add(p - off_dir * (core * scale), c);
        add(p + off_dir * (core * scale), c);
        add(p + off_dir * (outer * scale), clear);
        return i;
    };
    auto join_quads = [&](std::uint32_t s0, std::uint32_t s1) {
        for (std::uint32_t k = 0; k < 3; ++k) quad_idx(s0 + k, s1 + k, s1 + k + 1, s0 + k + 1);
    };

    std::uint32_t first_in = 0, prev_out = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool has_in = closed || i > 0, has_out = closed || i + 1 < n;
        Vec2 p = pts[i];
        std::uint32_t in_sec, out_sec;
        if (has_in && has_out) {
            Vec2 n_in = normal((i + n - 1) % n), n_out = normal(i % n);
            Vec2 m = (n_in + n_out).normalized();
            float cosh = m.dot(n_out);
            // Along the averaged normal the section has to stretch by 1 / cosh to keep the
            // stroke's width: 1.41 for a right angle. The limit caps the stretch at 2.5, reached
            // at a turn of about 133 degrees.
            if (cosh > 0.4f) {  // miter
                in_sec = out_sec = section(p, m, 1.0f / cosh);
            } else {            // bevel: two sections and a wedge on the outside of the turn
                in_sec = section(p, n_in, 1);
                out_sec = section(p, n_out, 1);
                Vec2 d_in = pts[i] - pts[(i + n - 1) % n], d_out = pts[(i + 1) % n] - pts[i];
                bool left = d_in.cross(d_out) > 0;  // turning toward +normal: the outside is -normal
                // Section vertices run from -normal to +normal: 1 and 2 bound the core, 0 and 3
                // the fade. These pick the core and fade vertices on the outside of the turn.
                std::uint32_t ci = left ? 1u : 2u, fo = left ? 0u : 3u;
                std::uint32_t centre = add(p, c);
                // The triangle closes the gap in the core, and the quad carries the fade round the
                // same corner.
                tri(centre, in_sec + ci, out_sec + ci);
                quad_idx(in_sec + ci, in_sec + fo, out_sec + fo, out_sec + ci);
            }
        } else {
            in_sec = out_sec = section(p, normal(has_out ? i : i - 1), 1);
        }
        if (i == 0) first_in = in_sec;
        else join_quads(prev_out, in_sec);
        // The next strip starts from this point's outgoing section, which differs from the
        // incoming one only at a bevel. first_in is kept so that a closed stroke can end on its
        // very first section.
        prev_out = out_sec;
    }
    if (closed) join_quads(prev_out, first_in);
}

void Tessellator::polygon(std::span<const Vec2> pts, Color c) {
    polygon(pts, std::span<const Color>(&c, 1));
}

void Tessellator::polygon(std::span<const Vec2> in, std::span<const Color> colors) {
    if (in.size() < 3 || colors.empty()) return;
    // Any other number of colours means that only the first is used.
    const bool per_point = colors.size() == in.size();
    auto& pts = scratch_b_;
    auto& cols = scratch_colors_;
    pts.clear();
    cols.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Points and colours are skipped together, so the two arrays stay parallel.
        if (!pts.empty() && pts.back() == in[i]) continue;
        pts.push_back(in[i]);
        cols.push_back(colors[per_point ? i : 0]);
    }
    // triangulate skips repeats by itself, but feather_ring needs distinct neighbours to get its
    // edge directions.
    while (pts.size() > 1 && pts.front() == pts.back()) { pts.pop_back(); cols.pop_back(); }
    if (pts.size() < 3) return;
    auto& idx = scratch_idx_;
    idx.clear();
    // The result is ignored on purpose of the empty check below: triangles from a self-crossing
    // outline are still drawn.
    triangulate(pts, idx);
    if (idx.empty()) return;
    const auto base = static_cast<std::uint32_t>(out_.vertices.size());
    for (std::size_t i = 0; i < pts.size(); ++i) add(pts[i], cols[i]);
    // triangulate counts from the start of pts, so its indices are shifted to where these vertices
    // begin in the mesh.
    for (std::uint32_t k : idx) out_.indices.push_back(base + k);
    if (feather_on_) feather_ring(pts, cols, pixel_);
}

// Corner k yields segs[k] + 1 points whatever the rectangle or radii, so contours built with the
// same segs pair up point by point in ring. The two radii per corner allow elliptical arcs.
void Tessellator::rounded_contour(Rect2 r, const float radii[4][2], int segs[4], std::vector<Vec2>& out) const {
    // Corners clockwise on screen (y down): top-left, top-right, bottom-right, bottom-left.
    const Vec2 corner[4] = {r.position, {r.right(), r.top()}, r.end(), {r.left(), r.bottom()}};
    const Vec2 toward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};  // from the corner to its arc's centre
    out.clear();
    for (int k = 0; k < 4; ++k) {
        Vec2 rad{radii[k][0], radii[k][1]};
        Vec2 c = corner[k] + toward[k] * rad;
        // Each arc starts a quarter turn after the last: the top-left one runs from its leftmost
        // point to its topmost.
        double a0 = PI + k * PI / 2;
        for (int s = 0; s <= segs[k]; ++s) {
            double a = segs[k] > 0 ? a0 + (PI / 2) * s / segs[k] : a0 + PI / 4;
            Vec2 d{float(std::cos(a)), float(std::sin(a))};
            if (segs[k] == 0) d = toward[k] * -1.0f;  // a sharp corner: exactly the corner point
            out.push_back(c + d * rad);
        }
    }
}

// Draws from back to front: shadow, then face, then border. The outline stays in scratch_a_
// throughout, so nothing called from here may overwrite that vector.
void Tessellator::panel(Rect2 r, const PanelStyle& s) {
    if (r.size.x <= 0 || r.size.y <= 0) return;
    const float w = r.size.x, h = r.size.y;
    float rad[4] = {std::max(0.f, s.radius_tl), std::max(0.f, s.radius_tr), std::max(0.f, s.radius_br),
                    std::max(0.f, s.radius_bl)};
    // Radii that do not fit their sides shrink together.
    float f = 1;
    auto fit = [&](float side, float a, float b) { if (a + b > side && a + b > 0) f = std::min(f, side / (a + b)); };
    fit(w, rad[0], rad[1]);
    fit(w, rad[3], rad[2]);
    fit(h, rad[0], rad[3]);
    fit(h, rad[1], rad[2]);
    // One factor for all four keeps their proportions: two radii of 80 on a side of 100 give
    // 0.625, so both become 50.
    for (float& x : rad) x *= f;
    float bl = std::max(0.f, s.border_left), bt = std::max(0.f, s.border_top), br = std::max(0.f, s.border_right),
          bb = std::max(0.f, s.border_bottom);
    // Opposite borders too wide for the panel share its width in proportion: 15 and 5 on a width
    // of 10 become 7.5 and 2.5, leaving no interior.
    if (bl + br > w) { float k = w / (bl + br); bl *= k; br *= k; }
    if (bt + bb > h) { float k = h / (bt + bb); bt *= k; bb *= k; }
    int segs[4];
    // Chosen once and used for each contour below, because ring needs equal point counts. A sharp
    // corner stays a single point, even in the shadow's grown outlines.
    for (int k = 0; k < 4; ++k) segs[k] = rad[k] > 0 ? std::max(2, circle_segments(rad[k]) / 4) : 0;

    auto& outer = scratch_a_;
    auto& inner = scratch_b_;
    auto& tmp = scratch_c_;
    const float oradii[4][2] = {{rad[0], rad[0]}, {rad[1], rad[1]}, {rad[2], rad[2]}, {rad[3], rad[3]}};
    rounded_contour(r, oradii, segs, outer);

    // Shadow: the outline moved by the offset, fading out over shadow_size.
    if (s.shadow.a > 0 && (s.shadow_size > 0 || !(s.shadow_offset == Vec2{}))) {
        constexpr int STEPS = 4;
        Rect2 sr{r.position + s.shadow_offset, r.size};
        rounded_contour(sr, oradii, segs, inner);
        // Only a hard shadow gets the feather; a soft one continues straight into the first ring.
        fill_convex(inner, s.shadow, s.shadow_size <= 0);
        for (int k = 1; k <= STEPS && s.shadow_size > 0; ++k) {
            float g = s.shadow_size * float(k) / STEPS;
            float t0 = float(k - 1) / STEPS, t1 = float(k) / STEPS;
            // Squared falloff: over the four steps the alpha factor goes 1, 0.5625, 0.25, 0.0625,
            // 0.
            float a0 = (1 - t0) * (1 - t0), a1 = (1 - t1) * (1 - t1);
            const float gr[4][2] = {{rad[0] + g, rad[0] + g}, {rad[1] + g, rad[1] + g}, {rad[2] + g, rad[2] + g},
                                    {rad[3] + g, rad[3] + g}};
            rounded_contour(sr.grown(g), gr, segs, tmp);
            ring(tmp, s.shadow.with_alpha(s.shadow.a * a1), inner, s.shadow.with_alpha(s.shadow.a * a0));
            // This step's outer contour becomes the next step's inner one, without copying points.
            std::swap(inner, tmp);
        }
    }

    const bool has_border = s.border.a > 0 && (bl > 0 || bt > 0 || br > 0 || bb > 0);
    if (has_border) {
        Rect2 ir{r.left() + bl, r.top() + bt, w - bl - br, h - bt - bb};
        // The inner corner loses the border's width on each axis: radius 10 with a left border of
        // 4 and a top border of 2 leaves 6 by 8.
        const float iradii[4][2] = {{std::max(0.f, rad[0] - bl), std::max(0.f, rad[0] - bt)},
                                    {std::max(0.f, rad[1] - br), std::max(0.f, rad[1] - bt)},
                                    {std::max(0.f, rad[2] - br), std::max(0.f, rad[2] - bb)},
                                    {std::max(0.f, rad[3] - bl), std::max(0.f, rad[3] - bb)}};
        rounded_contour(ir, iradii, segs, inner);
        // Not feathered, since the border begins exactly at this edge and a fade would spill under
        // it.
        if (s.draw_face && s.face.a > 0) fill_convex(inner, s.face, false);
        ring(outer, s.border, inner, s.border);
        if (feather_on_) feather_ring(outer, std::span<const Color>(&s.border, 1), pixel_);
    } else if (s.draw_face && s.face.a > 0) {
        fill_convex(outer, s.face, true);
    }
}

}  // namespace plat
