/*
 * Checks a scrolling background in two ways. The first group of tests sets inputs such as scroll,
 * blood moon or pits, steps a scene tree through frames of fixed length, and then looks at node
 * state or at the draw commands recorded from the background, picking shapes out by kind, size and
 * colour. The second group builds a whole world per picture, renders it to an image and compares
 * it with stored pictures or samples a pixel. Inputs usually have to be set before a frame is
 * advanced, because lights, occluders and emitters are checked after that update; recording comes
 * last and shows the state of that moment.
 */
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

// The default tolerance lies well below one step of an 8-bit colour channel (about 0.0039), so two
// colours that look alike but were written differently still count as different. A NaN on either
// side gives false.
bool near(float a, float b, float eps = 1e-3f) { return std::fabs(a - b) <= eps; }
// Alpha is left out on purpose of the match: shapes drawn with a varying opacity are still found
// by their colour.
bool same_rgb(Color a, Color b) { return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b); }

// Holds one world with a single background under the tree's root. A test sets fields on bg, calls
// frames() to let them take effect, and then reads nodes directly or goes through find(). A new
// Fixture starts again from time zero, which is why many loops build one per case.
struct Fixture {
    explicit Fixture(const std::string& name = "background",
                     std::filesystem::path package = std::filesystem::path(MK_SOURCE_DIR))
        : w(name, std::move(package)) {
        // Needs w to be built already, which the member order guarantees. The pointer is a plain
        // handle to a child of the tree; nothing here deletes it.
        bg = w.tree.root().emplace_child<CairnelBackground>(w.globals);
    }
    // Time moves only through these calls, so results depend on the frame count and not on the
    // speed of the machine: 60 frames at the default step are one second.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) w.tree.advance(dt);
    }
    // Records the background alone, without the rest of the tree, on a 960 x 540 view. No time
    // passes, so two calls in a row show the same moment. The reference returned belongs to rec
    // and is replaced by the next recording.
    const plat::Canvas& record() {
        rec.record_subtree(*bg, {960, 540});
        return rec.layers[0]->canvas;
    }
    // Makes a fresh recording on each call and returns pointers into it, so use one result before
    // asking for the next. The predicate gets the canvas as well because a command's points are
    // looked up there and not in the command itself.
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
    // The last two fields are the expected results: the offset of the leftmost copy, and the
    // identity of that copy, from which the following copies count up.
    struct Case { double scroll, k, period, ox; long long gi0; };
    const Case cases[] = {
        {0, 0.85, 560, 0, 0},
        {100, 1.0, 92, -8, 1},
        {560 / 0.85, 0.85, 560, 0, 1},  // one whole period: back to 0, next identity
        {1000, 0.5, 340, -160, 1},
        {-30, 1.0, 92, -62, 0},         // floored: negative scroll still gives (-P, 0]
    };
    // Worked case: scroll 100 at factor 1.0 travels 100 px; one period of 92 fits once and leaves
    // 8, so the offset is -8 and the first copy is number 1. Scroll 1000 at 0.5 travels 500, which
    // is 340 + 160, hence -160.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        double ox = CairnelBackground::parallax_offset(c.scroll, c.k, c.period);
        EXPECT_NEAR(ox, c.ox, 1e-6);
        // The range is half open: an offset of exactly one period would be the same picture with
        // the next identity, so it has to come out as 0.
        EXPECT_GT(ox, -c.period);
        EXPECT_LE(ox, 0.0);
        EXPECT_EQ(CairnelBackground::copy_id(c.scroll, c.k, c.period, 0), c.gi0);
        // Identities run on without a gap along the row, so anything chosen by identity stays with
        // its copy while the row scrolls.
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
        // Recomputed from the background's own time after the frame, so this holds only if the
        // update used the same time and the light's own x for its flicker.
        double fl = CairnelBackground::flicker(f.bg->time(), l.position.x);
        EXPECT_NEAR(l.energy, 1.05 * fl, 1e-5);
        EXPECT_NEAR(l.texture_scale, 3.3 + 0.3 * fl, 1e-5);
        EXPECT_TRUE(l.shadows);
        EXPECT_TRUE(l.texture);
    }
    // Three light slots exist but two torches are in view, so the spare one must be dark and must
    // not cast shadows either.
    EXPECT_FALSE(f.bg->light(2).visible);
    EXPECT_FALSE(f.bg->light(2).shadows);
    // Two brackets drawn, one per visible torch (the 5 px upright).
    auto brackets = f.find([](const plat::Canvas& c, const DrawCmd& d) {
        // Width 5 together with a first point at y 344 singles out the upright, so other lines of
        // the same width are not counted.
        return d.kind == DrawKind::Line && d.width == 5 && c.points(d)[0].y == 344;
    });
    ASSERT_EQ(brackets.size(), 2u);
    // The lights light what lies behind the flames; the lights themselves land in the recording.
    EXPECT_EQ(f.rec.layers[0]->lights.size(), 2u);
}

