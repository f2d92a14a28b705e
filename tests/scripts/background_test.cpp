#include "scripts/background.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/gfx/frame_recording.hpp"
#include "scripts/present_fixture.hpp"

namespace mirk {
namespace {

using plat::Color;
using plat::DrawCmd;
using plat::DrawKind;
using test::PresentWorld;

bool near(float a, float b, float eps = 1e-3f) { return std::fabs(a - b) <= eps; }
bool same_rgb(Color a, Color b) { return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b); }

struct Fixture {
    explicit Fixture(const std::string& name = "background", bool packaged = true) : w(packaged, name) {
        bg = w.tree.root().emplace_child<CairnelBackground>(w.globals);
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) w.tree.advance(dt);
    }
    const plat::Canvas& record() {
        rec.record_subtree(*bg, {960, 540});
        return rec.layers[0]->canvas;
    }
    std::vector<const DrawCmd*> find(std::function<bool(const plat::Canvas&, const DrawCmd&)> pred) {
        const plat::Canvas& c = record();
        std::vector<const DrawCmd*> out;
        for (const DrawCmd& d : c.commands())
            if (pred(c, d)) out.push_back(&d);
        return out;
    }
    PresentWorld w;
    CairnelBackground* bg = nullptr;
    plat::FrameRecording rec;
};

TEST(Background, ParallaxOffsetsAndCopyIdentities) {
    struct Case { double scroll, k, period, ox; long long gi0; };
    const Case cases[] = {
        {0, 0.85, 560, 0, 0},
        {100, 1.0, 92, -8, 1},
        {560 / 0.85, 0.85, 560, 0, 1},  // one whole period: back to 0, next identity
        {1000, 0.5, 340, -160, 1},
        {-30, 1.0, 92, -62, 0},         // floored: negative scroll still gives (-P, 0]
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        double ox = CairnelBackground::parallax_offset(c.scroll, c.k, c.period);
        EXPECT_NEAR(ox, c.ox, 1e-6);
        EXPECT_GT(ox, -c.period);
        EXPECT_LE(ox, 0.0);
        EXPECT_EQ(CairnelBackground::copy_id(c.scroll, c.k, c.period, 0), c.gi0);
        EXPECT_EQ(CairnelBackground::copy_id(c.scroll, c.k, c.period, 3), c.gi0 + 3);
    }
}

TEST(Background, TorchesAndTheirLightsAtScrollZero) {
    Fixture f;
    f.frames(1);
    EXPECT_EQ(f.bg->visible_torches(), (std::vector<float>{280, 840}));
    for (int k = 0; k < 2; ++k) {
        const auto& l = f.bg->light(k);
        EXPECT_TRUE(l.visible);
        EXPECT_EQ(l.position, (plat::Vec2{k == 0 ? 280.0f : 840.0f, 294}));
        double fl = CairnelBackground::flicker(f.bg->time(), l.position.x);
        EXPECT_NEAR(l.energy, 1.05 * fl, 1e-5);
        EXPECT_NEAR(l.texture_scale, 3.3 + 0.3 * fl, 1e-5);
        EXPECT_TRUE(l.shadows);
        EXPECT_TRUE(l.texture);
    }
    EXPECT_FALSE(f.bg->light(2).visible);
    EXPECT_FALSE(f.bg->light(2).shadows);
    // Two brackets drawn, one per visible torch (the 5 px upright).
    auto brackets = f.find([](const plat::Canvas& c, const DrawCmd& d) {
        return d.kind == DrawKind::Line && d.width == 5 && c.points(d)[0].y == 344;
    });
    ASSERT_EQ(brackets.size(), 2u);
    // The lights light what lies behind the flames; the lights themselves land in the recording.
    EXPECT_EQ(f.rec.layers[0]->lights.size(), 2u);
}

