#include "scripts/viking.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/os/web_host.hpp"
#include "scripts/present_fixture.hpp"

namespace mirk {
namespace {

using test::PresentWorld;

class ScriptLog : public plat::WebHost {
public:
    std::vector<std::string> scripts;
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
    for (auto& d : draws) d = std::uint8_t(gen() >> 24);
    EXPECT_EQ(a.pixels, draws);
    // A uniform spread of whole values 0..255.
    double sum = 0;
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
            double dx = (x / 256.0 - 0.5) * 2, dy = (y / 256.0 - 0.5) * 2;
            if (std::sqrt(dx * dx + dy * dy) <= 0.55) {
                ASSERT_EQ(*v.at(x, y), 0) << x << "," << y;
            }
        }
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
    const Case cases[] = {{false, Viking::BLOOD, Viking::BLOOD_BRIGHT},
                          {true, Viking::CB_ACCENT, Viking::CB_ACCENT_BRIGHT},
                          {false, Viking::BLOOD, Viking::BLOOD_BRIGHT}};
    for (const Case& c : cases) {
        w.save.colorblind = c.colorblind;
        EXPECT_EQ(w.viking.acc(), c.acc);
        EXPECT_EQ(w.viking.acc_bright(), c.bright);
    }
}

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
        w.viking.vibrate(0);
        w.viking.vibrate(-5);
        EXPECT_EQ(w.vibration.calls.size(), c.device_calls);
        EXPECT_EQ(page.scripts.size(), c.page_scripts);
        w.vibration.calls.clear();
        page.scripts.clear();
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
    double step = 0.005;
    while (w.tree.real_time() < 0.5) w.tree.advance(step);
    ASSERT_EQ(w.vibration.calls.size(), 2u);
    EXPECT_EQ(w.vibration.calls[1].ms, std::vector<int>{160});
    // The second pulse starts once the first pulse and the pause have passed.
    EXPECT_NEAR(w.vibration.calls[1].at, 0.14, step + 1e-9);
}

}  // namespace
}  // namespace mirk
