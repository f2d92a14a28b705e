/*
 * Checks the in-run display through its public face: tests push values in with the setters, let
 * frames pass, then read back label texts, colours, opacities and laid-out rectangles. HudFixture
 * builds the tree, the Gui and the display for a given window and safe area, and each test starts
 * from a fresh one. Time moves only when a test calls frames(), so fades and the meter's pulse can
 * be compared with exact fractions of their length. Pointer events are sent through the tree at
 * positions taken from the layout. The last test draws the display over the background and samples
 * pixels of the image.
 */
#include "scripts/hud.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/progress_bar.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/present_fixture.hpp"

namespace mirk {
namespace {

using plat::Color;
using plat::Rect2;
using plat::Vec2;
using test::PresentWorld;

// Holds one display in its own world. The tree owns the CairnelHUD, so `hud` is a plain pointer
// that stays good only as long as `w` does.
struct HudFixture {
    // With no `safe` given, the display reports no safe area at all, which the placement tests
    // treat as zero insets.
    explicit HudFixture(const std::string& name = "hud", Vec2 visible = {960, 540},
                        std::optional<Rect2> safe = std::nullopt)
        : w(name) {
        // The size and safe area go in before the Gui and the HUD are built, so both see the
        // wanted window from the start and no resize is needed.
        w.display.size = visible;
        w.display.safe = safe;
        gui = std::make_unique<plat::Gui>(w.tree, w.display, w.clipboard);
        hud = w.tree.root().emplace_child<CairnelHUD>(w.globals);
        gui->layout();
    }
    // Steps the tree n times but lays out once, at the end. At the default step 42 frames make 0.7
    // s, the unit most fade checks below are built on.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) w.tree.advance(dt);
        gui->layout();
    }
    // Lays out first, so a text or visibility change made just before the call is already in the
    // returned rectangle.
    Rect2 rect(const plat::Control& c) { gui->layout(); return c.global_rect(); }
    // Sends one half of a click; a full click takes two calls, down then up, which lets tests look
    // at the state between them.
    void press(Vec2 at, bool down) {
        w.tree.dispatch_input(plat::InputEvent::mouse_button(plat::MouseButton::Left, down, at));
    }

