// The run controller: start, the play tick's distance, speed and milestones,
// the end of a run, revive, doubling and the RunStats record.
#include <gtest/gtest.h>

#include "game_fixture.hpp"

namespace mirk::test {
namespace {

using RunController = RunTest;

TEST_F(RunController, StartsPlayingAndAdvancesTheWorld) {
    CairnelGame& g = seeded(7);
    EXPECT_EQ(g.state, RunState::Playing);
    EXPECT_EQ(g.marks.size(), MARKS.size());
    EXPECT_EQ(g.rng.draws(), MARKS.size()) << "the marks are the run generator's first draws";
    EXPECT_TRUE(has(g.hud->banners(), "RUN: THE MORVATH WAKES"));
    EXPECT_TRUE(logged("voice:intro"));
    g.invuln = 1e9;
    step(600);
    EXPECT_EQ(g.state, RunState::Playing);
    EXPECT_GT(g.scroll, 3000.0);
    EXPECT_FALSE(g.obstacles.empty());
    EXPECT_GT(g.morvath->position.x, 0.0f);
}

}  // namespace
}  // namespace mirk::test
