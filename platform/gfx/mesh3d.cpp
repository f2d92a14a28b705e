/*
 * Builds box, sphere, cylinder and torus meshes as vertex and index lists. The sphere and torus
 * lay their vertices out as a grid and share one routine that joins the rows, while the box and
 * cylinder write their own indices. Vertices are shared where the surface is smooth and repeated
 * where neighbouring faces need different normals. Angles start at +z and turn towards +x, and the
 * winding choices depend on that direction.
 */
#include "platform/gfx/mesh3d.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/math.hpp"

namespace plat {

namespace {

using glm::vec3;

// Rows of vertices laid out as a grid (`cols` + 1 per row, the seam repeated), joined by
// quads; `flip` picks the winding that faces out for the grid's orientation.
void grid_indices(Mesh3D& m, std::uint32_t base, int cols, int rows, bool flip) {
    // The repeated seam column means i + 1 never has to wrap. With cols = 3 the stride is 4, so
    // the quad at j = 1, i = 2 has a = 6, b = 7, d = 10, c = 11.
    const auto stride = std::uint32_t(cols + 1);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const std::uint32_t a = base + std::uint32_t(j) * stride + std::uint32_t(i), b = a + 1, d = a + stride,
                                c = d + 1;
            if (flip) m.indices.insert(m.indices.end(), {a, d, c, a, c, b});
            else m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
        }
}

float angle(int i, int n) { return float(TAU * double(i) / double(n)); }

}  // namespace