    // Declared before `gui` because members are destroyed in reverse: the Gui, built on this
    // world's tree, display and clipboard, goes first.
    PresentWorld w;
    std::unique_ptr<plat::Gui> gui;
    CairnelHUD* hud = nullptr;
};

TEST(Hud, TextsOfTheValues) {
    HudFixture f;
    CairnelHUD& h = *f.hud;
    EXPECT_EQ(h.score_label().text(), "0 m");
    EXPECT_EQ(h.best_label().text(), "BEST 0 m");
    EXPECT_EQ(h.shards_label().text(), "SHARDS 0");
    EXPECT_EQ(h.charm_label().text(), "");
    EXPECT_EQ(h.meter_caption().text(), "THE MORVATH");
    EXPECT_EQ(h.salt_label().text(), "SALT WARD");
    EXPECT_FALSE(h.salt_label().visible);
    // Each case keeps a reference to its label, so the text is read after `op` has run, not when
    // the table is built.
    struct Case { std::function<void()> op; const plat::Label& label; std::string text; };
    const Case cases[] = {
        {[&] { h.set_score(1234); }, h.score_label(), "1234 m"},
        {[&] { h.set_best(987); }, h.best_label(), "BEST 987 m"},
        {[&] { h.set_shards(55); }, h.shards_label(), "SHARDS 55"},
        {[&] { h.set_charm(3); }, h.charm_label(), "CHARM x3"},
        {[&] { h.set_charm(0); }, h.charm_label(), ""},
        {[&] { h.set_charm(-2); }, h.charm_label(), ""},
    };
    // The order matters for the charm: 3 puts text in the label first, so the following 0 proves
    // that it is cleared, and -2 that a negative count also shows nothing.
    for (const Case& c : cases) {
        c.op();
        EXPECT_EQ(c.label.text(), c.text);
    }
    EXPECT_EQ(h.score_text(), "1234 m");
    // Sizes and colours of the labels.
    EXPECT_EQ(h.score_label().font_size(), 34);
    EXPECT_EQ(h.score_label().color, Viking::INK);
    EXPECT_EQ(h.best_label().font_size(), 15);
    EXPECT_EQ(h.shards_label().color, Viking::GOLD);
    EXPECT_EQ(h.shards_label().h_align, plat::HAlign::Right);
    EXPECT_EQ(h.charm_label().color, Viking::ICE);
    EXPECT_EQ(h.banner_label().font_size(), 44);
    EXPECT_EQ(h.line_label().color, Viking::GOLD);
    h.set_salt(true);
    EXPECT_TRUE(h.salt_label().visible);
    h.set_salt(false);
    EXPECT_FALSE(h.salt_label().visible);
}

TEST(Hud, StumblePips) {
    HudFixture f;
    struct Case { int stumbles; bool spent[3]; };
    // The counts go down as well as up: after 2 stumbles, 1 must give the second pip its full
    // colour back. 5 is past the last pip and looks the same as 3.
    const Case cases[] = {{0, {false, false, false}}, {2, {true, true, false}}, {1, {true, false, false}},
                          {5, {true, true, true}},    {3, {true, true, true}},   {0, {false, false, false}}};
    for (const Case& c : cases) {
        f.hud->set_pips(c.stumbles);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << c.stumbles << " stumbles, pip " << i);
            const plat::PanelStyle& s = f.hud->pip(i).style;
            EXPECT_EQ(s.face, c.spent[i] ? Color(0.16f, 0.05f, 0.06f, 0.7f) : Viking::BLOOD);
            EXPECT_EQ(s.border, c.spent[i] ? Color(0.3f, 0.3f, 0.32f) : Viking::BLOOD_BRIGHT);
            EXPECT_EQ(s.border_left, 1);
            EXPECT_EQ(s.radius_tl, 10);
            EXPECT_EQ(f.rect(f.hud->pip(i)).size, (Vec2{20, 20}));
        }
    }
    // Left to right, 6 px apart.
    EXPECT_EQ(f.rect(f.hud->pip(1)).left() - f.rect(f.hud->pip(0)).right(), 6);
}

TEST(Hud, ChaseMeterColourFollowsTheValueSquared) {
    for (bool cb : {false, true}) {
        SCOPED_TRACE(cb ? "colour-blind" : "blood");
        HudFixture f("hud-meter");
        // Set after the HUD was built, so the colours must come from the set_morvath calls below,
        // not from construction.
        f.w.save.colorblind = cb;
        const Color lo = cb ? Viking::CB_ACCENT : Viking::BLOOD, hi = cb ? Viking::CB_ACCENT_BRIGHT : Viking::BLOOD_BRIGHT;
        // (value, blend, fill ratio)
        const std::tuple<double, float, double> cases[] = {
            {0, 0, 0}, {50, 0.25f, 0.5}, {100, 1, 1}, {130, 1, 1}, {-20, 0, 0}};
        // The blend is (value / 100) squared while the fill stays linear: 50 gives 0.25 and 0.5.
        // The value is clamped before squaring, or -20 would blend by 0.04 instead of 0.
        for (auto [v, k, ratio] : cases) {
            f.hud->set_morvath(v);
            Color want = lo.lerp(hi, k);
            Color got = f.hud->meter().fill_style.face;
            EXPECT_NEAR(got.r, want.r, 1e-5) << v;
            EXPECT_NEAR(got.g, want.g, 1e-5) << v;
            EXPECT_NEAR(got.b, want.b, 1e-5) << v;
            EXPECT_DOUBLE_EQ(f.hud->meter().ratio(), ratio) << v;
        }
        // The caption, the warning and the banner take the bright accent at the first update.
        const Color bright = cb ? Viking::CB_ACCENT_BRIGHT : Viking::BLOOD_BRIGHT;
        EXPECT_EQ(f.hud->meter_caption().color, bright);
        EXPECT_EQ(f.hud->warning_label().color, bright);
        EXPECT_EQ(f.hud->banner_label().color, bright);
        EXPECT_EQ(f.rect(f.hud->meter()).size, (Vec2{260, 12}));
        EXPECT_EQ(f.hud->meter().track_style.face, (Color{0.05f, 0.05f, 0.08f, 0.85f}));
        EXPECT_EQ(f.hud->meter().track_style.radius_tl, 6);
    }
}

