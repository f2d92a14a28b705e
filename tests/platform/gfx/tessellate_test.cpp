#include <gtest/gtest.h>

#include "platform/gfx/tessellate.hpp"

using namespace plat;

namespace {

float area_of(std::span<const Vec2> p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) a += double(p[i].cross(p[(i + 1) % p.size()]));
    return float(a * 0.5);
}

bool inside_polygon(std::span<const Vec2> p, Vec2 q) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

// What the mesh paints at q: every triangle covering q, in order, blended "over"
// with its interpolated colour (straight alpha), on a transparent background.
Color sample(const Mesh& m, Vec2 q) {
    Color out = Color::transparent();
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
        float d = (b.pos - a.pos).cross(c.pos - a.pos);
        if (std::fabs(d) < 1e-9f) continue;
        float wa = (b.pos - q).cross(c.pos - q) / d, wb = (c.pos - q).cross(a.pos - q) / d, wc = 1 - wa - wb;
        if (wa < -1e-5f || wb < -1e-5f || wc < -1e-5f) continue;
        Color s{a.color.r * wa + b.color.r * wb + c.color.r * wc, a.color.g * wa + b.color.g * wb + c.color.g * wc,
                a.color.b * wa + b.color.b * wb + c.color.b * wc, a.color.a * wa + b.color.a * wb + c.color.a * wc};
        float oa = s.a + out.a * (1 - s.a);
        if (oa <= 0) continue;
        out = {(s.r * s.a + out.r * out.a * (1 - s.a)) / oa, (s.g * s.a + out.g * out.a * (1 - s.a)) / oa,
               (s.b * s.a + out.b * out.a * (1 - s.a)) / oa, oa};
    }
    return out;
}

void expect_color(Color got, Color want, float tol, const char* what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
    EXPECT_NEAR(got.a, want.a, tol) << what;
}

}  // namespace

TEST(Triangulate, CoversConcaveOutlinesExactly) {
    struct Case { const char* name; std::vector<Vec2> pts; };
    std::vector<Case> cases = {
        {"L shape", {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 30}, {0, 30}}},
        {"L shape, other winding", {{0, 30}, {10, 30}, {10, 10}, {40, 10}, {40, 0}, {0, 0}}},
        {"star", {{50, 0}, {61, 35}, {98, 35}, {68, 57}, {79, 91}, {50, 70}, {21, 91}, {32, 57}, {2, 35}, {39, 35}}},
        {"pit cut", {{0, 462}, {25, 492}, {55, 474}, {80, 498}, {100, 462}, {100, 540}, {0, 540}}},
        {"comb with collinear points", {{0, 0}, {10, 0}, {20, 0}, {20, 20}, {15, 20}, {15, 5}, {10, 5}, {10, 20},
                                        {5, 20}, {5, 5}, {0, 5}}},
        {"spiral notch", {{0, 0}, {30, 0}, {30, 30}, {10, 30}, {10, 10}, {20, 10}, {20, 20}, {15, 20}, {15, 15},
                          {12, 15}, {12, 25}, {25, 25}, {25, 5}, {5, 5}, {5, 30}, {0, 30}}},
        {"square with a repeated point", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> idx;
        EXPECT_TRUE(triangulate(c.pts, idx)) << c.name;
        ASSERT_EQ(idx.size() % 3, 0u);
        const float want = std::fabs(area_of(c.pts));
        const float sign = area_of(c.pts) > 0 ? 1.f : -1.f;
        double sum = 0;
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            Vec2 a = c.pts[idx[t]], b = c.pts[idx[t + 1]], d = c.pts[idx[t + 2]];
            float ta = (b - a).cross(d - a) * 0.5f;
            EXPECT_GE(ta * sign, 0) << c.name << ": a triangle flipped";
            sum += std::fabs(ta);
            Vec2 centroid = (a + b + d) / 3.0f;
            if (std::fabs(ta) > 1e-3f) {
                EXPECT_TRUE(inside_polygon(c.pts, centroid)) << c.name << ": triangle outside at " << centroid.x << ","
                                                             << centroid.y;
            }
        }
        // Equal areas and no triangle outside means no overlap and no hole.
        EXPECT_NEAR(sum, want, want * 1e-4) << c.name;
    }
}

