// The splash's timeline and its skip, frame by frame at 60 frames a second.
#include <gtest/gtest.h>

#include "platform/core/scene_tree.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/rects.hpp"
#include "present_fixture.hpp"
#include "scripts/splash_screen.hpp"

namespace mirk::test {
namespace {

using plat::InputEvent;

struct SplashWorld {
    // The splash is made inside the world's tree, and the tree keeps the node. The handler counts
    // how often the end is raised, so a second raise would show as 2.
    SplashWorld() : splash(world.tree.root().emplace_child<SplashScreen>(world.globals)) {
        splash->finished.connect(*splash, [this] { ++finished; });
    }
    /// One frame: the events, then the frame's update.
    void frame(std::initializer_list<InputEvent> events = {}) {
        // Input goes in before the clock moves, so a skip in this frame leaves the clock at
        // SKIP_TO plus one frame, not at SKIP_TO itself.
        for (const InputEvent& e : events) world.tree.dispatch_input(e);
        world.tree.advance(1.0 / 60);
        ++frames;
    }
    /// Frames until the clock reaches `t` (or the splash ends).
    void until(double t) {
        while (splash->clock() < t && !splash->is_finished()) frame();
    }
    std::uint64_t booms() const { return world.audio.cue_count(Cue::Boom); }
    std::uint64_t thuds() const { return world.audio.cue_count(Cue::Thud); }

