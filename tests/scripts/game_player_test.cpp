// The runner body: buffers, held jumps, slides, hit rectangles, ghost mode.
#include <gtest/gtest.h>

#include "scripts/player.hpp"

namespace mirk {
namespace {

constexpr double DT = 1.0 / 60.0;

struct Counts {
    int jumps = 0, slides = 0, landings = 0;
};

// Puts one runner body on its own, with counters on its signals. The counters are connected after
// reset(), so they start from the reset state. The lambdas hold this, so a Body must stay where it
// was built.
class Body {
public:
    explicit Body(bool ghost = false) : p(nullptr, ghost) {
        p.reset();
        p.jumped.connect(owner, [this] { ++n.jumps; });
        p.slid.connect(owner, [this] { ++n.slides; });
        p.landed.connect(owner, [this] { ++n.landings; });
    }
    void step(int frames, double dt = DT) {
        for (int i = 0; i < frames; ++i) p.step(dt);
    }
    /// Frames from launch to the landing frame (inclusive) at this delta.
    int frames_to_land(double dt = DT) {
        int f = 0;
        // The cap ends the loop if the body never comes down. A body already on the ground gives
        // 0.
        while (!p.grounded && f < 10000) {
            p.step(dt);
            ++f;
        }
        return f;
    }
    plat::Object owner;
    CairnelPlayer p;
    Counts n;
};

TEST(Runner, JumpBufferFiresOnlyWithinItsWindow) {
    // Pressed k frames before the landing frame: 0.1 s still fires, 0.2 s is lost.
    struct Case { int frames_before; bool fires; };
    for (const Case c : {Case{1, true}, Case{6, true}, Case{8, true}, Case{12, false}, Case{20, false}}) {
        // A first body measures the flight, so the second can press an exact number of frames
        // before touchdown. With k = 8 the press is 0.133 s early and still fires; with k = 12 it
        // is 0.2 s early and has run out.
        Body probe;
        ASSERT_TRUE(probe.p.try_jump());
        const int land = probe.frames_to_land();

        Body b;
        ASSERT_TRUE(b.p.try_jump());
        b.step(land - c.frames_before);
        ASSERT_FALSE(b.p.grounded);
        EXPECT_FALSE(b.p.try_jump()) << "a press in the air never launches by itself";
        EXPECT_GT(b.p.jump_buffer_t, 0.0);
        b.step(c.frames_before);
        EXPECT_EQ(b.n.landings, 1);
        EXPECT_EQ(b.n.jumps, c.fires ? 2 : 1) << c.frames_before << " frames before landing";
        // A buffered jump launches within the landing step itself, so the body is already off the
        // ground again when that step returns.
        EXPECT_EQ(b.p.grounded, !c.fires);
        EXPECT_EQ(b.p.jump_buffer_t, 0.0);
    }
}

TEST(Runner, BufferedJumpWinsOverBufferedSlide) {
    Body b;
    b.p.try_jump();
    b.step(38);
    b.p.try_slide();
    b.p.try_jump();
    // The buffered jump clears grounded in the same step as the landing, so this loop runs on
    // through the second arc. The checks below therefore also show that the slide did not fire at
    // the second landing.
    b.frames_to_land();
    EXPECT_EQ(b.n.jumps, 2);
    EXPECT_EQ(b.n.slides, 0);
    EXPECT_FALSE(b.p.sliding);
}

TEST(Runner, BufferedSlideFiresAtLanding) {
    Body b;
    b.p.try_jump();
    b.step(35);
    b.p.try_slide();
    b.frames_to_land();
    EXPECT_EQ(b.n.slides, 1);
    EXPECT_TRUE(b.p.sliding);
}

TEST(Runner, HeldJumpRisesHigherThanATap) {
    // Fine steps approach the analytic heights: 138.3 px held, 56.8 px released at once.
    struct Case { double jm; bool release; double rise; };
    // The peaks fit v² / 4400: 780² gives 138.27 and 500² gives 56.82. Height grows with the
    // square of the launch speed, so a multiplier of 1.2 gives 1.44 times the rise.
    for (const Case c : {Case{1.0, false, 138.27}, Case{1.0, true, 56.82}, Case{1.2, false, 138.27 * 1.44},
                         Case{1.2, true, 56.82 * 1.44}}) {
        Body b;
        b.p.jump_mult_override = c.jm;
        ASSERT_TRUE(b.p.try_jump());
        EXPECT_DOUBLE_EQ(b.p.vy, -780.0 * c.jm);
        if (c.release) {
            b.p.step(1e-6);  // leave the ground line
            b.p.release_jump();
            EXPECT_NEAR(b.p.vy, -500.0 * c.jm, 0.01);
        }
        double top = b.p.feet_y;
        while (!b.p.grounded) {
            b.p.step(1.0 / 4000.0);
            // Y grows downwards, so the smallest feet_y is the highest point.
            top = std::min(top, b.p.feet_y);
        }
        EXPECT_NEAR(CairnelPlayer::GROUND_Y - top, c.rise, 0.5) << c.jm << (c.release ? " tapped" : " held");
    }
}

TEST(Runner, ReleaseOnlyCutsAFastRise) {
    Body b;
    b.p.try_jump();
    b.step(1);
    b.p.release_jump();
    EXPECT_DOUBLE_EQ(b.p.vy, -500.0);
    b.p.release_jump();
    EXPECT_DOUBLE_EQ(b.p.vy, -500.0) << "a second release changes nothing";
    // Twenty frames are a third of a second, enough for the cut rise of 500 px/s to turn into a
    // fall.
    b.step(20);
    ASSERT_GT(b.p.vy, 0.0);
    const double falling = b.p.vy;
    b.p.release_jump();
    EXPECT_DOUBLE_EQ(b.p.vy, falling) << "a release while falling changes nothing";
}

TEST(Runner, SlideTimingAndSlideCancelJump) {
    Body b;
    b.p.try_slide();
    EXPECT_TRUE(b.p.sliding);
    b.step(20);
    const double left = b.p.slide_t;
    b.p.try_slide();
    EXPECT_DOUBLE_EQ(b.p.slide_t, left) << "a slide is never lengthened";
    EXPECT_EQ(b.n.slides, 1);
    b.step(12);  // 32 frames = 0.533 s
    EXPECT_TRUE(b.p.sliding);
    b.step(2);   // 0.567 s
    EXPECT_FALSE(b.p.sliding);

    b.p.try_slide();
    b.step(3);
    EXPECT_TRUE(b.p.try_jump()) << "a jump from a slide launches at once";
    EXPECT_FALSE(b.p.sliding);
    EXPECT_FALSE(b.p.grounded);
}

TEST(Runner, FrozenBodyIgnoresEverything) {
    Body b;
    b.p.frozen = true;
    EXPECT_FALSE(b.p.try_jump());
    b.p.try_slide();
    EXPECT_EQ(b.p.jump_buffer_t, 0.0);
    EXPECT_FALSE(b.p.sliding);
    EXPECT_EQ(b.n.jumps + b.n.slides, 0);
}

TEST(Runner, HitRectangle) {
    struct Case { bool sliding; double scroll; WorldRect want; };
    // Both shapes are centred on scroll + 230 and stand on y = 462: 1213 + 17 and 1201 + 29 are
    // both 1230, while 384 + 78 and 424 + 38 are both 462. A slide is thus wider and lower without
    // moving the feet.
    for (const Case c : {Case{false, 1000, {1213, 384, 34, 78}}, Case{true, 1000, {1201, 424, 58, 38}},
                         Case{false, 0, {213, 384, 34, 78}}}) {
        Body b;
        if (c.sliding) b.p.try_slide();
        EXPECT_EQ(b.p.rect_world(c.scroll, 230), c.want);
    }
}

TEST(Runner, GhostBuffersNothingAndIgnoresRelease) {
    Body g(true);
    g.p.jump_mult_override = 1.0;
    ASSERT_TRUE(g.p.try_jump());
    // Two frames of gravity take the launch speed from -780 to about -707, still beyond the -700
    // checked below. A release that worked would have cut it to -500.
    g.step(2);
    g.p.release_jump();
    EXPECT_LT(g.p.vy, -700.0) << "every ghost jump is a full jump";
    g.p.try_jump();
    g.p.try_slide();
    EXPECT_EQ(g.p.jump_buffer_t, 0.0);
    EXPECT_EQ(g.p.slide_buffer_t, 0.0);
    g.frames_to_land();
    EXPECT_EQ(g.n.jumps, 1);
    EXPECT_FLOAT_EQ(g.p.tint.a, 0.35f);
}

}  // namespace
}  // namespace mirk
