/*
 * Tests the Viking presentation helpers: generated textures, accent colours, fonts, vibration, and
 * the labels, buttons, layers and materials it builds. Tests that need an object build a fresh
 * PresentWorld, change its save, display or platform fields, and then call w.viking, so cached
 * faces and running tweens do not carry over from one test to the next. Effects that take time
 * move only when the test calls w.tree.advance, which makes pulses and tweens repeatable. Results
 * are read back from recorders: vibration.calls for the device, ScriptLog for a page, captured
 * stderr for error messages and a FrameRecording for drawing.
 */
#include "scripts/viking.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/os/web_host.hpp"
#include "scripts/present_fixture.hpp"

namespace mirk {
namespace {

using test::PresentWorld;

// Stands in for a browser page and keeps the text of each script it is handed, in call order,
// without running it. The vibration test can then count page calls separately from device calls.
class ScriptLog : public plat::WebHost {
public:
    std::vector<std::string> scripts;
    // The answer is an empty string rather than nullopt, so the caller gets a reply with no
    // content instead of no reply at all.
    std::optional<std::string> eval(const std::string& s) override { scripts.push_back(s); return std::string{}; }
    bool set_callback(const std::string&, std::function<void(const std::string&)>) override { return true; }
};

TEST(VikingTextures, GrainIsTheSameEveryStartAndFilledRowByRow) {
    plat::Image a = Viking::make_noise_image(), b = Viking::make_noise_image();
    ASSERT_EQ(a.width, 128);
    ASSERT_EQ(a.height, 128);
    ASSERT_EQ(a.channels, 1);
    EXPECT_EQ(a.pixels, b.pixels);
    // Row by row: pixel (x, y) holds draw number y * 128 + x of the seeded generator.
    std::mt19937 gen(1337);
    std::vector<std::uint8_t> draws(128 * 128);
    // mt19937 yields 32-bit numbers, so shifting right by 24 keeps the top byte, a whole value
    // from 0 to 255. The C++ standard fixes the generator's sequence for a given seed, which is
    // why the expected pixels can be computed here instead of being stored.
    for (auto& d : draws) d = std::uint8_t(gen() >> 24);
    EXPECT_EQ(a.pixels, draws);
    // A uniform spread of whole values 0..255.
    double sum = 0;
    // Both bounds start at the opposite extreme, so lo can only end at 0 and hi at 255 if those
    // values really occur in the image.
    int lo = 255, hi = 0;
    for (auto v : a.pixels) { sum += v; lo = std::min<int>(lo, v); hi = std::max<int>(hi, v); }
    EXPECT_NEAR(sum / a.pixels.size(), 127.5, 3.0);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);
}

TEST(VikingTextures, VignetteAndGlowFormulas) {
    plat::Image v = Viking::make_vignette_image(), g = Viking::make_glow_image();
    ASSERT_EQ(v.width, 256);
    ASSERT_EQ(g.width, 256);
    struct Case { int x, y, vignette, glow; };
    // Distances run from 0 at the centre to 1 at the middle of an edge: x = 0 gives (0 / 256 -
    // 0.5) * 2 = -1. At x = 192 the distance is 0.5, so the glow is 0.5 * 0.5 * 255 = 63.75,
    // stored as 63 because the fraction is dropped. The corner lies farther out than 1 yet has the
    // same 216 as the edges, so the vignette stops growing there and never becomes fully opaque at
    // these points.
    const Case cases[] = {
        {128, 128, 0, 255},  // centre
        {0, 128, 216, 0},    // middle of the left edge: d = 1
        {128, 0, 216, 0},    // middle of the top edge
        {0, 0, 216, 0},      // corner
        {192, 128, 0, 63},   // d = 0.5: inside the clear disc; glow (0.5)^2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(*v.at(c.x, c.y), c.vignette);
        EXPECT_EQ(*g.at(c.x, c.y), c.glow);
    }
    // Every pixel with d <= 0.55 is clear; coverage never falls going outward along a row.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The distance is worked out here independently of the image code. Since x stops at
            // 255, the right side only reaches (255 / 256 - 0.5) * 2 = 0.992, while the left
            // column reaches a full 1.
            double dx = (x / 256.0 - 0.5) * 2, dy = (y / 256.0 - 0.5) * 2;
            if (std::sqrt(dx * dx + dy * dy) <= 0.55) {
                ASSERT_EQ(*v.at(x, y), 0) << x << "," << y;
            }
        }
    // Row 128 has dy = 0, so the distance grows with x alone. Starting at 129 makes the first
    // comparison one against the centre pixel.
    for (int x = 129; x < 256; ++x) ASSERT_GE(*v.at(x, 128), *v.at(x - 1, 128));
}

