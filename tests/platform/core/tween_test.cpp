/*
 * Checks the easing curves as a plain function, then the tweens that a SceneTree moves on with
 * each advance(). A tween belongs to an owner node and writes its steps through pointers to the
 * test's variables, which must therefore exist whenever the tree advances. Steps run one after
 * another unless joined by parallel(), and the times are chosen so that the values in between are
 * easy to work out.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_tree.hpp"

using namespace plat;

struct EaseCase { Trans trans; Ease ease; double t; double want; };

TEST(Tween, EasingValues) {
    // The values can be worked by hand: Quad Out at 0.5 is 1 - 0.5 * 0.5 = 0.75, and Quad OutIn at
    // 0.25 is half of that, 0.375, since its first half is a whole Out curve squeezed into half
    // the range.
    const EaseCase cases[] = {
        {Trans::Linear, Ease::In, 0.25, 0.25},
        {Trans::Sine, Ease::In, 0.5, 1 - std::cos(PI / 4)},
        {Trans::Sine, Ease::Out, 0.5, std::sin(PI / 4)},
        {Trans::Quad, Ease::In, 0.5, 0.25},
        {Trans::Quad, Ease::Out, 0.5, 0.75},
        {Trans::Cubic, Ease::In, 0.5, 0.125},
        {Trans::Cubic, Ease::Out, 0.5, 0.875},
        {Trans::Cubic, Ease::InOut, 0.25, 0.0625},
        {Trans::Back, Ease::In, 0.5, 0.125 * (2.70158) - 0.25 * 1.70158},
        {Trans::Back, Ease::Out, 1.0, 1.0},
        {Trans::Quad, Ease::OutIn, 0.25, 0.375},
    };
    for (auto& c : cases)
        EXPECT_NEAR(ease_value(c.t, c.trans, c.ease), c.want, 1e-9) << int(c.trans) << "/" << int(c.ease);
    // Back overshoots past the target on the way out.
    EXPECT_GT(ease_value(0.7, Trans::Back, Ease::Out), 1.0);
}

TEST(Tween, AnimatesInSequenceWithDelay) {
    SceneTree tree;
    auto* n = tree.root().emplace_child<Node>();
    float v = 0;
    bool done = false;
    auto tw = tree.create_tween(*n);
    // The delay lasts until 0.5 s, the rise to 10 until 1.5 s and the fall to 0 until 2.5 s. The
    // second step starts from the value the first one left, so v is 5 again at 2.0 s.
    tw->property(&v, 10.f, 1.0).delay(0.5);
    tw->property(&v, 0.f, 1.0);
    tw->finished.connect(*n, [&] { done = true; });
    tree.advance(0.5);
    EXPECT_FLOAT_EQ(v, 0.f);
    tree.advance(0.5);
    EXPECT_FLOAT_EQ(v, 5.f);
    tree.advance(0.5);
    EXPECT_FLOAT_EQ(v, 10.f);
    tree.advance(0.5);
    EXPECT_FLOAT_EQ(v, 5.f);
    EXPECT_FALSE(done);
    // Goes 0.1 s past the end: the value stops at its target, and finished is emitted.
    tree.advance(0.6);
    EXPECT_FLOAT_EQ(v, 0.f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(tw->is_running());
}

TEST(Tween, ANewTweenOnAPropertyReplacesTheRunningOne) {
    SceneTree tree;
    auto* n = tree.root().emplace_child<Node>();
    Vec2 scale{1, 1};
    auto first = tree.create_tween(*n);
    first->property(&scale, Vec2{0.93f, 0.93f}, 0.07);
    tree.advance(0.035);
    auto second = tree.create_tween(*n);
    // from() starts at 1 instead of the half-shrunk 0.965, so the halfway value is 1.5 and not
    // about 1.48.
    second->property(&scale, Vec2{2, 2}, 1.0).from(Vec2{1, 1});
    tree.advance(0.5);
    // Only the second tween drives the value now.
    EXPECT_NEAR(scale.x, 1.5f, 1e-5);
    tree.advance(0.6);
    EXPECT_NEAR(scale.x, 2.0f, 1e-5);
}

TEST(Tween, ParallelStepsRunTogether) {
    SceneTree tree;
    auto* n = tree.root().emplace_child<Node>();
    float a = 0, b = 0;
    auto tw = tree.create_tween(*n);
    // parallel() makes the step added after it run alongside the one before.
    tw->property(&a, 1.f, 1.0).parallel().property(&b, 2.f, 1.0);
    tree.advance(0.5);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST(Tween, DiesWithItsOwnerAndPausesWithIt) {
    SceneTree tree;
    auto* n = tree.root().emplace_child<Node>();
    float v = 0;
    auto tw = tree.create_tween(*n);
    tw->property(&v, 1.f, 1.0);
    tree.set_paused(true);
    tree.advance(0.5);
    EXPECT_FLOAT_EQ(v, 0.f);
    tree.set_paused(false);
    tree.advance(0.25);
    EXPECT_FLOAT_EQ(v, 0.25f);
    n->queue_free();
    // An advance of no length ends the frame and frees the node without moving the tween, so v
    // must stay at 0.25 from here on.
    tree.advance(0.0);
    tree.advance(0.25);
    EXPECT_FALSE(tw->is_running());
    EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST(Tween, CallbackAndIntervalSteps) {
    SceneTree tree;
    auto* n = tree.root().emplace_child<Node>();
    int calls = 0;
    auto tw = tree.create_tween(*n);
    tw->interval(0.3).callback([&] { ++calls; });
    tree.advance(0.2);
    EXPECT_EQ(calls, 0);
    // The time reaches 0.4 s, past the 0.3 s interval, and the callback runs within that same
    // advance.
    tree.advance(0.2);
    EXPECT_EQ(calls, 1);
}