TEST(Background, LightsBeforeTheFirstUpdateAndOnABloodMoon) {
    Fixture f;
    // Read before any frame has run: these are the starting values, not the outcome of the flicker
    // formula checked in the test above.
    EXPECT_FLOAT_EQ(f.bg->light(0).texture_scale, 3.4f);
    EXPECT_FLOAT_EQ(f.bg->light(0).energy, 1.15f);
    EXPECT_EQ(f.bg->light(0).color, (Color{1.0f, 0.62f, 0.3f}));
    f.bg->blood_moon = true;
    f.frames(1);
    for (int k = 0; k < 2; ++k) {
        const auto& l = f.bg->light(k);
        // The wave w lies between 0 and 1, so green swings from 0.30 to 0.44 and blue from 0.16 to
        // 0.24 while red stays at 1. The torch's x enters the phase, which keeps the two torches
        // from pulsing together. One frame is enough: the colour does not wait for the sky's slow
        // blend.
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
            // The rectangle starts at its left edge, and half of its 44 px width leads to the
            // middle, where the occluder must sit. Occluder k is paired with the k-th shaft drawn,
            // so both have to go through the pillars in the same order.
            EXPECT_NEAR(f.bg->occluder(k).position.x, shafts[k]->rect.position.x + 22, 1e-3) << scroll;
            EXPECT_EQ(f.bg->occluder(k).polygon.front(), (plat::Vec2{-24, 110}));
        }
        // Reads the recording that find() made above; without that call rec would hold no layer to
        // look into.
        EXPECT_EQ(f.rec.layers[0]->occluders.size(), 6u);
    }
}

TEST(Background, PitsNearTheScreenOnly) {
    // Pits are given in world coordinates. With scroll 1000 a pit at x 1400 stands at 400 on the
    // screen, and one at 840 with width 120 ends at -40.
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
    // Both limits are inclusive: a pit is drawn while its right end is at -40 or more and its left
    // end at 1000 or less, a margin of 40 px around the 960 px screen. A zero width or a NaN
    // position must give no shape at all, not a broken one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f("background-pits");
        f.bg->scroll = 1000;
        f.bg->gap_worlds = {c.pit};
        f.frames(1);
        auto cuts = f.find([](const plat::Canvas&, const DrawCmd& d) {
            // A cut is recognised as a black polygon of seven points; changing the number of
            // points in its outline means changing this filter too.
            return d.kind == DrawKind::Polygon && d.count == 7 && d.color == Color::black();
        });
        EXPECT_EQ(cuts.size(), c.drawn ? 1u : 0u);
    }
}