TEST(Triangulate, RefusesDegenerateOutlinesWithoutHanging) {
    std::vector<std::uint32_t> idx;
    std::vector<Vec2> line = {{0, 0}, {5, 0}, {10, 0}};
    EXPECT_FALSE(triangulate(line, idx));
    std::vector<Vec2> two = {{0, 0}, {5, 5}, {0, 0}};
    EXPECT_FALSE(triangulate(two, idx));
    EXPECT_TRUE(idx.empty());
    std::vector<Vec2> bow_tie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {-5, 5}};
    triangulate(bow_tie, idx);  // not simple: any triangles, but it ends
    EXPECT_EQ(idx.size() % 3, 0u);
}

TEST(Tessellate, PanelFaceBorderRadiusAndShadow) {
    const Color face{0.8f, 0.1f, 0.1f, 1}, border{1, 1, 1, 1}, shadow{0, 0, 0, 0.6f};
    PanelStyle s;
    s.face = face;
    s.border = border;
    s.set_border(4).set_radius(20);
    s.shadow = shadow;
    s.shadow_size = 8;
    s.shadow_offset = {0, 4};
    Mesh m;
    Tessellator t(m);
    t.set_transform({}, 1);
    const Rect2 r{10, 10, 200, 100};
    t.panel(r, s);
    // The corner arc's centre is (30, 30): along the diagonal, face inside 16, border 16..20, outside beyond.
    const Vec2 diag = Vec2{-1, -1}.normalized();
    struct Probe { const char* what; Vec2 at; Color want; };
    const Probe probes[] = {
        {"centre", {110, 60}, face},
        {"left border", {12, 60}, border},
        {"top border", {110, 12}, border},
        {"just inside the top border", {110, 15}, face},
        {"corner arc, border band", Vec2{30, 30} + diag * 18, border},
        {"corner arc, face", Vec2{30, 30} + diag * 14, face},
    };
    for (const auto& p : probes) expect_color(sample(m, p.at), p.want, 0.02f, p.what);
    // Cut off by the radius: only faint shadow there, no face or border.
    Color corner = sample(m, Vec2{30, 30} + diag * 23);
    EXPECT_LT(corner.a, 0.5f);
    EXPECT_LT(corner.r, 0.1f);
    // The shadow shows below the panel (offset down), fades out, and ends at offset + size.
    Color below = sample(m, {110, 112});
    EXPECT_GT(below.a, 0.2f);
    EXPECT_LT(below.r, 0.05f);
    EXPECT_LT(sample(m, {110, 118}).a, below.a);
    EXPECT_NEAR(sample(m, {110, 123}).a, 0, 1e-4);
    EXPECT_NEAR(sample(m, {110, 0}).a, 0, 1e-4);  // above: the offset moves it down

    // Per-corner radius and per-side borders.
    PanelStyle sharp;
    sharp.face = face;
    sharp.border = border;
    sharp.border_left = 10;
    sharp.radius_br = 30;
    Mesh m2;
    Tessellator t2(m2);
    t2.panel(r, sharp);
    expect_color(sample(m2, {10.5f, 10.5f}), border, 0.02f, "square top-left corner, left border");
    expect_color(sample(m2, {15, 60}), border, 0.02f, "10 px left border");
    expect_color(sample(m2, {25, 60}), face, 0.02f, "face right of it");
    expect_color(sample(m2, {209.5f, 10.5f}), face, 0.02f, "square top-right corner, no border");
    EXPECT_LT(sample(m2, {208, 108}).a, 0.01f);  // rounded bottom-right
}