    // Declared before the splash pointer because members are built in this order, and the
    // pointer's initializer already uses the world's tree and globals.
    PresentWorld world{"splash"};
    SplashScreen* splash;
    int finished = 0, frames = 0;
};

const InputEvent TAP = InputEvent::touch(InputEvent::Type::TouchDown, 0, {480, 270});

TEST(Splash, WithoutInputTheCuesAndTheEndComeOnTheFirstFrameAtOrAfterTheirTimes) {
    SplashWorld s;
    // Stops at frame 19, 0.317 s, the last frame before the boom is due at 0.32.
    s.until(0.31);
    EXPECT_EQ(s.booms(), 0u);
    s.frame();  // 20/60 = 0.333: the first frame at or after 0.32
    EXPECT_EQ(s.booms(), 1u);
    s.until(1.68);  // frame 101, 1.683 s
    EXPECT_EQ(s.thuds(), 0u);
    s.frame();
    EXPECT_EQ(s.thuds(), 1u);
    EXPECT_LE(s.splash->skip_hint().modulate.a, 0.55f);
    s.until(SplashScreen::DURATION);
    EXPECT_EQ(s.finished, 1);
    EXPECT_EQ(s.frames, 204) << "3.4 s at 60 frames a second";
    // Half a second of taps after the end. None may raise the end again or replay a cue.
    for (int i = 0; i < 30; ++i) s.frame({TAP});
    EXPECT_EQ(s.finished, 1) << "raised once; input after the end is ignored";
    EXPECT_EQ(s.booms(), 1u);
    EXPECT_EQ(s.thuds(), 1u);
    EXPECT_FLOAT_EQ(s.splash->fade().modulate.a, 1.0f) << "black at the end";
}

TEST(Splash, TheRevealFollowsItsRamps) {
    SplashWorld s;
    struct At { double t; float emblem, eyebrow, title, hint, fade; };
    const At checks[] = {
        {0.25, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {0.75, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f},    // the emblem halfway through 0.3..1.2
        {1.5, 1.0f, 0.5f, 0.0f, 1 / 6.0f, 0.0f},  // the eyebrow halfway through 1.15..1.85
        {2.1, 1.0f, 1.0f, 0.5f, 0.55f, 0.0f},     // the title halfway; the hint held at 0.55
        {3.175, 1.0f, 1.0f, 1.0f, 0.55f, 0.5f},   // the fade halfway through 2.95..3.4
    };
    // The rows must stay in rising order of time, since the clock is only run forward from one row
    // to the next.
    for (const At& a : checks) {
        s.until(a.t);
        const double t = s.splash->clock();
        SCOPED_TRACE(t);
        // The clock can stop a little past the asked time. For 3.175 it stops at frame 191, 3.183
        // s, where the fade is 0.233 / 0.45 = 0.52 instead of 0.5.
        const float tol = 0.03f;  // a frame's worth of each ramp
        EXPECT_NEAR(s.splash->emblem().modulate.a, a.emblem, tol);
        // The emblem grows with its own opacity: 0.94 when unseen, 0.97 at half and full size when
        // opaque.
        EXPECT_NEAR(s.splash->emblem().scale.x, 0.94f + 0.06f * s.splash->emblem().modulate.a, 1e-4);
        EXPECT_NEAR(s.splash->eyebrow().modulate.a, a.eyebrow, tol);
        EXPECT_NEAR(s.splash->title().modulate.a, a.title, tol);
        EXPECT_NEAR(s.splash->skip_hint().modulate.a, a.hint, tol);
        EXPECT_NEAR(s.splash->fade().modulate.a, a.fade, tol);
    }
}

TEST(Splash, ATapInTheGraceIsPassedOnALaterOneEndsTheSplashSoonWithBothCues) {
    SplashWorld s;
    s.until(0.2);
    const InputEvent early = TAP;
    s.world.tree.dispatch_input(early);
    s.frame();
    EXPECT_FALSE(early.handled) << "before 0.35 s input is passed on untouched";
    // Had the early tap counted as a skip, the clock would have jumped to SKIP_TO, far beyond 0.3.
    EXPECT_LT(s.splash->clock(), 0.3);
    EXPECT_EQ(s.booms(), 0u);

    s.until(0.4);
    // A copy, because dispatching marks the event itself as handled, and the shared TAP must stay
    // unmarked for other uses.
    const InputEvent tap = TAP;
    s.world.tree.dispatch_input(tap);
    EXPECT_TRUE(tap.handled) << "a skip is taken by the splash";
    // The clock jumps during the dispatch, before any frame has run.
    EXPECT_DOUBLE_EQ(s.splash->clock(), SplashScreen::SKIP_TO);
    s.frame();
    EXPECT_EQ(s.booms(), 1u) << "the cues not yet played come on the frame after the skip";
    EXPECT_EQ(s.thuds(), 1u);
    // Taken one frame after the skip. The remaining 0.22 s is 13.2 frames, so the count can differ
    // by about one, which the tolerance of 1.5 allows.
    const int at_skip = s.frames;
    s.until(SplashScreen::DURATION);
    EXPECT_EQ(s.finished, 1);
    EXPECT_NEAR(s.frames - at_skip, 0.22 * 60, 1.5) << "0.22 s after the skip";
}

TEST(Splash, HeldKeysDoNotSkipTwiceAndEachNewPressDelaysTheEnd) {
    SplashWorld s;
    s.until(0.5);
    s.frame({InputEvent::key_event(plat::Key::Space, true)});
    EXPECT_NEAR(s.splash->clock(), SplashScreen::SKIP_TO + 1 / 60.0, 1e-9);
    s.frame();
    // The key has not been released since the first press. Were the repeat taken as a skip, the
    // clock would stand at SKIP_TO plus one frame instead of three.
    s.frame({InputEvent::key_event(plat::Key::Space, true, /*echo=*/true)});
    EXPECT_GT(s.splash->clock(), SplashScreen::SKIP_TO + 2 / 60.0) << "an automatic repeat is no skip";
    // A second press in the last 0.22 s sets the clock back again.
    s.frame({InputEvent::key_event(plat::Key::Space, false), InputEvent::mouse_button(plat::MouseButton::Left, true, {10, 10})});
    // The clock had run three frames past SKIP_TO. The mouse press in the same batch as the key's
    // release pulls it back, and the frame's update adds one.
    EXPECT_NEAR(s.splash->clock(), SplashScreen::SKIP_TO + 1 / 60.0, 1e-9);
    s.until(SplashScreen::DURATION);
    EXPECT_EQ(s.finished, 1);
}

}  // namespace
}  // namespace mirk::test
