// Input as the player gives it, through the host's event queue and the frame
// loop: every key, button, touch and swipe reaches the runner in the frame it
// is polled, pausing and resuming follow their rules in every state of a run,
// and the run neither jumps nor slides from the press that resumes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "play_fixture.hpp"

namespace mirk::test {
namespace {

using plat::InputEvent;
using plat::Key;
using plat::MouseButton;
using plat::PadButton;
using plat::Vec2;
using T = InputEvent::Type;

const Vec2 FREE_SPOT{600, 300};  // open floor: no HUD element there

enum class Reaction { None, Jump, Slide, Pause };

const char* name_of(Reaction r) {
    // The switch has no default, so a compiler can warn when a new reaction is left without a
    // name.
    switch (r) {
        case Reaction::None: return "nothing";
        case Reaction::Jump: return "a jump";
        case Reaction::Slide: return "a slide";
        case Reaction::Pause: return "a pause";
    }
    return "";
}

// The first match wins. Pause is asked first because a run can be paused while the runner is in
// the air or sliding, and the pause is then the answer.
Reaction reaction_of(Play& p) {
    if (p.run().paused()) return Reaction::Pause;
    if (!p.runner().grounded) return Reaction::Jump;
    if (p.runner().sliding) return Reaction::Slide;
    return Reaction::None;
}

// The whole swipe is one event: drag({40, 61}) ends at (640, 361) with a movement of (40, 61). No
// TouchDown goes before it, since that alone makes the runner jump and would hide the slide.
InputEvent drag(Vec2 movement) { return InputEvent::touch(T::TouchDrag, 0, FREE_SPOT + movement, movement); }

TEST(PlayInput, EveryInputReachesTheRunnerInTheFrameItArrives) {
    struct Case {
        const char* what;
        InputEvent e;
        Reaction want;
    };
    // An echo is the repeat a held key sends. It is marked as down like a real press, so the flag
    // is what tells the two apart.
    InputEvent echo = InputEvent::key_event(Key::Space, true, /*echo=*/true);
    // The swipe cases close in on two limits. Straight down, 59 px is too short, while 61 px is
    // enough with 40 px aside. With 50 px aside it fails, so the drop must exceed the sideways
    // movement by a factor somewhere between 61/50 = 1.22 and 61/40 = 1.525, to either side.
    const Case cases[] = {
        {"Space", InputEvent::key_event(Key::Space, true), Reaction::Jump},
        {"W", InputEvent::key_event(Key::W, true), Reaction::Jump},
        {"Up", InputEvent::key_event(Key::Up, true), Reaction::Jump},
        {"pad A", InputEvent::pad(PadButton::A, true), Reaction::Jump},
        {"left button", InputEvent::mouse_button(MouseButton::Left, true, FREE_SPOT), Reaction::Jump},
        {"a touch", InputEvent::touch(T::TouchDown, 0, FREE_SPOT), Reaction::Jump},
        {"Down", InputEvent::key_event(Key::Down, true), Reaction::Slide},
        {"S", InputEvent::key_event(Key::S, true), Reaction::Slide},
        {"pad B", InputEvent::pad(PadButton::B, true), Reaction::Slide},
        {"pad down", InputEvent::pad(PadButton::DpadDown, true), Reaction::Slide},
        {"right button", InputEvent::mouse_button(MouseButton::Right, true, FREE_SPOT), Reaction::Slide},
        {"swipe 61 down, 40 aside", drag({40, 61}), Reaction::Slide},
        {"swipe 61 down, 40 the other way", drag({-40, 61}), Reaction::Slide},
        {"swipe 59 down", drag({0, 59}), Reaction::None},
        {"swipe 61 down, 50 aside", drag({50, 61}), Reaction::None},
        {"swipe up", drag({0, -120}), Reaction::None},
        {"Escape", InputEvent::key_event(Key::Escape, true), Reaction::Pause},
        {"P", InputEvent::key_event(Key::P, true), Reaction::Pause},
        {"pad Start", InputEvent::pad(PadButton::Start, true), Reaction::Pause},
        {"focus lost", InputEvent::focus(false), Reaction::Pause},
        {"window hidden", InputEvent::visibility(false), Reaction::Pause},
        {"focus gained", InputEvent::focus(true), Reaction::None},
        {"a held key's repeat", echo, Reaction::None},
        {"middle button", InputEvent::mouse_button(MouseButton::Middle, true, FREE_SPOT), Reaction::None},
        {"an unbound key", InputEvent::key_event(Key::J, true), Reaction::None},
    };
    for (const Case& c : cases) {
        // A new game for each case, so a jump, a slide or a pause from the last one cannot pass
        // for this one's reaction.
        Play p;
        p.step(5);
        // With the field empty and hits off, what the runner does next comes from the event and
        // not from an obstacle.
        p.clear_way();
        ASSERT_EQ(reaction_of(p), Reaction::None) << c.what;
        p.push(c.e);
        p.step();  // the frame that polls the event
        EXPECT_EQ(reaction_of(p), c.want) << c.what << " gave " << name_of(reaction_of(p));
        // The flag and the layer the player sees have to change in the same frame.
        EXPECT_EQ(p.run().pause_layer->visible, c.want == Reaction::Pause) << c.what;
    }
}

TEST(PlayInput, AFreeTouchShowsTheTouchButtonsAndTheyPlay) {
    Play p;
    p.step(5);
    p.clear_way();
    CairnelHUD& hud = *p.run().hud;
    ASSERT_FALSE(hud.touch_visible()) << "no touch screen: hidden at the start";
    p.touch(T::TouchDown, FREE_SPOT);
    p.touch(T::TouchUp, FREE_SPOT);
    p.step();
    EXPECT_TRUE(hud.touch_visible());
    // The touch on the open floor was itself a jump. A second at 60 frames is more than the 0.71 s
    // that even a full jump lasts (2 * 780 / 2200).
    p.step(60);  // down again
    ASSERT_TRUE(p.runner().grounded);

    auto centre = [](plat::Button& b) { return b.global_rect().position + b.global_rect().size * 0.5f; };
    const Vec2 jump = centre(hud.jump_button()), slide = centre(hud.slide_button());
    // The buttons are pressed with fingers 1 and 2, so each release belongs to its own press and
    // not to the earlier touch of finger 0.
    p.touch(T::TouchDown, slide, {}, 1);
    p.step();
    EXPECT_TRUE(p.runner().sliding) << "the slide button slides on the frame it goes down";
    p.touch(T::TouchUp, slide, {}, 1);
    // The slide's release and the jump's press arrive in one frame, so the jump has to start
    // straight out of the slide.
    p.touch(T::TouchDown, jump, {}, 2);
    p.step();
    EXPECT_FALSE(p.runner().grounded) << "the jump button jumps on the frame it goes down";
    p.step(3);
    const double rising = p.runner().vy;
    // Upward speed is negative. A jump leaves at 780 px/s and loses 2200 px/s each second, so
    // after four frames it still rises at about 633. Were it already slower than 500, the check
    // after the release would pass without any cut.
    ASSERT_LT(rising, -500.0);
    p.touch(T::TouchUp, jump, {}, 2);
    p.step();
    // Uncut, the fifth frame would still rise at about 597 px/s, so a speed of 500 or less can
    // only come from the release.
    EXPECT_GE(p.runner().vy, -500.0) << "letting go of the button cuts the rise: a tap jumps lower than a hold";
}

// Frames from the one whose events hold the press to the first frame that shows it.
TEST(PlayInput, InputToReactionIsZeroFramesAtThirtyAndSixty) {
    for (const int cap : {60, 30}) {
        Play p(cap);
        p.step(10);
        p.clear_way();
        // The height is read from the recorded draw commands, not from the runner's state, so a
        // picture that lags a frame behind the game would show up here.
        const std::optional<float> standing = p.drawn_feet_y();
        ASSERT_TRUE(standing);
        EXPECT_NEAR(*standing, CairnelGame::GROUND_Y, 2.0f) << "the drawn runner stands on the ground";

        p.key(Key::Space);
        p.step();
        const std::optional<float> lifted = p.drawn_feet_y();
        // The value is dereferenced below, so a frame without the running picture has to stop the
        // test here.
        ASSERT_TRUE(lifted);
        // The frame that polled the press already draws the runner in the air (12 px at 60
        // frames a second, 24 px at 30); the standing bob is 1.5 px.
        EXPECT_LT(*lifted, CairnelGame::GROUND_Y - 10.0f) << cap << " frames a second";
        std::printf("input to reaction at %d frames/s: the press's own frame draws the feet %.1f px up\n", cap,
                    CairnelGame::GROUND_Y - *lifted);
        p.key(Key::Space, false);
        // The loop is bounded by one second of frames, so a runner that never lands fails the
        // slide check below instead of hanging the test.
        for (int i = 0; i < cap && !p.runner().grounded; ++i) p.step();
        p.step(2);

        p.key(Key::Down);
        p.step();
        EXPECT_TRUE(p.runner().sliding) << cap;
        // drawn_feet_y knows the runner by its 176 by 190 running frames, so an empty result means
        // that none of them was drawn.
        EXPECT_FALSE(p.drawn_feet_y()) << "the same frame draws the slide pose, not the running frames";
    }
}

struct Resume {
    const char* what;
    std::vector<InputEvent> events;  ///< pressed and released in one frame
    // When false, the run must still be paused after the events.
    bool resumes;
};

// The list does not follow from what an input does in play: a right click slides there and yet
// resumes here, while Down, S and a swipe slide there and leave the pause standing.
std::vector<Resume> resume_cases() {
    auto key = [](Key k) { return std::vector{InputEvent::key_event(k, true), InputEvent::key_event(k, false)}; };
    auto button = [](MouseButton b) {
        return std::vector{InputEvent::mouse_button(b, true, FREE_SPOT), InputEvent::mouse_button(b, false, FREE_SPOT)};
    };
    return {
        {"Escape", key(Key::Escape), true},
        {"P", key(Key::P), true},
        {"Space", key(Key::Space), true},
        {"Up", key(Key::Up), true},
        {"left click", button(MouseButton::Left), true},
        {"right click", button(MouseButton::Right), true},
        {"a tap", {InputEvent::touch(T::TouchDown, 0, FREE_SPOT), InputEvent::touch(T::TouchUp, 0, FREE_SPOT)}, true},
        {"pad A", {InputEvent::pad(PadButton::A, true), InputEvent::pad(PadButton::A, false)}, true},
        {"Down", key(Key::Down), false},
        {"S", key(Key::S), false},
        {"a swipe", {drag({0, 120})}, false},
        {"focus back", {InputEvent::focus(true)}, false},
    };
}

TEST(PlayPause, PausesInEveryStateAndThePressThatResumesDoesNothingElse) {
    struct State {
        const char* name;
        std::function<void(Play&)> enter;
        RunState want;
    };
    // clear_way has run before these, so the catch case must first take back the huge invuln it
    // set; with two stumbles already counted, the hit then starts the catch. The held jump never
    // releases its key, so Space is still down when the pause comes.
    const State states[] = {
        {"playing", [](Play&) {}, RunState::Playing},
        {"in a held jump", [](Play& p) { p.key(Key::Space); p.step(3); }, RunState::Playing},
        {"caught, during the catch", [](Play& p) { p.run().invuln = 0; p.run().stumbles = 2; p.run().debug_hit(); p.step(3); },
         RunState::Playing},
        // After the run ended the game-over screen takes the pause keys (main_flow_test.cpp).
    };
    // Three states with twelve ways to resume make 36 games, each started anew.
    for (const State& st : states) {
        for (const Resume& r : resume_cases()) {
            const std::string label = std::string(st.name) + ", resumed by " + r.what;
            Play p;
            p.step(5);
            p.clear_way();
            st.enter(p);
            CairnelGame& g = p.run();
            // Read before the pause, so that the check after the resume shows whether the catch
            // outlived it.
            const bool catching = g.catching();
            // tap_key also releases Escape and steps again, so an Escape among the resuming events
            // counts as a new press.
            p.tap_key(Key::Escape);
            ASSERT_TRUE(g.paused()) << label;
            ASSERT_TRUE(g.pause_layer->visible) << label;
            // These are taken once the pause holds. Nothing may move from then on, so the
            // comparisons after 20 frames are exact, without a tolerance.
            const double scroll = g.scroll, feet = p.runner().feet_y, vy = p.runner().vy;
            p.step(20);
            EXPECT_EQ(g.scroll, scroll) << label << ": the world waits";
            EXPECT_EQ(p.runner().feet_y, feet) << label;

            // Press and release are queued together and polled in one step, so that single frame
            // has to resume the run and also swallow the release.
            for (const InputEvent& e : r.events) p.push(e);
            p.step();
            EXPECT_EQ(g.paused(), !r.resumes) << label;
            EXPECT_EQ(g.pause_layer->visible, !r.resumes) << label;
            EXPECT_EQ(g.state, st.want) << label << ": a pause never changes the run's state";
            EXPECT_EQ(g.catching(), catching) << label;
            // The buffers are checked as well as the pose, because a remembered press would act
            // some frames later, after this test has stopped looking.
            EXPECT_FALSE(p.runner().sliding || p.runner().slide_buffer_t > 0) << label << ": no slide";
            EXPECT_EQ(p.runner().jump_buffer_t, 0.0) << label << ": no buffered jump";
            // A runner on the ground stands at exactly GROUND_Y, so this tells the held jump from
            // the other states.
            if (feet == CairnelGame::GROUND_Y) {
                EXPECT_TRUE(p.runner().grounded) << label << ": no jump";
            } else {
                // The held jump goes on, neither cut by the resuming press's release nor jumped anew.
                const double want = r.resumes ? vy + CairnelPlayer::GRAVITY / 60.0 : vy;
                // The resuming step plays one frame, so one frame of gravity is added: a rise of
                // 670 px/s becomes about 633. A release taken for the jump's own would bring it
                // down to 500 or less. Where the pause stays, the speed must not change at all.
                EXPECT_NEAR(p.runner().vy, want, 1e-6) << label;
            }
        }
    }
}

TEST(PlayPause, TheHudButtonsWhilePaused) {
    Play p;
    p.step(5);
    p.clear_way();
    CairnelHUD& hud = *p.run().hud;
    // The touch buttons are shown directly, because a touch on the floor would show them but also
    // make the runner jump.
    hud.set_touch_visible(true);
    p.step();
    auto centre = [](plat::Button& b) { return b.global_rect().position + b.global_rect().size * 0.5f; };
    auto click = [&](Vec2 at) {
        p.click(MouseButton::Left, at, true);
        p.click(MouseButton::Left, at, false);
        p.step();
    };

    click(centre(hud.pause_button()));
    ASSERT_TRUE(p.run().paused()) << "the pause button pauses";
    click(centre(hud.jump_button()));
    EXPECT_TRUE(p.run().paused()) << "the jump button takes the press: no resume";
    EXPECT_TRUE(p.runner().grounded) << "and no jump";
    click(centre(hud.slide_button()));
    EXPECT_TRUE(p.run().paused());
    EXPECT_FALSE(p.runner().sliding);
    // The same click that the two buttons kept for themselves resumes the run when no button lies
    // under it.
    click(FREE_SPOT);
    EXPECT_FALSE(p.run().paused()) << "a tap elsewhere resumes";
    EXPECT_TRUE(p.runner().grounded);

    click(centre(hud.pause_button()));
    // Without this check the next click could be the one that pauses, and the test would no longer
    // show that the button works both ways.
    ASSERT_TRUE(p.run().paused());
    click(centre(hud.pause_button()));
    EXPECT_FALSE(p.run().paused()) << "the pause button also resumes";
}

TEST(PlayPause, LosingFocusPausesOnlyARunInPlay) {
    Play p;
    p.step(5);
    // The run is ended directly. The two events below would each pause a run that is still in
    // play.
    p.run().game_over();
    p.push(InputEvent::focus(false));
    p.push(InputEvent::visibility(false));
    p.step();
    EXPECT_FALSE(p.run().paused()) << "an ended run has nothing to hold";
}

TEST(PlayPause, AResumingPressWhoseReleaseWasLostIsNotWaitedFor) {
    Play p;
    p.step(5);
    p.clear_way();
    p.tap_key(Key::Escape);
    p.key(Key::Space);  // resumes; its release never comes (the window lost it)
    p.step();
    ASSERT_FALSE(p.run().paused());
    ASSERT_TRUE(p.runner().grounded);
    // For the game Space is still down from the resuming press. This event is not marked as an
    // echo, so it has to count as a new press even though no release came between.
    p.key(Key::Space);  // a new press: a jump
    p.step(3);
    ASSERT_FALSE(p.runner().grounded);
    // After three frames the rise is about 670 px/s, and a fourth without a cut would leave about
    // 633. The bound of 500 below is therefore reached only if this release is obeyed and not
    // taken for the lost one.
    ASSERT_LT(p.runner().vy, -600.0);
    p.key(Key::Space, false);  // and its release lets go as any would
    p.step();
    EXPECT_GE(p.runner().vy, -500.0);
}

}  // namespace
}  // namespace mirk::test

namespace mirk::test {
namespace {

// The pause text stands in the middle of the window, where the banner and the message line
// are drawn: while paused they are hidden, and they come back with the run.
TEST(PlayPause, ThePauseTextNeverStandsOverABannerOrANote) {
    Play p;
    p.step(5);
    CairnelHUD& hud = *p.run().hud;
    hud.flash("THE CHARM HOLDS");
    hud.note("RAVEN: STONE AHEAD");
    p.step();
    // The banner must really be showing before the pause, or finding it hidden afterwards would
    // prove nothing.
    ASSERT_GT(hud.banner_opacity(), 0.0f);
    p.tap_key(plat::Key::P);
    ASSERT_TRUE(p.run().paused());
    EXPECT_FALSE(hud.banner_label().is_visible_in_tree());
    EXPECT_FALSE(hud.line_label().is_visible_in_tree());
    // The press alone resumes, so the labels are checked in the very frame in which the run comes
    // back.
    p.key(plat::Key::P);
    p.step();
    ASSERT_FALSE(p.run().paused());
    EXPECT_TRUE(hud.banner_label().is_visible_in_tree());
    EXPECT_TRUE(hud.line_label().is_visible_in_tree());
}

}  // namespace
}  // namespace mirk::test
