// A run plays alike at 30 and at 60 frames a second: the same presses at the
// same moments give the same jumps, the same scroll and the same obstacles in
// the same places, within a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "play_fixture.hpp"

namespace mirk::test {
namespace {

struct Trace {
    std::vector<double> scroll;  ///< every 1/30 s
    std::vector<double> apex;    ///< the highest rise of each jump, px above the ground
    struct Placed {
        int kind;
        double world_x;
    };
    std::vector<Placed> obstacles;  ///< every obstacle that came, in spawn order
};

// 30 s of a seeded run; every second a jump is pressed, every other one let go after 0.1 s.
Trace play_at(int fps) {
    Play p(fps);
    p.step();
    CairnelGame& g = p.run();
    g.debug_start_with_seed(2024);
    g.invuln = 1e9;  // no stumbles: their slow-down would follow the presses, not the clock
    Trace t;
    const int per_30 = fps / 30, seconds = 30;
    double top = 0;
    bool airborne = false;
    double farthest = -1e9;
    for (int f = 0; f < fps * seconds; ++f) {
        const int in_second = f % fps;
        if (in_second == 0) p.key(plat::Key::Space, true);
        if (in_second == fps / 10 && (f / fps) % 2 == 1) p.key(plat::Key::Space, false);
        if (in_second == fps / 2) p.key(plat::Key::Space, false);
        p.step();
        const double rise = CairnelGame::GROUND_Y - g.player->feet_y;
        if (!g.player->grounded) {
            airborne = true;
            top = std::max(top, rise);
        } else if (airborne) {
            t.apex.push_back(top);
            airborne = false;
            top = 0;
        }
        if (f % per_30 == per_30 - 1) t.scroll.push_back(g.scroll);
        for (const CairnelObstacle* o : g.obstacles)  // each new one stands beyond every earlier one
            if (o->world_x > farthest) {
                t.obstacles.push_back({o->kind, o->world_x});
                farthest = o->world_x;
            }
    }
    EXPECT_EQ(g.state, RunState::Playing) << fps;
    return t;
}

TEST(PlayFeel, ThirtyAndSixtyFramesASecondPlayAlike) {
    const Trace a = play_at(60), b = play_at(30);

    ASSERT_EQ(a.scroll.size(), b.scroll.size());
    double worst_scroll = 0;
    for (std::size_t i = 0; i < a.scroll.size(); ++i) worst_scroll = std::max(worst_scroll, std::fabs(a.scroll[i] - b.scroll[i]));
    EXPECT_LT(worst_scroll, 1.0) << "the scroll at the same moment";

    ASSERT_EQ(a.apex.size(), b.apex.size());
    ASSERT_GE(a.apex.size(), 25u);
    double worst_apex = 0;
    for (std::size_t i = 0; i < a.apex.size(); ++i) worst_apex = std::max(worst_apex, std::fabs(a.apex[i] - b.apex[i]));
    EXPECT_LT(worst_apex, 1.0) << "the height of the same jump";
    EXPECT_NEAR(a.apex[0], 138.27, 0.5) << "a held jump rises 138.3 px";
    // Let go after 0.1 s: 67 px up and rising at 500 px/s, which carries it 56.8 px more.
    EXPECT_NEAR(a.apex[1], 780 * 0.1 - 0.5 * 2200 * 0.01 + 56.82, 0.5) << "a tap jumps lower";

    ASSERT_EQ(a.obstacles.size(), b.obstacles.size());
    ASSERT_GE(a.obstacles.size(), 10u);
    double worst_place = 0;
    for (std::size_t i = 0; i < a.obstacles.size(); ++i) {
        EXPECT_EQ(a.obstacles[i].kind, b.obstacles[i].kind) << "obstacle " << i;
        worst_place = std::max(worst_place, std::fabs(a.obstacles[i].world_x - b.obstacles[i].world_x));
    }
    EXPECT_LT(worst_place, 1.0) << "where each obstacle stands, so when it reaches the runner";
    std::printf("30 vs 60 frames/s over 30 s: scroll within %.3f px, %zu jumps within %.3f px, %zu obstacles within %.3f px\n",
                worst_scroll, a.apex.size(), worst_apex, a.obstacles.size(), worst_place);
}

}  // namespace
}  // namespace mirk::test
