// The frame loop's deltas: whole ticks of 1/720 s of the accumulated real time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/frame_loop.hpp"
#include "platform/core/node.hpp"

namespace plat {
namespace {

class DeltaLog : public Node {
public:
    DeltaLog() : Node("DeltaLog") {}
    std::vector<double> seen;

protected:
    void process(double dt) override { seen.push_back(dt); }
};

TEST(FrameLoopTest, FixedStepsPassUnchanged) {
    // Each step is a whole number of ticks (24, 12, 6, 5 and 36), so no remainder builds up and
    // exact equality can be asked for even after 20000 frames.
    for (double step : {1.0 / 30.0, 1.0 / 60.0, 1.0 / 120.0, 1.0 / 144.0, 1.0 / 20.0}) {
        SceneTree tree;
        FrameLoop loop(tree);
        auto* log = tree.root().emplace_child<DeltaLog>();
        for (int i = 0; i < 20000; ++i) loop.step(step);
        for (double dt : log->seen) ASSERT_EQ(dt, step) << "step " << step;
        EXPECT_EQ(tree.frame_delta(), step);
    }
}

TEST(FrameLoopTest, JitteryFramesAreWholeTicksAndKeepToRealTime) {
    SceneTree tree;
    FrameLoop loop(tree);
    auto* log = tree.root().emplace_child<DeltaLog>();
    double real = 0.0, world = 0.0;
    for (int i = 0; i < 50000; ++i) {
        // About 16.7 ms, swinging by 2.1 ms either way, with 4 ms more on every 97th frame.
        const double dt = 1.0 / 60.0 + 0.0021 * std::sin(i * 0.7) + (i % 97 == 0 ? 0.004 : 0.0);
        real += dt;
        world += loop.step(dt);
        // Half a tick is about 0.69 ms. The bound holds over all 50000 frames only if what
        // rounding leaves over is carried into later frames; 1e-9 allows for summing error.
        ASSERT_LE(std::fabs(world - real), 0.5 / 720.0 + 1e-9) << "frame " << i;
    }
    for (double dt : log->seen) {
        const double ticks = std::round(dt * 720.0);
        ASSERT_EQ(ticks / 720.0, dt);
    }
}

TEST(FrameLoopTest, StallsAreClampedAndNegativeOrOddDeltasGiveNothing) {
    SceneTree tree;
    FrameLoop loop(tree);
    auto* log = tree.root().emplace_child<DeltaLog>();
    EXPECT_EQ(loop.step(0.4), FrameLoop::MAX_DELTA);  // a stall
    EXPECT_EQ(loop.step(-1.0), 0.0);
    EXPECT_EQ(loop.step(std::nan("")), 0.0);
    // 0.0005 s is 0.36 tick and rounds to none; with the next call the sum is 0.72 tick and rounds
    // to one. The steps before must leave no sizeable remainder.
    EXPECT_EQ(loop.step(0.0005), 0.0);        // under half a tick: nothing yet
    EXPECT_EQ(loop.step(0.0005), 1.0 / 720);  // the two together make one tick
    // Steps that give a delta of zero still run process(), so five calls leave five entries.
    ASSERT_EQ(log->seen.size(), 5u);
}

}  // namespace
}  // namespace plat