TEST(Background, BloodMoonShowsAtOnceWhileTheSkyEasesIn) {
    Fixture f;
    f.bg->blood_moon = true;
    f.frames(1);
    // Looks for a plain circle centred at x 780. For circles the centre is found in rect.position,
    // and the point list is empty. Each call records anew, so it answers for the current frame.
    auto disc = [&](float y, float r) {
        return f.find([=](const plat::Canvas& c, const DrawCmd& d) {
            return d.kind == DrawKind::Circle && near(d.radius, r) && c.points(d).empty() &&
                   d.rect.position == plat::Vec2{780, y};
        });
    };
    EXPECT_EQ(disc(110, 30).size(), 1u);
    f.frames(29);
    // The figures fit a step of 2 x dt of the remaining way per frame: after 30 frames 1 -
    // (29/30)^30 is about 0.638, after 60 about 0.869. A smooth exponential would give 0.632 here,
    // outside the tolerance, so a change in how the blend is stepped shows up.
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
    // The three counters stand for a full-screen red tint, thin red lines, and a moon that sits 40
    // px lower and is 1.45 times larger than the ordinary blood moon (radius 43.5 instead of 30).
    // Exact counts also catch a shape drawn twice.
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
        // The same accent must reach both the floor seams and the glow inside the pit, so one
        // expected colour serves for both searches.
        Color want = cb ? Viking::CB_ACCENT : Viking::BLOOD;
        auto seams = f.find([&](const plat::Canvas& c, const DrawCmd& d) {
            // Seams start at y 464, just under the floor line at 462; the glow starts at 528, down
            // inside the pit. The heights and widths tell the two apart, since their colour is the
            // same.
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
        // No frame is advanced here: the fill takes effect on the next recording by itself. The
        // sky grows upwards from its lower edge at 230, so 150 px above gives top -150 and height
        // 380, while a negative amount counts as 0.
        f.bg->set_portrait_fill(c.above, c.below);
        EXPECT_EQ(f.bg->sky_rect(), c.sky);
        auto band = f.find([&](const plat::Canvas&, const DrawCmd& d) {
            return d.kind == DrawKind::Rect && d.rect.position == plat::Vec2{0, 540} &&
                   same_rgb(d.color, {0.028f, 0.026f, 0.038f});
        });
        ASSERT_EQ(band.size(), c.lower_band ? 1u : 0u);
        // With nothing below, no rectangle may be drawn at all, so band[0] exists only in this
        // case.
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
            // Radius, colour and opacity are compared exactly, so a grain dot cannot be confused
            // with other small white circles of different strength.
            return d.kind == DrawKind::Circle && d.radius == 1 && d.color == Color{1, 1, 1, 0.045f};
        });
        EXPECT_EQ(dots.size(), rich ? 64u : 0u);
    }
}

TEST(Background, SnowFollowsTheYuleSkinAndAutumnFollowsHalloween) {
    Fixture f("background-seasons");
    f.w.clock.set_local(2026, 12, 24);
    f.frames(1);
    // The reference is kept across all the frames below: the same emitter is switched on and off,
    // not replaced.
    auto& snow = f.bg->emitter(CairnelBackground::SNOW);
    EXPECT_TRUE(snow.is_emitting());
    EXPECT_GT(snow.alive_count(), 60u);  // switched on pre-warmed: the air is full at once
    EXPECT_FALSE(f.bg->emitter(CairnelBackground::AUTUMN_EMBERS).is_emitting());
    // The season ends: within the next 2 s the snow stops.
    f.w.clock.set_local(2027, 1, 7);
    f.frames(60);
    EXPECT_TRUE(snow.is_emitting());
    // The first block of 60 frames ends about 1 s after the opening frame, when the old date may
    // still count; these 65 bring the total past 2 s, by which time the new date must have been
    // noticed.
    f.frames(65);
    EXPECT_FALSE(snow.is_emitting());
    // The autumn emitters follow the Halloween look from one frame to the next.
    f.bg->halloween = true;
    f.frames(1);
    EXPECT_TRUE(f.bg->emitter(CairnelBackground::AUTUMN_EMBERS).is_emitting());
    EXPECT_TRUE(f.bg->emitter(CairnelBackground::AUTUMN_MIST).is_emitting());
    f.bg->halloween = false;
    f.frames(1);
    EXPECT_FALSE(f.bg->emitter(CairnelBackground::AUTUMN_EMBERS).is_emitting());
    // The everyday air is on from the start, pre-warmed by one lifetime.
    for (auto e : {CairnelBackground::DUST, CairnelBackground::EMBERS, CairnelBackground::LOW_MIST}) {
        EXPECT_TRUE(f.bg->emitter(e).is_emitting());
        EXPECT_EQ(f.bg->emitter(e).preprocess, f.bg->emitter(e).lifetime);
        // Pre-warming by a full lifetime brings an emitter close to its steady number of
        // particles. The tenth left open allows for those that are between death and rebirth.
        EXPECT_GT(f.bg->emitter(e).alive_count(), std::size_t(f.bg->emitter(e).amount) * 9 / 10);
    }
}