TEST(Hud, MeterPulsesFromSeventy) {
    HudFixture f;
    // 70 itself already pulses; the threshold is inclusive, as 69.5 below shows from the other
    // side.
    f.hud->set_morvath(70);
    f.frames(5);
    double t = 5.0 / 60;
    // The stretch is 6% at most. After 5 frames t is 0.0833 s, so the scale is 1 + 0.06 *
    // sin(0.75), about 1.041.
    EXPECT_NEAR(f.hud->meter().scale.x, 1 + 0.06 * std::sin(9 * t), 1e-4);
    EXPECT_EQ(f.hud->meter().scale.y, 1);
    EXPECT_EQ(f.hud->meter().pivot.x, 0);  // stretched from its left edge
    f.hud->set_morvath(69.5);
    // Checked before another frame runs: dropping below the threshold restores the scale inside
    // set_morvath, not at the next tick.
    EXPECT_EQ(f.hud->meter().scale, (Vec2{1, 1}));
    f.frames(3);
    EXPECT_EQ(f.hud->meter().scale, (Vec2{1, 1}));
    // The pulse clock is never reset: it carries on from where it stood.
    f.hud->set_morvath(95);
    f.frames(1);
    // 6 frames, not 9: the 3 frames spent at 69.5 did not move the pulse clock.
    EXPECT_NEAR(f.hud->meter().scale.x, 1 + 0.06 * std::sin(9 * (6.0 / 60)), 1e-4);
}

TEST(Hud, BannerAndMessageLineFades) {
    HudFixture f;
    CairnelHUD& h = *f.hud;
    EXPECT_EQ(h.banner_opacity(), 0);
    EXPECT_EQ(h.line_opacity(), 0);
    h.flash("STUMBLED");
    EXPECT_EQ(h.banner_opacity(), 1);
    f.frames(42);  // 0.7 s
    // The fade is linear over 1.4 s, so 42 frames leave half.
    EXPECT_NEAR(h.banner_opacity(), 0.5, 0.01);
    // A second flash while fading: the new text at full opacity for a fresh 1.4 s.
    h.flash("THE CHARM HOLDS");
    EXPECT_EQ(h.banner_label().text(), "THE CHARM HOLDS");
    EXPECT_EQ(h.banner_opacity(), 1);
    f.frames(42);
    // Had the first fade kept running beside the new one, 84 frames would have brought the opacity
    // to 0 here.
    EXPECT_NEAR(h.banner_opacity(), 0.5, 0.01);
    // 102 frames since the second flash, 1.7 s, are past the end of the fade.
    f.frames(60);
    EXPECT_EQ(h.banner_opacity(), 0);
    EXPECT_EQ(h.banner_label().text(), "THE CHARM HOLDS");  // stays in place, invisible

    // A whisper fades over 6 s in its pale tint; a note 2 s later cuts it off in gold.
    h.whisper("the mound remembers");
    // Compared with alpha 1, so the tint is in place at full opacity as soon as whisper() returns.
    EXPECT_EQ(h.line_label().modulate, (Color{0.75f, 0.72f, 0.78f, 1}));
    f.frames(120);
    EXPECT_NEAR(h.line_opacity(), 4.0 / 6.0, 0.01);
    h.note("MILESTONE 500m");
    EXPECT_EQ(h.line_label().text(), "MILESTONE 500m");
    EXPECT_EQ(h.line_label().modulate, Color::white());
    f.frames(66);  // 1.1 s of 2.2
    EXPECT_NEAR(h.line_opacity(), 0.5, 0.01);
    // Only alpha fades, and nothing of the cut-off whisper pulls the tint back from white.
    EXPECT_EQ(h.line_label().modulate.r, 1);
    // 146 frames since the note make 2.43 s, past its 2.2 s.
    f.frames(80);
    EXPECT_EQ(h.line_opacity(), 0);
}

TEST(Hud, FadesGoOnWhileTheRunIsPaused) {
    HudFixture f;
    // Paused before the flash, so the fade must both start and run in a paused tree.
    f.w.tree.set_paused(true);
    f.hud->flash("PAUSED FADE");
    f.frames(42);
    EXPECT_NEAR(f.hud->banner_opacity(), 0.5, 0.01);
}

