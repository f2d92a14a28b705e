/*
 * Turns occluder outlines into a ring of nearest distances around a light. build_shadow_map()
 * resets the bins, moves each edge into light-relative coordinates and passes it to
 * rasterise_edge(), which casts a ray through each bin centre the edge may span and keeps the
 * smallest hit.
 */
#include "platform/gfx/shadow_map.hpp"

#include <cmath>
#include <vector>

namespace plat {

int shadow_bin(Vec2 dir, int bins) {
    double u = std::atan2(double(dir.y), double(dir.x)) / TAU + 0.5;
    int i = int(std::floor(u * bins));
    // Direction (-1, 0) gives u = 1 and so index 720 of 720, which wraps to bin 0; (1, 0) lands in
    // bin 360.
    return ((i % bins) + bins) % bins;
}

// The centre direction of every bin, for the common bin count.
static const Vec2* bin_directions() {
    static const auto table = [] {
        std::vector<Vec2> t(SHADOW_BINS);
        for (int k = 0; k < SHADOW_BINS; ++k) {
            double ang = ((k + 0.5) / SHADOW_BINS - 0.5) * TAU;
            t[std::size_t(k)] = {float(std::cos(ang)), float(std::sin(ang))};
        }
        return t;
    }();
    return table.data();
}

static void rasterise_edge(Vec2 a, Vec2 b, float radius, std::span<float> bins) {
    const int n = int(bins.size());
    const Vec2 e = b - a;
    const float len2 = e.dot(e);
    if (len2 <= 0) return;
    // Skip edges wholly out of reach.
    float t = clamp(-a.dot(e) / len2, 0.f, 1.f);
    Vec2 closest = a + e * t;
    if (closest.length() >= radius) return;
    if (std::fabs(a.cross(b)) < 1e-9f) return;  // an edge through the light blocks no area
    // Walk the bins between the two end directions along the shorter way round.
    double ua = std::atan2(double(a.y), double(a.x)) / TAU + 0.5;
    double ub = std::atan2(double(b.y), double(b.x)) / TAU + 0.5;
    if (ub < ua) std::swap(ua, ub);
    double from = ua, to = ub;
    // Ends at 0.05 and 0.95 are joined across the seam, from 0.95 to 1.05, and the modulo below
    // folds the indices back.
    if (ub - ua > 0.5) { from = ub; to = ua + 1; }
    // Bin centres sit half a bin in, hence the 0.5. Rounding outward may take in a bin beyond
    // either end, which the test on s rejects.
    int i0 = int(std::floor(from * n - 0.5)), i1 = int(std::ceil(to * n - 0.5));
    for (int i = i0; i <= i1; ++i) {
        int k = ((i % n) + n) % n;
        Vec2 d;
        if (n == SHADOW_BINS) {
            d = bin_directions()[k];
        } else {
            double ang = ((k + 0.5) / n - 0.5) * TAU;
            d = {float(std::cos(ang)), float(std::sin(ang))};
        }
        float den = d.cross(e);
        if (std::fabs(den) < 1e-12f) continue;
        // Solves dist · d = a + s · e. For a = (2, -1), e = (0, 2) and d = (1, 0), dist is 2 and s
        // is 0.5.
        float dist = a.cross(e) / den;   // along the ray
        float s = a.cross(d) / den;      // along the edge
        if (dist <= 0 || s < -1e-4f || s > 1 + 1e-4f) continue;
        float v = dist / radius;
        // Bins start at 1, so hits beyond the radius are not recorded.
        if (v < bins[std::size_t(k)]) bins[std::size_t(k)] = v;
    }
}

void build_shadow_map(Vec2 light, float radius, std::span<const Vec2> points,
                      std::span<const OccluderRecord> occluders, std::span<float> bins) {
    for (float& b : bins) b = 1;
    if (!(radius > 0) || bins.empty()) return;
    for (const auto& o : occluders) {
        if (o.count < 2 || o.first + o.count > points.size()) continue;
        // Two points make one edge even when closed, as the way back would repeat it.
        const std::uint32_t edges = o.closed && o.count > 2 ? o.count : o.count - 1;
        for (std::uint32_t i = 0; i < edges; ++i) {
            Vec2 a = points[o.first + i] - light, b = points[o.first + (i + 1) % o.count] - light;
            rasterise_edge(a, b, radius, bins);
        }
    }
}

}  // namespace plat