TEST(Background, LightsAndEmbersRideWithTheVisibleTorches) {
    Fixture f("background-embers");
    // (scroll, torches in view): the torch period (560) leaves room for two at most, so the
    // third light only ever waits.
    const std::vector<std::pair<double, std::vector<float>>> cases = {
        {0, {280, 840}},
        {510 / 0.85, {330, 890}},
        {300 / 0.85, {-20, 540}},
        {1000, {-10, 550}},
    };
    // One fixture goes through all the cases, so the lights and embers must follow a jump in
    // scroll within a single frame. Example: 510 px of travel moves the torch at 280 to -230; one
    // period of 560 later comes 330, and then 890.
    for (const auto& [scroll, xs] : cases) {
        SCOPED_TRACE(scroll);
        f.bg->scroll = scroll;
        f.frames(1);
        auto got = f.bg->visible_torches();
        ASSERT_EQ(got.size(), xs.size());
        for (std::size_t k = 0; k < xs.size(); ++k) {
            EXPECT_NEAR(got[k], xs[k], 1e-3);
            EXPECT_TRUE(f.bg->light(int(k)).visible);
            EXPECT_NEAR(f.bg->light(int(k)).position.x, xs[k], 1e-3);
            EXPECT_TRUE(f.bg->torch_embers(int(k)).is_emitting());
            EXPECT_NEAR(f.bg->torch_embers(int(k)).position.x, xs[k], 1e-3);
            EXPECT_EQ(f.bg->torch_embers(int(k)).position.y, 288);
        }
        EXPECT_FALSE(f.bg->light(2).visible);
        // A slot without a torch must stop emitting, or sparks would go on rising from where the
        // torch used to be.
        EXPECT_FALSE(f.bg->torch_embers(2).is_emitting());
    }
}