Mesh3DRef Mesh3D::box(vec3 size) {
    auto m = std::make_shared<Mesh3D>();
    const vec3 h = size * 0.5f;
    // Per face: the outward normal and two axes with u × v = normal, so the corners
    // -u-v, +u-v, +u+v, -u+v run counter-clockwise seen from outside.
    struct Face { vec3 n, u, v; };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Face& f : faces) {
        // Each face gets its own four corners, since a shared corner could hold only one flat
        // normal: 24 vertices in all.
        const auto base = std::uint32_t(m->vertices.size());
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        // The sum is ±1 on each axis before scaling. For size (2, 4, 6) the first corner of the +x
        // face is (1, -1, -1) * (1, 2, 3) = (1, -2, -3).
        for (int k = 0; k < 4; ++k) m->vertices.push_back({(f.n + f.u * su[k] + f.v * sv[k]) * h, f.n});
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

Mesh3DRef Mesh3D::sphere(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    auto m = std::make_shared<Mesh3D>();
    const float half = height * 0.5f;
    // The gradient of the ellipsoid's equation is its normal.
    const vec3 inv2{radius > 0 ? 1 / (radius * radius) : 0, half > 0 ? 1 / (half * half) : 0,
                    radius > 0 ? 1 / (radius * radius) : 0};
    for (int j = 0; j <= rings; ++j) {
        const float phi = float(PI * double(j) / double(rings));  // 0 at the top
        for (int i = 0; i <= segments; ++i) {
            const float th = angle(i, segments);
            const vec3 p{radius * std::sin(th) * std::sin(phi), half * std::cos(phi), radius * std::cos(th) * std::sin(phi)};
            vec3 n = p * inv2;
            const float len = glm::length(n);
            // A zero radius or height zeroes its inv2 term, so the gradient can vanish, as on the
            // top row of a flat disc. Dividing by that length would give NaN, so the normal points
            // straight up or down instead.
            n = len > 0 ? n / len : vec3(0, j == 0 ? 1 : -1, 0);
            m->vertices.push_back({p, n});
        }
    }
    // Rows run from the top down here, hence the flipped winding.
    grid_indices(*m, 0, segments, rings, true);
    return m;
}

Mesh3DRef Mesh3D::cylinder(float top_radius, float bottom_radius, float height, int sides) {
    sides = std::max(sides, 3);
    auto m = std::make_shared<Mesh3D>();
    const float half = height * 0.5f;
    // Side: two rows (top, bottom); the normal leans with the slope.
    for (int row = 0; row < 2; ++row) {
        const float r = row == 0 ? top_radius : bottom_radius, y = row == 0 ? half : -half;
        const bool apex = r == 0;
        for (int i = 0; i <= sides; ++i) {
            // A point's normal is the one halfway across its face, so a cone's tip shades smoothly.
            const float th = apex ? float(TAU * (i + 0.5) / sides) : angle(i, sides);
            // Perpendicular to the slope: with top 0, bottom 1 and height 2 the normal is (2, 1)
            // outward and up, the side runs (1, -2), and their dot product is 0.
            const vec3 n = glm::normalize(vec3(std::sin(th) * height, bottom_radius - top_radius, std::cos(th) * height));
            m->vertices.push_back({{r * std::sin(th), y, r * std::cos(th)}, n});
        }
    }
    const auto stride = std::uint32_t(sides + 1);
    for (std::uint32_t i = 0; i < std::uint32_t(sides); ++i) {
        const std::uint32_t a = i, b = i + 1, d = i + stride, c = d + 1;
        // This triangle has its edge on the bottom row, the next one on the top row. Where a
        // radius is 0 that edge shrinks to a point, so the triangle is left out.
        if (bottom_radius > 0) m->indices.insert(m->indices.end(), {a, d, c});
        if (top_radius > 0) m->indices.insert(m->indices.end(), {a, c, b});
    }
    // Caps, flat.
    for (int cap = 0; cap < 2; ++cap) {
        const float r = cap == 0 ? top_radius : bottom_radius, y = cap == 0 ? half : -half;
        if (r <= 0) continue;
        const vec3 n{0, cap == 0 ? 1.0f : -1.0f, 0};
        const auto centre = std::uint32_t(m->vertices.size());
        // Caps repeat the rim points because the side's copies carry sloped normals.
        m->vertices.push_back({{0, y, 0}, n});
        for (int i = 0; i < sides; ++i) {
            const float th = angle(i, sides);
            m->vertices.push_back({{r * std::sin(th), y, r * std::cos(th)}, n});
        }
        for (std::uint32_t i = 0; i < std::uint32_t(sides); ++i) {
            // The modulo closes the fan: with 3 sides, i = 2 joins centre + 3 back to centre + 1.
            const std::uint32_t p = centre + 1 + i, q = centre + 1 + (i + 1) % std::uint32_t(sides);
            // Growing angles run counter-clockwise seen from above but clockwise from below, so
            // the bottom cap swaps p and q.
            if (cap == 0) m->indices.insert(m->indices.end(), {centre, p, q});
            else m->indices.insert(m->indices.end(), {centre, q, p});
        }
    }
    return m;
}

Mesh3DRef Mesh3D::torus(float inner_radius, float outer_radius, int rings, int sides) {
    rings = std::max(rings, 3);
    sides = std::max(sides, 3);
    auto m = std::make_shared<Mesh3D>();
    const float big = (inner_radius + outer_radius) * 0.5f, tube = (outer_radius - inner_radius) * 0.5f;
    // Rows go round the tube, columns round the axis.
    for (int j = 0; j <= sides; ++j) {
        const float phi = angle(j, sides);
        for (int i = 0; i <= rings; ++i) {
            const float th = angle(i, rings);
            const vec3 n{std::cos(phi) * std::sin(th), std::sin(phi), std::cos(phi) * std::cos(th)};
            // Runs from outer_radius at phi = 0 to inner_radius half a turn on: for 1 and 2, big =
            // 1.5 and tube = 0.5.
            const float r = big + tube * std::cos(phi);
            m->vertices.push_back({{r * std::sin(th), tube * std::sin(phi), r * std::cos(th)}, n});
        }
    }
    // Rows climb on the outer side, opposite to the sphere's, so the winding is not flipped.
    grid_indices(*m, 0, rings, sides, false);
    return m;
}

}  // namespace plat
