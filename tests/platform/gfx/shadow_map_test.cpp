#include <gtest/gtest.h>

#include "platform/gfx/shadow_map.hpp"

using namespace plat;

TEST(ShadowMap, BinsHoldTheNearestOccluderEdgeOverTheRadius) {
    // A box right of the light (x 10..20, y -5..5), a wall above it (an open line), and a
    // box behind the light beyond its reach.
    const std::vector<Vec2> pts = {{10, -5}, {20, -5}, {20, 5}, {10, 5},    // box
                                   {-30, -40}, {30, -40},                   // wall, open
                                   {-200, -5}, {-190, -5}, {-190, 5}, {-200, 5}};  // far box
    const std::vector<OccluderRecord> occ = {{0, 4, true}, {4, 2, false}, {6, 4, true}};
    std::vector<float> bins(SHADOW_BINS);
    const Vec2 light{0, 0};
    build_shadow_map(light, 100, pts, occ, bins);
    struct Case { const char* what; Vec2 dir; float want; };
    const Case cases[] = {
        {"straight at the box's near face", {1, 0}, 0.10f},
        {"at the box's corner region", {10, 4}, 0.10f},
        {"up, at the wall", {0, -1}, 0.40f},
        {"up-right, at the wall", {30, -40}, 0.5f},
        {"down: nothing", {0, 1}, 1.0f},
        {"left: the far box is out of reach", {-1, 0}, 1.0f},
    };
    for (const auto& c : cases) {
        int b = shadow_bin(c.dir, SHADOW_BINS);
        EXPECT_NEAR(bins[std::size_t(b)], c.want, 0.01f) << c.what;
    }
    // Bin directions and shadow_bin agree all the way round.
    for (int k = 0; k < SHADOW_BINS; k += 37) {
        double a = ((k + 0.5) / SHADOW_BINS - 0.5) * TAU;
        EXPECT_EQ(shadow_bin({float(std::cos(a)), float(std::sin(a))}, SHADOW_BINS), k);
    }
    // No occluders, or no radius: all open.
    build_shadow_map(light, 0, pts, occ, bins);
    for (float v : bins) ASSERT_EQ(v, 1.0f);
}