// The far wall (its bands and the back wall between them) is filled only where the mounds
// leave it showing: every point of it is under a fill or under a mound, and most of it
// that a mound hides is not filled at all.
TEST(Background, TheFarWallIsFilledOnlyBetweenTheMounds) {
    // Even-odd test: it counts the edges crossed by a level line running right from q, and an odd
    // count means inside. Comparing with > on both ends counts a shared corner once and skips
    // level edges, which would otherwise divide by zero.
    auto inside = [](std::span<const plat::Vec2> poly, plat::Vec2 q) {
        bool in = false;
        for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
            if ((poly[i].y > q.y) != (poly[j].y > q.y) &&
                q.x < (poly[j].x - poly[i].x) * (q.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
                in = !in;
        return in;
    };
    for (double scroll : {0.0, 777.0, 12345.6}) {
        SCOPED_TRACE(scroll);
        Fixture f("background-wall");
        f.bg->scroll = scroll;
        f.frames(1);
        const plat::Canvas& c = f.record();
        std::vector<plat::Rect2> fills;
        std::vector<std::span<const plat::Vec2>> mounds;
        for (const DrawCmd& d : c.commands()) {
            // Wall pieces are known by four colours and by being at most 12 px high within y 200
            // to 462. A taller strip or a new wall colour would be missed here and reported as a
            // hole.
            if (d.kind == DrawKind::Rect && d.rect.top() >= 200 && d.rect.bottom() <= 462 && d.rect.size.y <= 12 &&
                (same_rgb(d.color, {0.095f, 0.092f, 0.12f}) || same_rgb(d.color, {0.105f, 0.102f, 0.13f}) ||
                 same_rgb(d.color, {0.115f, 0.112f, 0.14f}) || same_rgb(d.color, {0.062f, 0.058f, 0.085f})))
                fills.push_back(d.rect);
            // Mounds are the polygons with 13 points. The spans look into the canvas's own
            // storage, so nothing may be recorded again before the loops below are done.
            if (d.kind == DrawKind::Polygon && d.count == 13) mounds.push_back(c.points(d));
        }
        ASSERT_EQ(mounds.size(), 5u);
        double filled = 0;
        for (const auto& r : fills) filled += double(r.size.x) * r.size.y;
        // The limit is 60 percent of the 960 x 262 px area. Overlapping strips count twice in the
        // sum, so drawing the same wall over again also uses up the allowance.
        EXPECT_LT(filled, 0.6 * 960 * 262) << "the wall hidden by the mounds is not drawn";
        // Samples lie 3 px apart on half pixels, away from edges at whole coordinates. The
        // assertion ends the test at the first hole, which keeps a missing strip from printing
        // thousands of failures.
        for (float y = 200.5f; y < 462; y += 3)
            for (float x = 0.5f; x < 960; x += 3) {
                bool covered = false;
                for (const auto& r : fills) covered = covered || r.has_point({x, y});
                for (const auto& m : mounds) covered = covered || inside(m, {x, y});
                ASSERT_TRUE(covered) << x << ", " << y;
            }
    }
}

TEST(Background, MissingTorchImageFallsBackToADrawnGlow) {
    // Capturing starts before the fixture is built because the message comes while the background
    // is being created; no frame has run when it is read.
    testing::internal::CaptureStderr();
    Fixture f("background-noimage", test::empty_package("background-noimage"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("assets/sprites/out/torch_light.png"), std::string::npos) << err;
    EXPECT_EQ(f.bg->light(0).texture, f.w.viking.glow_texture());
    f.frames(1);
    EXPECT_TRUE(f.bg->light(0).visible);
}

}  // namespace
}  // namespace mirk

// --- drawn looks ------------------------------------------------------------------------------

#include <fstream>

#include "platform/gfx/gl_fixture.hpp"
#include "platform/gfx/sprite.hpp"
#include "picture_compare.hpp"

namespace mirk {
namespace {

// One look of the mound: the background in the lit world layer with the world tint, and a
// normal-mapped runner beside the first torch so the light on figures shows too.
struct Look {
    // Also names the world, the saved shot and the reference picture, so it must be unique and
    // usable in a file name.
    const char* name;
    bool blood_moon = false, halloween = false, colorblind = false, fx_high = true;
    int month = 3, day = 10;     // a plain date; 24 December brings the Yule snow
    float visible_h = 540;       // taller windows add bands above and below
    double scroll = 0;
    bool reference = true;       // kept as a reference picture (the others are only looked at)
    const char* missing = nullptr;  // a packaged file taken away
};

// Designated initialisers must keep the order of the fields in Look; fields left out take their
// defaults, so each entry shows only how it differs from the plain look.
const Look LOOKS[] = {
    {.name = "plain"},
    {.name = "blood_moon", .blood_moon = true},
    {.name = "halloween", .blood_moon = true, .halloween = true, .month = 10, .day = 28},
    {.name = "autumn", .halloween = true, .month = 10, .day = 28, .reference = false},
    {.name = "yule", .month = 12, .day = 24, .reference = false},
    {.name = "taller", .visible_h = 720},
    {.name = "colorblind", .colorblind = true, .fx_high = false, .scroll = 2400},
};

// Every render() call builds its own world and steps it from the start, so looks cannot influence
// each other and one look can be drawn at two sizes from the same sequence of frames.
class BackgroundGL : public gfxtest::GLFixture {
protected:

    // Renders a look after 1.5 s of frames at 60 per second.
    plat::Image render(const Look& look, int w, int h, bool& ok) {
        const std::string world_name = std::string("look-") + look.name;
        PresentWorld world(world_name, look.missing ? test::package_without(world_name, look.missing)
                                                    : std::filesystem::path(MK_SOURCE_DIR));
        world.clock.set_local(2026, look.month, look.day);
        world.save.colorblind = look.colorblind;
        world.save.fx_high = look.fx_high;
        // Half of the extra height goes above and the rest below: a 720 px window gives 90 and 90.
        // The layer is moved down by the same amount, so the band drawn at negative y lands inside
        // the window.
        const float yoff = std::max(0.0f, (look.visible_h - 540) / 2);
        auto* layer = world.tree.root().emplace_child<plat::CanvasLayer>("World");
        layer->lit = true;
        layer->tint = {0.9869f, 0.9721f, 1.0264f};
        layer->transform = plat::Transform2D::translation({0, yoff});
        auto* bg = layer->emplace_child<CairnelBackground>(world.globals);
        // A fixed seed makes the particles repeat from run to run; without it the comparison with
        // a stored picture would drift.
        bg->seed_particles(7);
        bg->blood_moon = look.blood_moon;
        bg->halloween = look.halloween;
        bg->scroll = look.scroll;
        // Adding the scroll keeps the pit at x 560 on the screen whatever distance the look has
        // travelled.
        bg->gap_worlds = {{float(look.scroll) + 560, 462, 150, 200}};
        bg->set_portrait_fill(yoff, look.visible_h - 540 - yoff);
        auto* runner = layer->emplace_child<plat::Sprite2D>("Runner");
        if (auto p = world.files.find_package("assets/sprites/out/viking-run-a.png")) runner->texture = plat::Texture::load(p->string());
        if (auto p = world.files.find_package("assets/sprites/out/viking-run-a_n.png"))
            runner->material = world.viking.normal_sprite_material(plat::Texture::load(p->string()));
        // 92 px above the floor line at 462, and 50 px left of the torch at 280 when the scroll is
        // 0, so that its light falls on the figure from the side.
        runner->position = {230, 462 - 92};
        for (int i = 0; i < 90; ++i) world.tree.advance(1.0 / 60);
        plat::FrameRecording rec;
        rec.record(world.tree, {960, look.visible_h});
        auto img = renderer().render_to_image(rec, w, h);
        ok = bool(img);
        // On failure the caller gets a blank picture of the requested size, so it can still save
        // or measure it; ok is what tells the two apart.
        return img ? *img : plat::Image(w, h, 4);
    }
};

constexpr int REF_W = test::REFERENCE_WIDTH;

std::filesystem::path shots_dir() { return test::shots_dir("present"); }

using test::compare;
using test::Difference;

// Each look against its reference picture. A lost layer or a broken shader moves the mean
// or a block of pixels far off; a driver's rounding does neither. MK_UPDATE_REFERENCE=1
// rewrites the references (look at them before committing).
TEST_F(BackgroundGL, LooksMatchTheirReferences) {
    const auto ref_dir = std::filesystem::path(MK_SOURCE_DIR) / "tests/scripts/reference";
    // Setting the variable to anything switches this on, even to 0, since only its presence is
    // checked.
    const bool update = std::getenv("MK_UPDATE_REFERENCE") != nullptr;
    for (const Look& look : LOOKS) {
        SCOPED_TRACE(look.name);
        // The full-size picture, kept for looking at.
        bool ok = false;
        // Saved before ok is checked, so a shot is written even for a failed render.
        render(look, 960, int(look.visible_h), ok).save_png((shots_dir() / (std::string(look.name) + ".png")).string());
        ASSERT_TRUE(ok);
        if (!look.reference) continue;
        // A second render at reduced size rather than a shrunken copy of the first. The height is
        // scaled by the same ratio, so a taller look keeps its shape.
        plat::Image img = render(look, REF_W, int(look.visible_h * REF_W / 960), ok);
        ASSERT_TRUE(ok);
        const auto ref_path = ref_dir / ("background_" + std::string(look.name) + ".png");
        if (update) {
            std::filesystem::create_directories(ref_dir);
            ASSERT_TRUE(img.save_png(ref_path.string()));
            // In update mode the picture just written is not compared with itself; such a run says
            // nothing about whether the look has changed.
            continue;
        }
        auto ref = plat::Image::load(ref_path.string());
        ASSERT_TRUE(ref) << ref_path;
        Difference d = compare(img, *ref);
        std::printf("look %s: mean difference %.4f, far off %.4f\n", look.name, d.mean, d.far_off);
        EXPECT_TRUE(d.close()) << look.name << ": mean " << d.mean << ", far off " << d.far_off;
    }
}

// The tolerance is tight enough to notice a lost layer: without its shader the sky is
// painted flat (with one line on stderr naming the file) and the picture no longer matches.
TEST_F(BackgroundGL, AFlatSkyDoesNotPassForTheAurora) {
    // All other settings equal those of the plain look, so the missing shader is the main cause of
    // a difference from background_plain.png.
    const Look flat{.name = "flat_sky", .missing = "shaders/aurora.glsl"};
    testing::internal::CaptureStderr();
    bool ok = false;
    plat::Image img = render(flat, REF_W, REF_W * 540 / 960, ok);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ok);
    EXPECT_NE(err.find("shaders/aurora.glsl"), std::string::npos) << err;
    auto ref = plat::Image::load((std::filesystem::path(MK_SOURCE_DIR) / "tests/scripts/reference/background_plain.png").string());
    ASSERT_TRUE(ref);
    Difference d = compare(img, *ref);
    EXPECT_FALSE(d.close()) << "mean " << d.mean << ", far off " << d.far_off;
    // The flat sky is the dark night colour, not a white hole.
    plat::Color sky = img.color_at(REF_W / 2, 150 * REF_W / 960);
    // The three channels together must stay under 0.3, where white would give 3.
    EXPECT_LT(sky.r + sky.g + sky.b, 0.3f);
}

// A sky shader that does not compile names its file and line once, and the sky is the flat
// night colour from the first frame on (never a white hole).
TEST_F(BackgroundGL, ABrokenSkyShaderNamesItsLineAndTheSkyStaysDark) {
    const auto root = test::package_without("broken-sky", "shaders/aurora.glsl");
    {
        // The stream lives in its own block so that the file is flushed and closed before the
        // world below can read it.
        std::ofstream f(root / "shaders/aurora.glsl");
        // The mistake sits on the third line of the file, and the message is expected to say 3:
        // the number must refer to the file as written, not to a longer source handed to the
        // driver.
        f << "uniform float blood;\nvoid main() {\n    frag_color = vec4(undeclared_thing, 1.0);\n}\n";
    }
    PresentWorld world("broken-sky", root);
    auto* layer = world.tree.root().emplace_child<plat::CanvasLayer>("World");
    layer->lit = true;
    layer->emplace_child<CairnelBackground>(world.globals);
    world.tree.advance(1.0 / 60);
    // Started after the world is built and advanced, so what is captured comes from recording and
    // rendering alone.
    testing::internal::CaptureStderr();
    plat::Image first, second;
    // Rendering twice from one world shows both that the first picture is already dark and that
    // the failure is not reported again for the second.
    for (plat::Image* img : {&first, &second}) {
        plat::FrameRecording rec;
        rec.record(world.tree, {960, 540});
        auto got = renderer().render_to_image(rec, 480, 270);
        ASSERT_TRUE(got);
        *img = *got;
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("aurora.glsl:3"), std::string::npos) << err;
    // One newline over both renders means a single line of output, so a multi-line driver log
    // would fail here too.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    for (const plat::Image* img : {&first, &second}) {
        // The picture is half size, so this pixel is the point (480, 150) of the full view, well
        // inside the sky, which ends at 230.
        plat::Color sky = img->color_at(240, 75);
        EXPECT_LT(sky.r + sky.g + sky.b, 0.3f);
    }
}

}  // namespace
}  // namespace mirk