TEST(Tessellate, PolygonFillFollowsTheConcaveOutline) {
    std::vector<Vec2> l_shape = {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 30}, {0, 30}};
    Mesh m;
    Tessellator t(m);
    t.polygon(l_shape, Color{0, 1, 0, 1});
    EXPECT_NEAR(sample(m, {5, 25}).a, 1, 1e-4);
    EXPECT_NEAR(sample(m, {35, 5}).a, 1, 1e-4);
    EXPECT_NEAR(sample(m, {25, 20}).a, 0, 1e-4);    // in the notch
    EXPECT_GT(sample(m, {40.4f, 5}).a, 0.3f);        // the soft edge, half a pixel out
    EXPECT_NEAR(sample(m, {41.2f, 5}).a, 0, 1e-4);   // nothing beyond a pixel

    // Per-point colours blend across the face.
    std::vector<Vec2> tri = {{0, 0}, {100, 0}, {0, 100}};
    std::vector<Color> cols = {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}};
    Mesh m2;
    Tessellator t2(m2);
    t2.polygon(tri, cols);
    Color mid = sample(m2, {50, 1});
    EXPECT_NEAR(mid.r, 0.5f, 0.03f);
    EXPECT_NEAR(mid.b, 0.5f, 0.03f);
}

TEST(Tessellate, StrokesHaveTheirWidthAndJoins) {
    Mesh m;
    Tessellator t(m);
    t.set_transform({}, 1);
    t.line({0, 10}, {100, 10}, Color::white(), 4);
    EXPECT_NEAR(sample(m, {50, 11}).a, 1, 1e-4);
    EXPECT_NEAR(sample(m, {50, 8.5f}).a, 1, 1e-4);
    EXPECT_NEAR(sample(m, {37, 12}).a, 0.5f, 0.01f);  // the edge, half covered
    EXPECT_NEAR(sample(m, {50, 13}).a, 0, 1e-4);
    EXPECT_NEAR(sample(m, {-1, 10}).a, 0, 1e-4);      // no cap past the end

    // A right-angle polyline is mitred: the outer corner is filled.
    Mesh m2;
    Tessellator t2(m2);
    std::vector<Vec2> elbow = {{0, 0}, {50, 0}, {50, 50}};
    t2.polyline(elbow, Color::white(), 6, false);
    EXPECT_NEAR(sample(m2, {51.5f, -1.5f}).a, 1, 1e-4);
    EXPECT_NEAR(sample(m2, {25, 0}).a, 1, 1e-4);
    EXPECT_NEAR(sample(m2, {50, 25}).a, 1, 1e-4);
    EXPECT_NEAR(sample(m2, {25, 25}).a, 0, 1e-4);

    // A hairpin is bevelled: the legs reach the turn, no miter spike shoots past it.
    Mesh m3;
    Tessellator t3(m3);
    std::vector<Vec2> hairpin = {{0, 0}, {50, 0}, {0, 4}};
    t3.polyline(hairpin, Color::white(), 4, false);
    EXPECT_GT(sample(m3, {49.8f, -1}).a, 0.9f);
    EXPECT_NEAR(sample(m3, {52, 0}).a, 0, 1e-4);

    // Under a 3x transform a 1-unit line becomes 3 device pixels, placed by the transform.
    Mesh m4;
    Tessellator t4(m4);
    t4.set_transform(Transform2D::trs({100, 100}, 0, {3, 3}), 1);
    t4.line({0, 0}, {10, 0}, Color::white(), 1);
    EXPECT_NEAR(sample(m4, {115, 101}).a, 1, 1e-4);
    EXPECT_NEAR(sample(m4, {115, 103}).a, 0, 1e-4);
}

TEST(Tessellate, CirclesAreRoundAtTheirScale) {
    Mesh m;
    Tessellator t(m);
    t.set_transform({}, 1);
    EXPECT_LT(t.circle_segments(2), t.circle_segments(150));
    const int small_scale = t.circle_segments(20);
    t.set_transform({}, 4);
    EXPECT_GT(t.circle_segments(20), small_scale);

    t.set_transform({}, 1);
    t.circle({100, 100}, 50, Color::white());
    for (int k = 0; k < 16; ++k) {
        double a = TAU * k / 16 + 0.1;
        Vec2 d{float(std::cos(a)), float(std::sin(a))};
        EXPECT_NEAR(sample(m, Vec2{100, 100} + d * 49.5f).a, 1, 1e-3) << k;
        EXPECT_NEAR(sample(m, Vec2{100, 100} + d * 51.2f).a, 0, 1e-3) << k;
    }
    Mesh ring;
    Tessellator t2(ring);
    t2.circle_outline({0, 0}, 20, Color::white(), 4);
    EXPECT_NEAR(sample(ring, {20, 0}).a, 1, 1e-3);
    EXPECT_NEAR(sample(ring, {0, 0}).a, 0, 1e-3);
    EXPECT_NEAR(sample(ring, {0, 24}).a, 0, 1e-3);
}