TEST(Background, LightsBeforeTheFirstUpdateAndOnABloodMoon) {
    Fixture f;
    EXPECT_FLOAT_EQ(f.bg->light(0).texture_scale, 3.4f);
    EXPECT_FLOAT_EQ(f.bg->light(0).energy, 1.15f);
    EXPECT_EQ(f.bg->light(0).color, (Color{1.0f, 0.62f, 0.3f}));
    f.bg->blood_moon = true;
    f.frames(1);
    for (int k = 0; k < 2; ++k) {
        const auto& l = f.bg->light(k);
        double w = 0.5 + 0.5 * std::sin(5.3 * f.bg->time() + 1.3 * 0.37 * l.position.x);
        EXPECT_TRUE(same_rgb(l.color, {1, float(0.3 + 0.14 * w), float(0.16 + 0.08 * w)}));
    }
}

TEST(Background, OccludersStandOnThePillars) {
    for (double scroll : {0.0, 123.0, 4567.5}) {
        Fixture f("background-occ");
        f.bg->scroll = scroll;
        f.frames(1);
        // Shaft rects are 44 x 332 at px - 22.
        auto shafts = f.find([](const plat::Canvas&, const DrawCmd& d) {
            return d.kind == DrawKind::Rect && d.rect.size == plat::Vec2{44, 332};
        });
        ASSERT_EQ(shafts.size(), 6u);
        for (int k = 0; k < 6; ++k) {
            EXPECT_NEAR(f.bg->occluder(k).position.x, shafts[k]->rect.position.x + 22, 1e-3) << scroll;
            EXPECT_EQ(f.bg->occluder(k).polygon.front(), (plat::Vec2{-24, 110}));
        }
        EXPECT_EQ(f.rec.layers[0]->occluders.size(), 6u);
    }
}