TEST(VikingTextures, SharedAndMadeOnce) {
    PresentWorld w;
    auto* n = w.viking.noise_texture().get();
    EXPECT_EQ(w.viking.noise_texture().get(), n);
    EXPECT_TRUE(w.viking.noise_texture()->options().repeat);
    EXPECT_TRUE(w.viking.vignette_texture()->options().coverage);
    EXPECT_TRUE(w.viking.glow_texture()->options().coverage);
    EXPECT_EQ(w.viking.glow_texture().get(), w.viking.glow_texture().get());
}

TEST(Viking, AccentsFollowTheColourBlindSettingAtOnce) {
    PresentWorld w;
    struct Case { bool colorblind; plat::Color acc, bright; };
    // The third row switches the setting back. An accent that was stored on first use, or that
    // could only change one way, would fail on the second or third row.
    const Case cases[] = {{false, Viking::BLOOD, Viking::BLOOD_BRIGHT},
                          {true, Viking::CB_ACCENT, Viking::CB_ACCENT_BRIGHT},
                          {false, Viking::BLOOD, Viking::BLOOD_BRIGHT}};
    for (const Case& c : cases) {
        w.save.colorblind = c.colorblind;
        EXPECT_EQ(w.viking.acc(), c.acc);
        EXPECT_EQ(w.viking.acc_bright(), c.bright);
    }
}

// The cache key is the pair of spacing and face. Asking for (4, ui) twice leaves the count at 1,
// (2, ui) raises it to 2, and (4, display) raises it to 3 although spacing 4 was already there for
// the other face. Leaving either half out of the key would hand a label the wrong font.
TEST(Viking, TrackedFontsAreSharedPerSpacingAndFace) {
    PresentWorld w;
    auto ui = w.viking.ui_font();
    ASSERT_TRUE(ui);
    auto a = w.viking.tracked_font(4, ui);
    EXPECT_EQ(w.viking.tracked_font(4, ui), a);
    EXPECT_FLOAT_EQ(a->spacing(), 4);
    EXPECT_EQ(w.viking.tracked_font_count(), 1u);
    EXPECT_NE(w.viking.tracked_font(2, ui), a);
    EXPECT_EQ(w.viking.tracked_font_count(), 2u);
    auto display = w.viking.display_font();
    ASSERT_TRUE(display);
    EXPECT_NE(w.viking.tracked_font(4, display), a);
    EXPECT_EQ(w.viking.tracked_font_count(), 3u);
}