TEST(ClippedArea, TheTrianglesPartInsideTheClip) {
    struct Case { const char* what; Vec2 a, b, c; Rect2 clip; float area; };
    const Rect2 box{0, 0, 10, 10};
    const Case cases[] = {
        {"inside", {1, 1}, {5, 1}, {1, 5}, box, 8},
        {"the other winding", {1, 1}, {1, 5}, {5, 1}, box, 8},
        {"half a square, cut at the right", {0, 0}, {20, 0}, {0, 10}, box, 75},  // 100 - the 5 x 10 corner
        {"around the clip", {-50, -50}, {100, -50}, {-50, 100}, box, 100},
        {"outside", {20, 20}, {30, 20}, {20, 30}, box, 0},
        {"across one corner", {5, 5}, {15, 5}, {5, 15}, box, 25},
        {"a sliver", {0, 0}, {10, 0}, {10, 0}, box, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(clipped_area(c.a, c.b, c.c, c.clip), c.area, 1e-3f) << c.what;
}

TEST(CoverageHull, HoldsEveryCoveredTexelAndLittleElse) {
    // A 32 x 32 image covered only in a disc of radius 10 around (20, 12).
    Image img(32, 32, 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = x + 0.5f - 20, dy = y + 0.5f - 12;
            img.at(x, y)[3] = dx * dx + dy * dy < 100 ? 255 : 0;
        }
    const CoverageHull hull = coverage_hull(img, false);
    ASSERT_FALSE(hull.empty);
    std::array<Vec2, 12> pts{};
    const int n = clip_to_hull({0, 0, 1, 1}, {32, 32}, hull, pts);
    ASSERT_GE(n, 3);
    std::vector<Vec2> texels;
    for (int i = 0; i < n; ++i) texels.push_back(pts[i] * 32.0f);
    // Every covered texel's corners lie inside; the outline is about the disc's octagon.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (img.at(x, y)[3] > 0) {
                for (Vec2 corner : {Vec2{float(x), float(y)}, Vec2{x + 1.0f, y + 1.0f}}) {
                    EXPECT_TRUE(inside_polygon(texels, corner * 0.999f + Vec2{20, 12} * 0.001f)) << x << "," << y;
                }
            }
    const float area = std::fabs(area_of(texels));
    EXPECT_GT(area, 3.14f * 100);
    EXPECT_LT(area, 3.4f * 12 * 12);  // an octagon around the disc grown by a texel
    // A region of the image: only its own part, in its own coordinates (a flipped one too).
    const int m = clip_to_hull({0.5f, 0, 0.5f, 1}, {32, 32}, hull, pts);
    ASSERT_GE(m, 3);
    for (int i = 0; i < m; ++i) EXPECT_GE(pts[i].x, 0.5f - 1e-5f);
    EXPECT_GE(clip_to_hull({1, 0, -1, 1}, {32, 32}, hull, pts), 3);
    // Nothing covered in the region, or at all.
    EXPECT_EQ(clip_to_hull({0, 0.9f, 0.2f, 0.1f}, {32, 32}, hull, pts), 0);
    EXPECT_TRUE(coverage_hull(Image(8, 8, 4), false).empty);
    // Opaque images (three channels, grey) are covered everywhere.
    const CoverageHull full = coverage_hull(Image(8, 8, 3), false);
    EXPECT_EQ(clip_to_hull({0, 0, 1, 1}, {8, 8}, full, pts), 4);
}