TEST(Background, PitsNearTheScreenOnly) {
    struct Case { const char* name; plat::Rect2 pit; bool drawn; };
    const double nan = std::nan("");
    const Case cases[] = {
        {"on screen", {1400, 462, 120, 200}, true},
        {"right end exactly 40 px left", {1000 - 160, 462, 120, 200}, true},  // sx1 = -40
        {"right end 41 px left", {1000 - 161, 462, 120, 200}, false},
        {"left end at 1000", {2000, 462, 120, 200}, true},
        {"left end beyond 1000", {2000.5f, 462, 120, 200}, false},
        {"no width", {1400, 462, 0, 200}, false},
        {"not a number", {float(nan), 462, 120, 200}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f("background-pits");
        f.bg->scroll = 1000;
        f.bg->gap_worlds = {c.pit};
        f.frames(1);
        auto cuts = f.find([](const plat::Canvas&, const DrawCmd& d) {
            return d.kind == DrawKind::Polygon && d.count == 7 && d.color == Color::black();
        });
        EXPECT_EQ(cuts.size(), c.drawn ? 1u : 0u);
    }
}

TEST(Background, BloodMoonShowsAtOnceWhileTheSkyEasesIn) {
    Fixture f;
    f.bg->blood_moon = true;
    f.frames(1);
    auto disc = [&](float y, float r) {
        return f.find([=](const plat::Canvas& c, const DrawCmd& d) {
            return d.kind == DrawKind::Circle && near(d.radius, r) && c.points(d).empty() &&
                   d.rect.position == plat::Vec2{780, y};
        });
    };
    EXPECT_EQ(disc(110, 30).size(), 1u);
    f.frames(29);
    EXPECT_NEAR(f.bg->blood_blend(), 0.64, 0.005);
    f.frames(30);
    EXPECT_NEAR(f.bg->blood_blend(), 0.87, 0.005);
    // Off again: the blend eases back and the moon is gone at once.
    f.bg->blood_moon = false;
    f.frames(1);
    EXPECT_LT(f.bg->blood_blend(), 0.87);
    EXPECT_TRUE(disc(110, 30).empty());
}

TEST(Background, HalloweenDressing) {
    Fixture f;
    f.bg->blood_moon = true;
    f.bg->halloween = true;
    f.frames(1);
    const plat::Canvas& c = f.record();
    int wash = 0, streaks = 0, moon = 0;
    for (const DrawCmd& d : c.commands()) {
        if (d.kind == DrawKind::Rect && d.rect == plat::Rect2{0, 0, 960, 540} && same_rgb(d.color, {0.55f, 0.06f, 0.08f})) ++wash;
        if (d.kind == DrawKind::Line && d.width == 3 && same_rgb(d.color, {0.85f, 0.12f, 0.1f})) ++streaks;
        if (d.kind == DrawKind::Circle && d.rect.position == plat::Vec2{780, 150} && near(d.radius, 30 * 1.45f) &&
            same_rgb(d.color, {0.9f, 0.08f, 0.1f}))
            ++moon;
    }
    EXPECT_EQ(wash, 1);
    EXPECT_EQ(streaks, 5);
    EXPECT_EQ(moon, 1);
}

TEST(Background, SeamsAndPitGlowTakeTheAccent) {
    for (bool cb : {false, true}) {
        Fixture f("background-cb");
        f.w.save.colorblind = cb;
        f.bg->gap_worlds = {{300, 462, 120, 200}};
        f.frames(1);
        Color want = cb ? Viking::CB_ACCENT : Viking::BLOOD;
        auto seams = f.find([&](const plat::Canvas& c, const DrawCmd& d) {
            return d.kind == DrawKind::Line && d.width == 3 && c.points(d)[0].y == 464 && same_rgb(d.color, want);
        });
        auto glow = f.find([&](const plat::Canvas& c, const DrawCmd& d) {
            return d.kind == DrawKind::Line && d.width == 4 && c.points(d)[0].y == 528 && same_rgb(d.color, want);
        });
        EXPECT_EQ(seams.size(), 7u) << cb;
        EXPECT_EQ(glow.size(), 1u) << cb;
    }
}

TEST(Background, PortraitBands) {
    struct Case { float above, below; plat::Rect2 sky; bool lower_band; };
    const Case cases[] = {
        {-20, 30, {0, 0, 960, 230}, true},
        {150, 0, {0, -150, 960, 380}, false},
        {0, 0, {0, 0, 960, 230}, false},
    };
    for (const Case& c : cases) {
        Fixture f("background-bands");
        f.bg->set_portrait_fill(c.above, c.below);
        EXPECT_EQ(f.bg->sky_rect(), c.sky);
        auto band = f.find([&](const plat::Canvas&, const DrawCmd& d) {
            return d.kind == DrawKind::Rect && d.rect.position == plat::Vec2{0, 540} &&
                   same_rgb(d.color, {0.028f, 0.026f, 0.038f});
        });
        ASSERT_EQ(band.size(), c.lower_band ? 1u : 0u);
        if (c.lower_band) {
            EXPECT_EQ(band[0]->rect.size.y, c.below);
        }
    }
}

TEST(Background, FilmGrainOnlyWithRichEffects) {
    for (bool rich : {true, false}) {
        Fixture f("background-grain");
        f.w.save.fx_high = rich;
        f.frames(1);
        auto dots = f.find([](const plat::Canvas&, const DrawCmd& d) {
            return d.kind == DrawKind::Circle && d.radius == 1 && d.color == Color{1, 1, 1, 0.045f};
        });
        EXPECT_EQ(dots.size(), rich ? 64u : 0u);
    }
}

TEST(Background, MissingTorchImageFallsBackToADrawnGlow) {
    testing::internal::CaptureStderr();
    Fixture f("background-noimage", /*packaged=*/false);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("assets/sprites/out/torch_light.png"), std::string::npos) << err;
    EXPECT_EQ(f.bg->light(0).texture, f.w.viking.glow_texture());
    f.frames(1);
    EXPECT_TRUE(f.bg->light(0).visible);
}

}  // namespace
}  // namespace mirk