TEST(Hud, Warning) {
    HudFixture f;
    EXPECT_FALSE(f.hud->warning_label().visible);
    // The same warning is set anew before each frame; repeating it must neither hide the label nor
    // dim it.
    for (int i = 0; i < 10; ++i) {
        f.hud->set_warning("HUGINN CRIES: STONE AHEAD");
        f.frames(1);
        EXPECT_TRUE(f.hud->warning_label().visible);
        EXPECT_EQ(f.hud->warning_label().modulate.a, 1);
    }
    EXPECT_EQ(f.hud->warning_label().font_size(), 22);
    // A warning wider than the group leaves the meter 260 px wide and centred.
    f.hud->set_warning("HUGINN CRIES: STONE AHEAD, AND ANOTHER BEHIND IT");
    Rect2 bar = f.rect(f.hud->meter());
    EXPECT_EQ(bar.size.x, 260);
    EXPECT_NEAR(bar.center().x, 480, 1);
    EXPECT_NEAR(f.rect(f.hud->warning_label()).center().x, 480, 1);
    f.hud->set_warning("");
    EXPECT_FALSE(f.hud->warning_label().visible);
}

TEST(Hud, PlacementTouchFittingAndSafeArea) {
    struct Case {
        const char* what;
        Vec2 visible;
        std::optional<Rect2> safe;
        float top_shift;   // how far the top groups and the pause button move down
        Vec2 touch;        // touch button size
        float bottom_gap;  // from the touch buttons' bottom to the window's bottom
    };
    // The pairs sit on both sides of a limit. Touch buttons grow at a height of 1000, not 999. An
    // inset of 1 px is ignored, while 1.5 px counts in full. The tall case's safe area ends at 44
    // + 1522 = 1566, leaving 34 px below. A safe area larger than the window gives negative
    // insets, which must not push anything outwards.
    const Case cases[] = {
        {"landscape", {960, 540}, std::nullopt, 0, {150, 92}, 18},
        {"999 tall", {960, 999}, std::nullopt, 0, {150, 92}, 18},
        {"1000 tall", {960, 1000}, std::nullopt, 0, {190, 116}, 18},
        {"notch of 1 px", {960, 540}, Rect2{0, 1, 960, 539}, 0, {150, 92}, 18},
        {"notch of 1.5 px", {960, 540}, Rect2{0, 1.5f, 960, 538.5f}, 1.5f, {150, 92}, 18},
        {"notch and home bar", {960, 1600}, Rect2{0, 44, 960, 1522}, 44, {190, 116}, 18 + 34},
        {"home bar of 1 px", {960, 540}, Rect2{0, 0, 960, 539}, 0, {150, 92}, 18},
        {"safe area beyond the window", {960, 540}, Rect2{0, -10, 960, 600}, 0, {150, 92}, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HudFixture f("hud-place", c.visible, c.safe);
        f.hud->set_touch_visible(true);
        const float W = c.visible.x, H = c.visible.y, dy = c.top_shift;
        EXPECT_EQ(f.rect(f.hud->top_left()).position, (Vec2{14, 10 + dy}));
        Rect2 tc = f.rect(f.hud->top_center());
        EXPECT_EQ(tc.size.x, 260);
        EXPECT_EQ(tc.left(), W / 2 - 130);
        EXPECT_EQ(tc.top(), 10 + dy);
        Rect2 tr = f.rect(f.hud->top_right());
        EXPECT_EQ(tr.size.x, 200);
        EXPECT_EQ(tr.right(), W - 14);
        EXPECT_EQ(tr.top(), 10 + dy);
        EXPECT_EQ(f.rect(f.hud->pause_button()), (Rect2{W - 18 - 72, 108 + dy, 72, 72}));
        // The banner and the message line do not follow the notch.
        EXPECT_EQ(f.rect(f.hud->banner_label()), (Rect2{W / 2 - 300, H / 2 - 90, 600, 60}));
        // Starts exactly where the banner ends, at H / 2 - 30, so the two never overlap.
        EXPECT_EQ(f.rect(f.hud->line_label()), (Rect2{W / 2 - 300, H / 2 - 30, 600, 40}));
        // Measured up from the bottom: 540 - 18 - 92 = 430 in landscape, 1600 - 52 - 116 = 1432
        // with the home bar.
        EXPECT_EQ(f.rect(f.hud->slide_button()), (Rect2{{18, H - c.bottom_gap - c.touch.y}, c.touch}));
        EXPECT_EQ(f.rect(f.hud->jump_button()), (Rect2{{W - 18 - c.touch.x, H - c.bottom_gap - c.touch.y}, c.touch}));
    }
}

TEST(Hud, ResizeRefitsTheTouchButtonsWithTheStoredInset) {
    HudFixture f("hud-resize", {960, 540}, Rect2{0, 0, 960, 520});  // a 20 px home bar
    f.hud->set_touch_visible(true);
    EXPECT_EQ(f.rect(f.hud->jump_button()).bottom(), 540 - 18 - 20);
    // The window grows tall; the safe area is not measured again.
    f.w.display.safe = std::nullopt;
    // Clearing the safe area first makes the difference visible: measuring again would drop the 20
    // px and put the button's bottom at 1182 instead of 1162.
    f.w.display.resize({960, 1200});
    EXPECT_EQ(f.rect(f.hud->jump_button()).size, (Vec2{190, 116}));
    EXPECT_EQ(f.rect(f.hud->jump_button()).bottom(), 1200 - 18 - 20);
    f.w.display.resize({960, 540});
    EXPECT_EQ(f.rect(f.hud->jump_button()).size, (Vec2{150, 92}));
}

TEST(Hud, TouchButtonsAndPause) {
    HudFixture f;
    CairnelHUD& h = *f.hud;
    EXPECT_FALSE(h.touch_visible());
    int slides = 0, jumps = 0, releases = 0, pauses = 0;
    h.slide_pressed.connect(h, [&] { ++slides; });
    h.jump_pressed.connect(h, [&] { ++jumps; });
    h.jump_released.connect(h, [&] { ++releases; });
    h.pause_pressed.connect(h, [&] { ++pauses; });
    h.set_touch_visible(true);
    // The buttons need a layout after being shown, before their rectangles are used to aim the
    // presses.
    f.gui->layout();
    EXPECT_TRUE(h.touch_visible());
    EXPECT_EQ(h.jump_button().text(), "JUMP");
    EXPECT_EQ(h.slide_button().text(), "SLIDE");
    EXPECT_EQ(h.pause_button().text(), "II");
    EXPECT_EQ(h.jump_button().modulate.a, 0.85f);
    EXPECT_EQ(h.pause_button().modulate.a, 0.8f);
    EXPECT_EQ(h.pause_button().style(plat::ButtonState::Normal).border, Viking::IRON_LT);

    // Kept in variables because the jump position is used again once the button is hidden.
    const Vec2 jump = f.rect(h.jump_button()).center(), slide = f.rect(h.slide_button()).center();
    const Vec2 pause = f.rect(h.pause_button()).center();
    f.press(jump, true);
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(releases, 0);  // a held jump is told apart from a tap
    f.press(jump, false);
    EXPECT_EQ(releases, 1);
    f.press(slide, true);
    EXPECT_EQ(slides, 1);  // the moment it goes down
    f.press(slide, false);
    f.press(pause, true);
    EXPECT_EQ(pauses, 0);  // only a completed press pauses
    f.press(pause, false);
    EXPECT_EQ(pauses, 1);
    // A press dragged off the pause button and released elsewhere does not pause.
    f.press(pause, true);
    // The motion carries the held pointer off the button before the release, as a real drag would.
    f.w.tree.dispatch_input(plat::InputEvent::mouse_motion({480, 300}, {}));
    f.press({480, 300}, false);
    EXPECT_EQ(pauses, 1);
    // The pause button still works while the run is paused.
    f.w.tree.set_paused(true);
    f.press(pause, true);
    f.press(pause, false);
    EXPECT_EQ(pauses, 2);
    f.w.tree.set_paused(false);

    // Hidden touch controls leave the pause button on screen.
    h.set_touch_visible(false);
    f.gui->layout();
    EXPECT_FALSE(h.touch_visible());
    EXPECT_FALSE(h.jump_button().is_visible_in_tree());
    EXPECT_FALSE(h.slide_button().is_visible_in_tree());
    EXPECT_TRUE(h.pause_button().is_visible_in_tree());
    // Presses where the jump button was; the count staying at 1 shows that a hidden button no
    // longer reacts.
    f.press(jump, true);
    f.press(jump, false);
    EXPECT_EQ(jumps, 1);
    // The display itself takes no pointer input: a tap on the score reaches the run.
    EXPECT_EQ(f.gui->control_at(f.rect(h.score_label()).center()), nullptr);
    // This point lies inside the banner's rectangle (180 to 780 across, 180 to 240 down), so the
    // empty banner must let taps through too.
    EXPECT_EQ(f.gui->control_at({480, 200}), nullptr);
}

}  // namespace
}  // namespace mirk