TEST(Viking, MissingDisplayFontIsReportedOnceAndGivesNothing) {
    PresentWorld w("viking-nofont", test::empty_package("viking-nofont"));
    // Capture begins after the world is built, so the count below covers just the two display_font
    // calls. One newline in total means the failed load is remembered and the second call returns
    // nothing without another message.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(w.viking.display_font());
    EXPECT_FALSE(w.viking.display_font());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("assets/fonts/pirata.ttf"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(Viking, VibrationReachesOnlyPhonesAndPages) {
    struct Case {
        const char* name;
        bool page, mobile, haptics;
        std::size_t device_calls, page_scripts;
    };
    // A desktop gets nothing even with haptics on, and the haptics setting silences both routes.
    // The last row sets page and mobile together, so neither the page nor the device may be used
    // when haptics are off.
    const Case cases[] = {
        {"desktop", false, false, true, 0, 0},
        {"phone", false, true, true, 1, 0},
        {"phone, haptics off", false, true, false, 0, 0},
        {"page", true, false, true, 0, 1},
        {"page, haptics off", true, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentWorld w;
        ScriptLog page;
        if (c.page) w.platform.web = &page;
        w.display.mobile = c.mobile;
        w.save.haptics = c.haptics;
        w.viking.vibrate(80);
        // Zero and negative durations must start nothing. The counts below therefore come from the
        // 80 ms call alone.
        w.viking.vibrate(0);
        w.viking.vibrate(-5);
        EXPECT_EQ(w.vibration.calls.size(), c.device_calls);
        EXPECT_EQ(page.scripts.size(), c.page_scripts);
        w.vibration.calls.clear();
        page.scripts.clear();
        // The list alternates pulse and pause in milliseconds: 80 on, 60 off, 160 on. A device is
        // given each pulse as its own call, hence twice the single-call count, while a page
        // receives the whole list in one script. The 30 steps that follow cover 0.5 s, well past
        // the second pulse at 0.14 s.
        w.viking.vibrate_pattern({80, 60, 160});
        for (int i = 0; i < 30; ++i) w.tree.advance(1.0 / 60);
        EXPECT_EQ(w.vibration.calls.size(), 2 * c.device_calls);
        EXPECT_EQ(page.scripts.size(), c.page_scripts);
        if (c.page_scripts) {
            EXPECT_NE(page.scripts[0].find("[80,60,160]"), std::string::npos);
        }
    }
}

TEST(Viking, PhonePatternNeverBlocksAndKeepsItsRhythm) {
    PresentWorld w;
    w.display.mobile = true;
    w.tree.set_time_scale(0.35);  // slow motion must not stretch a pattern
    w.viking.vibrate_pattern({80, 60, 160});
    // Only the first pulse starts at once; the call returns without waiting.
    ASSERT_EQ(w.vibration.calls.size(), 1u);
    EXPECT_EQ(w.vibration.calls[0].ms, std::vector<int>{80});
    // A pulse can only start during an advance, so the step size is also the timing tolerance. The
    // pulse is due at 80 + 60 = 140 ms of real time; if the pause followed the 0.35 time scale it
    // would come at 0.14 / 0.35 = 0.4 s. That is still inside the 0.5 s loop, so the mistake would
    // show up as a wrong start time and not as a missing call.
    double step = 0.005;
    while (w.tree.real_time() < 0.5) w.tree.advance(step);
    ASSERT_EQ(w.vibration.calls.size(), 2u);
    EXPECT_EQ(w.vibration.calls[1].ms, std::vector<int>{160});
    // The second pulse starts once the first pulse and the pause have passed.
    EXPECT_NEAR(w.vibration.calls[1].at, 0.14, step + 1e-9);
}

}  // namespace
}  // namespace mirk

// --- factories ---------------------------------------------------------------------------------

#include "platform/gfx/frame_recording.hpp"
#include "platform/ui/gui.hpp"
#include "scripts/rune_divider.hpp"

namespace mirk {
namespace {

TEST(VikingFactories, CaseFontsAndTracking) {
    PresentWorld w("viking-labels");
    struct Case {
        const char* what;
        std::unique_ptr<plat::Label> label;
        std::string text;
        float size, spacing;
        plat::Color color;
        plat::HAlign align;
    };
    // Eyebrows and tracked labels are put in capitals, including the non-ASCII letter in "Skål",
    // while body, plain and title labels keep their case. Spacing is a whole number derived from
    // the font size: 11 * 0.2 = 2.2 gives 2. Sizes 14 and 15 therefore share an eyebrow spacing of
    // 4, and size 5 drops to 2.
    Case cases[] = {
        {"eyebrow", w.viking.eyebrow("the hall"), "THE HALL", 15, 4, Viking::BLOOD_BRIGHT, plat::HAlign::Center},
        {"eyebrow 14", w.viking.eyebrow("x", 14), "X", 14, 4, Viking::BLOOD_BRIGHT, plat::HAlign::Center},
        {"eyebrow 5", w.viking.eyebrow("x", 5), "X", 5, 2, Viking::BLOOD_BRIGHT, plat::HAlign::Center},
        {"tracked 11 at 0.2", w.viking.tracked_label("Skål", 11, Viking::GOLD, 0.2f), "SKÅL", 11, 2, Viking::GOLD,
         plat::HAlign::Center},
        {"tracked 5", w.viking.tracked_label("deeds", 5), "DEEDS", 5, 1, Viking::BONE, plat::HAlign::Center},
        {"body", w.viking.body_label("Keep Case"), "Keep Case", 17, 0, Viking::BONE_DIM, plat::HAlign::Center},
        {"label", w.viking.make_label("Keep Case"), "Keep Case", 18, 0, Viking::BONE, plat::HAlign::Left},
        {"title 44", w.viking.title_label("Mirkhaven", 44), "Mirkhaven", 44, 1, Viking::BONE, plat::HAlign::Center},
        {"title 46", w.viking.title_label("Mirkhaven"), "Mirkhaven", 46, 1, Viking::BONE, plat::HAlign::Center},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.label->text(), c.text);
        EXPECT_EQ(c.label->font_size(), c.size);
        ASSERT_TRUE(c.label->font());
        EXPECT_EQ(c.label->font()->spacing(), c.spacing);
        EXPECT_EQ(c.label->color, c.color);
        EXPECT_EQ(c.label->h_align, c.align);
    }
    // The title face is the display face; it carries the drop shadow.
    auto title = w.viking.title_label("Mirkhaven");
    EXPECT_EQ(title->shadow_color, (plat::Color{0, 0, 0, 0.9f}));
    EXPECT_EQ(title->shadow_offset, (plat::Vec2{0, 4}));
    // Both widths use the same text, size and spacing, so a difference can only come from the face
    // itself.
    EXPECT_NE(title->font()->measure("Mirkhaven", 46).x, w.viking.ui_font()->with_spacing(1)->measure("Mirkhaven", 46).x);
    // Labels of the same kind share one tracked face.
    EXPECT_EQ(w.viking.eyebrow("a")->font(), w.viking.eyebrow("b")->font());
}

// Without the display font a title falls back to the UI face at spacing 1, shown by equal widths,
// and keeps its alignment and shadow. The captured error text is thrown away here because another
// test checks it.
TEST(VikingFactories, TitleWithoutTheDisplayFont) {
    testing::internal::CaptureStderr();
    PresentWorld w("viking-notitle", test::empty_package("viking-notitle"));
    auto title = w.viking.title_label("Mirkhaven", 44);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(title->font());
    EXPECT_EQ(title->font()->measure("Mirkhaven", 44).x, w.viking.ui_font()->with_spacing(1)->measure("Mirkhaven", 44).x);
    EXPECT_EQ(title->h_align, plat::HAlign::Center);
    EXPECT_EQ(title->shadow_offset, (plat::Vec2{0, 4}));
    EXPECT_EQ(title->shadow_color.a, 0.9f);
}

TEST(VikingFactories, ButtonStylesByAccent) {
    PresentWorld w("viking-buttons");
    using S = plat::ButtonState;
    const plat::Color none = plat::Color::transparent();
    struct Case {
        const char* what;
        plat::Color accent;
        bool primary;
        plat::Color edge;
    };
    // Only the two blood accents select the primary look, and the match is not a loose one:
    // "nearly blood" stays secondary and uses its own colour as the edge. The dim, iron and
    // transparent accents are replaced by one fixed neutral edge, so a quiet button still has a
    // visible outline. The edge column is read for secondary rows only.
    const Case cases[] = {
        {"blood", Viking::BLOOD, true, Viking::BLOOD},
        {"blood bright", Viking::BLOOD_BRIGHT, true, Viking::BLOOD},
        {"amber", Viking::CB_ACCENT, false, Viking::CB_ACCENT},
        {"gold", Viking::GOLD, false, Viking::GOLD},
        {"dim", Viking::DIM, false, {0.29f, 0.247f, 0.22f}},
        {"iron", Viking::IRON_LT, false, {0.29f, 0.247f, 0.22f}},
        {"clear", plat::Color::transparent(), false, {0.29f, 0.247f, 0.22f}},
        {"nearly blood", {0.757f, 0.07f, 0.123f}, false, {0.757f, 0.07f, 0.123f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = w.viking.make_button("back", c.accent);
        EXPECT_EQ(b->text(), "BACK");
        EXPECT_EQ(b->custom_minimum_size(), (plat::Vec2{300, 58}));
        EXPECT_EQ(b->font_size(), 19);
        EXPECT_EQ(b->font()->spacing(), 2);
        // Border, radius and margins must agree in every state, otherwise the button's outline or
        // text would jump as it is hovered or pressed. Running up to BUTTON_STATE_COUNT covers
        // each state, not just those whose colours are checked below.
        for (int s = 0; s < int(plat::BUTTON_STATE_COUNT); ++s) {
            const plat::PanelStyle& st = b->style(S(s));
            EXPECT_EQ(st.border_left, 1);
            EXPECT_EQ(st.border_bottom, 1);
            EXPECT_EQ(st.radius_tl, 4);
            EXPECT_EQ(st.margin_left, 22);
            EXPECT_EQ(st.margin_top, 12);
        }
        if (c.primary) {
            EXPECT_EQ(b->style(S::Normal).face, Viking::BLOOD_DEEP);
            EXPECT_EQ(b->style(S::Normal).border, Viking::BLOOD);
            EXPECT_EQ(b->style(S::Hover).face, Viking::BLOOD);
            EXPECT_EQ(b->style(S::Hover).border, Viking::BLOOD_BRIGHT);
            EXPECT_EQ(b->style(S::Hover).shadow, (plat::Color{0.757f, 0.07f, 0.122f, 0.45f}));
            EXPECT_EQ(b->style(S::Hover).shadow_size, 14);
            // The expected face is (0.478, 0.047, 0.078) darkened by 0.55, for example 0.478 *
            // 0.55 = 0.2629. A tolerance is used because a multiplied float need not equal the
            // written decimal exactly.
            EXPECT_NEAR(b->style(S::Pressed).face.r, 0.2629f, 1e-4);
            EXPECT_NEAR(b->style(S::Pressed).face.g, 0.02585f, 1e-5);
            EXPECT_NEAR(b->style(S::Pressed).face.b, 0.0429f, 1e-4);
            EXPECT_EQ(b->style(S::Pressed).border, Viking::BLOOD_DEEP);
            EXPECT_EQ(b->style(S::Disabled).face, (plat::Color{0.09f, 0.08f, 0.07f}));
            EXPECT_EQ(b->style(S::Disabled).border, Viking::EDGE_FAINT);
            EXPECT_EQ(b->style(S::Focus).face, Viking::BLOOD_DEEP);
            EXPECT_EQ(b->style(S::Focus).border, Viking::BLOOD_BRIGHT);
            EXPECT_EQ(b->font_color(S::Normal), plat::Color::white());
            EXPECT_EQ(b->font_color(S::Hover), plat::Color::white());
            EXPECT_EQ(b->font_color(S::Pressed), (plat::Color{1, 0.8f, 0.82f}));
        } else {
            EXPECT_EQ(b->style(S::Normal).face, none);
            EXPECT_EQ(b->style(S::Normal).border, c.edge);
            EXPECT_EQ(b->style(S::Hover).face, (plat::Color{0.757f, 0.07f, 0.122f, 0.14f}));
            EXPECT_EQ(b->style(S::Hover).border, Viking::BLOOD);
            EXPECT_EQ(b->style(S::Pressed).face, (plat::Color{0.757f, 0.07f, 0.122f, 0.25f}));
            EXPECT_EQ(b->style(S::Pressed).border, Viking::BLOOD_DEEP);
            EXPECT_EQ(b->style(S::Disabled).face, none);
            EXPECT_EQ(b->style(S::Disabled).border, Viking::EDGE_FAINT);
            EXPECT_EQ(b->style(S::Focus).border, Viking::BLOOD);
            EXPECT_EQ(b->font_color(S::Normal), Viking::BONE);
            EXPECT_EQ(b->font_color(S::Hover), plat::Color::white());
            EXPECT_EQ(b->font_color(S::Pressed), Viking::BONE);
        }
        EXPECT_EQ(b->font_color(S::Disabled), (plat::Color{0.42f, 0.39f, 0.36f}));
    }
    // Restyled in place: a secondary toggle turning primary.
    auto toggle = w.viking.make_button("toggle", Viking::IRON_LT);
    // Restyling must replace what make_button set earlier: the iron accent gave a transparent
    // normal face, and the same button now has the filled primary one.
    w.viking.style_button(*toggle, Viking::BLOOD);
    EXPECT_EQ(toggle->style(S::Normal).face, Viking::BLOOD_DEEP);
    auto primary = w.viking.primary_button("run");
    EXPECT_EQ(primary->text(), "RUN");
    EXPECT_EQ(primary->custom_minimum_size(), (plat::Vec2{380, 68}));
    EXPECT_EQ(primary->font_size(), 22);
}

// Puts one button in a live tree for the press animation. The layout call in the constructor
// matters, because the pivot is taken from the button's size and that has to be settled before the
// first press.
struct PopFixture {
    PopFixture() : gui(w.tree, w.display, w.clipboard) {
        button = w.tree.root().add_child(w.viking.make_button("go"));
        button->set_position({100, 100});
        gui.layout();
    }
    void run(double seconds) {
        // Steps are whole hundredths of a second, so a duration is rounded up: run(0.035) takes
        // four steps and advances 0.04 s. The small slack stops accumulated rounding error from
        // adding an eighth step to run(0.07).
        for (double t = 0; t < seconds - 1e-9; t += 0.01) w.tree.advance(0.01);
    }
    // The world must be declared before gui, since members are built in declaration order and
    // gui's constructor uses the world's tree, display and clipboard. Destruction runs in reverse,
    // so gui goes first.
    PresentWorld w{"viking-pop"};
    plat::Gui gui;
    plat::Button* button;
};

// The pop shrinks to 0.93 in 0.07 s and then grows back over 0.14 s. The second press comes at
// 0.10 s, during the growth, and resets the scale at once, before the tree advances. Without that
// reset, quick repeated presses would start from an already reduced size.
TEST(VikingFactories, PressPopShrinksAboutTheCentreAndASecondPressRestarts) {
    PopFixture f;
    ASSERT_GT(f.button->size().x, 1);
    f.button->button_down.emit();
    EXPECT_EQ(f.button->pivot, f.button->size() * 0.5f);
    f.run(0.07);
    EXPECT_NEAR(f.button->scale.x, 0.93, 0.005);
    f.run(0.03);  // on its way back up
    EXPECT_GT(f.button->scale.x, 0.93f);
    // A second press within 0.2 s starts again from scale 1, not from the shrunken scale.
    f.button->button_down.emit();
    EXPECT_EQ(f.button->scale, (plat::Vec2{1, 1}));
    // This advances 0.04 s of the 0.07 s shrink, so the scale must lie strictly between the start
    // and the low point.
    f.run(0.035);
    EXPECT_LT(f.button->scale.x, 0.99f);
    EXPECT_GT(f.button->scale.x, 0.93f);
    f.run(0.035 + 0.14 + 0.05);
    EXPECT_NEAR(f.button->scale.x, 1.0, 1e-4);
    // A count of zero shows that the interrupted first tween is gone too. If it had kept running,
    // two tweens would have been writing the same scale.
    EXPECT_EQ(f.w.tree.running_tween_count(), 0u);
}

TEST(VikingFactories, OverlayAtmosphereAndEntrance) {
    PresentWorld w("viking-layers");
    auto bg = Viking::overlay_bg(0.94f);
    EXPECT_EQ(bg->color, Viking::BLACK.with_alpha(0.94f));
    EXPECT_EQ(bg->mouse_filter, plat::MouseFilter::Stop);
    EXPECT_EQ(bg->anchor(2), 1);
    EXPECT_EQ(bg->anchor(3), 1);

    for (bool glow : {true, false}) {
        auto atm = w.viking.atmosphere(glow);
        EXPECT_EQ(atm->mouse_filter, plat::MouseFilter::Ignore);
        // The child order is fixed: grain first, the optional glow second, vignette last. Indexing
        // the vignette from the end finds it with or without the glow.
        ASSERT_EQ(atm->child_count(), glow ? 3u : 2u);
        auto* grain = dynamic_cast<plat::TextureRect*>(atm->child(0));
        auto* vignette = dynamic_cast<plat::TextureRect*>(atm->child(atm->child_count() - 1));
        ASSERT_TRUE(grain && vignette);
        EXPECT_EQ(grain->texture(), w.viking.noise_texture());
        EXPECT_EQ(grain->stretch, plat::Stretch::Tile);
        EXPECT_EQ(grain->modulate, (plat::Color{1, 1, 1, 0.055f}));
        EXPECT_EQ(vignette->texture(), w.viking.vignette_texture());
        EXPECT_EQ(vignette->modulate, (plat::Color{0, 0, 0, 0.9f}));
        if (glow) {
            auto* top = dynamic_cast<plat::TextureRect*>(atm->child(1));
            ASSERT_TRUE(top);
            EXPECT_EQ(top->texture(), w.viking.glow_texture());
            EXPECT_EQ(top->modulate, (plat::Color{0.478f, 0.047f, 0.078f, 0.55f}));
            EXPECT_EQ(top->offset(3), 340);
        }
        // The container ignoring the mouse is not enough; each textured child has its own filter
        // and must ignore it as well, so that the decoration does not take clicks meant for
        // controls.
        for (std::size_t i = 0; i < atm->child_count(); ++i)
            EXPECT_EQ(static_cast<plat::Control*>(atm->child(i))->mouse_filter, plat::MouseFilter::Ignore);
    }

    auto* item = w.tree.root().emplace_child<plat::Node2D>("Item");
    w.viking.entrance(*item, 0.2, 0.45);
    EXPECT_EQ(item->modulate.a, 0);
    for (int i = 0; i < 20; ++i) w.tree.advance(0.01);
    EXPECT_EQ(item->modulate.a, 0);  // still waiting out the delay
    // These steps reach 0.1 s into the 0.45 s fade. A cubic ease-out gives 1 - (1 - 0.222)^3,
    // about 0.53, whereas a linear fade would be at 0.22 and fail the 0.3 check. The final 40
    // steps bring the total to 0.7 s, past the end at 0.2 + 0.45 = 0.65 s.
    for (int i = 0; i < 10; ++i) w.tree.advance(0.01);
    EXPECT_GT(item->modulate.a, 0.3f);  // cubic ease-out: quick at first
    for (int i = 0; i < 40; ++i) w.tree.advance(0.01);
    EXPECT_NEAR(item->modulate.a, 1.0, 1e-5);
}

TEST(VikingFactories, RuneDividerDrawing) {
    PresentWorld w("viking-divider");
    plat::Gui gui(w.tree, w.display, w.clipboard);
    auto* d = w.tree.root().add_child(Viking::divider());
    d->set_size({400, 36});
    gui.layout();
    EXPECT_EQ(d->minimum_size().y, 36);
    EXPECT_EQ(d->mouse_filter, plat::MouseFilter::Ignore);
    plat::FrameRecording rec;
    rec.record(w.tree, {960, 540});
    const plat::Canvas& c = rec.layers[0]->canvas;
    struct Line { plat::Vec2 a, b; float width; plat::Color color; };
    const plat::Color bright = Viking::BLOOD_BRIGHT;
    // For a 400 by 36 control the centre is (200, 18). The side rules stop 34 short of it, at 166
    // and 234, and start 24 in from each end; the rune reaches 9 from the centre, giving 191 to
    // 209 and 9 to 27. Entries are compared by index, so drawing order counts: the wide faint
    // strokes come before the thin bright ones that belong on top of them.
    const Line want[] = {
        {{24, 19.5f}, {166, 19.5f}, 3, {0.02f, 0.018f, 0.016f, 0.85f}},
        {{24, 17}, {166, 17}, 1, {0.24f, 0.2f, 0.17f, 0.9f}},
        {{234, 19.5f}, {376, 19.5f}, 3, {0.02f, 0.018f, 0.016f, 0.85f}},
        {{234, 17}, {376, 17}, 1, {0.24f, 0.2f, 0.17f, 0.9f}},
        {{191, 9}, {209, 27}, 9, bright.with_alpha(0.16f)},
        {{209, 9}, {191, 27}, 9, bright.with_alpha(0.16f)},
        {{191, 9}, {209, 9}, 2, bright.with_alpha(0.95f)},
        {{191, 27}, {209, 27}, 2, bright.with_alpha(0.95f)},
        {{191, 9}, {209, 27}, 2, bright.with_alpha(0.95f)},
        {{209, 9}, {191, 27}, 2, bright.with_alpha(0.95f)},
    };
    std::vector<const plat::DrawCmd*> lines;
    for (const auto& cmd : c.commands())
        if (cmd.kind == plat::DrawKind::Line) lines.push_back(&cmd);
    ASSERT_EQ(lines.size(), std::size(want));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        auto pts = c.points(*lines[i]);
        // Recorded points do not include the command's transform. Applying it to the origin yields
        // its translation, which is enough here because the divider is neither scaled nor rotated.
        plat::Vec2 off = lines[i]->xf.apply({0, 0});
        EXPECT_EQ(pts[0] + off, want[i].a);
        EXPECT_EQ(pts[1] + off, want[i].b);
        EXPECT_EQ(lines[i]->width, want[i].width);
        EXPECT_EQ(lines[i]->color, want[i].color);
    }
}

TEST(VikingFactories, NormalSpriteMaterial) {
    PresentWorld w("viking-material");
    auto normal = plat::Texture::from_image(plat::Image(4, 4, 4));
    auto m = w.viking.normal_sprite_material(normal);
    ASSERT_TRUE(m->shader);
    EXPECT_EQ(m->texture_param("normal_tex"), normal.get());
    auto m2 = w.viking.normal_sprite_material(normal);
    EXPECT_NE(m, m2);                   // a new material each time...
    EXPECT_EQ(m->shader, m2->shader);   // ...sharing the one shader
    EXPECT_EQ(w.viking.normal_sprite_material(nullptr)->texture_param("normal_tex"), nullptr);

    testing::internal::CaptureStderr();
    // Capture is already running when this world is built, so the single expected line covers
    // construction and both calls together. Without the shader a material is still returned, but
    // it carries no normal texture even though one was passed in.
    PresentWorld bare("viking-nomaterial", test::package_without("viking-nomaterial", "shaders/sprite_normal.glsl"));
    auto flat = bare.viking.normal_sprite_material(normal);
    bare.viking.normal_sprite_material(normal);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(flat->texture_param("normal_tex"), nullptr);
    EXPECT_NE(err.find("shaders/sprite_normal.glsl"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace mirk