// --- drawn -----------------------------------------------------------------------------------

#include "platform/gfx/gl_fixture.hpp"
#include "scripts/background.hpp"

namespace mirk {
namespace {

// A busy moment of a run: the mound behind, every element of the display showing.
using HudGL = gfxtest::GLFixture;

// Runs once in landscape and once tall enough for the large touch buttons, and saves each picture
// for viewing; only the score and the meter are checked by pixel.
TEST_F(HudGL, BusyMomentOverTheMound) {
    for (Vec2 visible : {Vec2{960, 540}, Vec2{960, 1000}}) {
        HudFixture f("hud-look", visible);
        auto* world = f.w.tree.root().emplace_child<plat::CanvasLayer>("World");
        world->lit = true;
        // Centres the 540-high scene in a taller window: at 1000 it moves down by 230, and
        // set_portrait_fill below gets the same 230 for above and below.
        world->transform = plat::Transform2D::translation({0, (visible.y - 540) / 2});
        // The fixture has already added the HUD, so the world is moved to the front of the child
        // list to come before it.
        f.w.tree.root().move_child(world, 0);
        auto* bg = world->emplace_child<CairnelBackground>(f.w.globals);
        bg->seed_particles(3);
        bg->set_portrait_fill((visible.y - 540) / 2, (visible.y - 540) / 2);
        CairnelHUD& h = *f.hud;
        h.set_touch_visible(true);
        h.set_score(1873);
        h.set_best(2410);
        h.set_shards(342);
        h.set_charm(2);
        h.set_pips(1);
        h.set_salt(true);
        h.set_warning("HUGINN CRIES: STONE AHEAD");
        h.flash("THE CHARM HOLDS");
        h.note("MILESTONE 1500m: YOU PULL AHEAD  +45 SHARDS");
        // Above 70, so the picture also catches the meter pulsing.
        h.set_morvath(78);
        // A third of a second: long enough for the pulse to move, short enough that the banner is
        // still at about 0.76 opacity and the note at about 0.85.
        f.frames(20);
        plat::FrameRecording rec;
        rec.record(f.w.tree, visible);
        auto img = renderer().render_to_image(rec, int(visible.x), int(visible.y));
        ASSERT_TRUE(img);
        auto dir = std::filesystem::path(MK_TEST_BINARY_DIR) / "test-shots" / "present";
        std::filesystem::create_directories(dir);
        img->save_png((dir / ("hud_" + std::to_string(int(visible.y)) + ".png")).string());
        // The score's ink is bone white at the top left; the meter's fill is blood red.
        float ink = 0;
        // Takes the brightest green in the score's corner, since glyphs cover only part of the
        // area. Green tells bone white from red, which would have little of it.
        for (int x = 14; x < 120; ++x)
            for (int y = 14; y < 44; ++y) ink = std::max(ink, img->color_at(x, y).g);
        EXPECT_GT(ink, 0.8f);
        Rect2 bar = h.meter().global_rect();
        // 40 px from the left is well inside the fill, which at 78 covers about 203 of the 260 px;
        // the pulse stretches from the left edge and cannot uncover it.
        Color fill = img->color_at(int(bar.left() + 40), int(bar.center().y));
        EXPECT_GT(fill.r, 0.6f);
        EXPECT_LT(fill.g, 0.2f);
    }
}

}  // namespace
}  // namespace mirk
