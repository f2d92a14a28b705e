// The run as a player sees it: the whole game drawn by the GL backend at its key
// moments, kept as PNGs under build/test-shots/gfx/play-*.png for looking at, with a few
// read-back checks of what each moment must show.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gfx/gl_fixture.hpp"
#include "play_fixture.hpp"
#include "scripts/game_autopilot.hpp"
#include "scripts/game_over_screen.hpp"

namespace mirk::test {
namespace {

using gfxtest::luma;
using gfxtest::mean;

struct Region {
    int x, y, w, h;
};

plat::Color mean_of(const plat::Image& img, Region r) { return mean(img, r.x, r.y, r.w, r.h); }

int bright_pixels(const plat::Image& img, Region r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) n += luma(img.color_at(x, y)) > 0.75f ? 1 : 0;
    return n;
}

// The whole game's frame, kept as build/test-shots/gfx/play-<name>.png.
class GLPlayLook : public gfxtest::GLFixture {
protected:
    plat::Image shoot(Play& p, const std::string& name) { return GLFixture::shoot(p.tree(), {960, 540}, 960, 540, "play-" + name); }
};

TEST_F(GLPlayLook, KeyMomentsOfARun) {
    {
        Play first(60, "");  // a brand-new player: the tutorial and the first row of shards
        first.step(1);
        ASSERT_TRUE(first.run().tutorial_active());
        for (int i = 0; i < 600 && first.run().tutorial_stage() == 0; ++i) first.step();
        first.step(20);
        shoot(first, "01-tutorial");
    }

    Play p;
    CairnelGame& g = p.run();
    p.step(30);
    g.invuln = 1e9;
    for (int i = 0; i < 60 * 30 && g.near_misses == 0; ++i) {
        autopilot(g);
        p.step();
    }
    ASSERT_GT(g.near_misses, 0);
    p.step(4);
    shoot(p, "02-near-miss");

    p.clear_way();
    g.debug_goto_scroll(499.5 * 50);
    p.step(8);
    ASSERT_EQ(g.next_milestone_m, 1000);
    shoot(p, "03-milestone");

    g.morvath_gain = 91.0;
    p.step(3);
    ASSERT_GT(g.slowmo_left(), 0.0);
    shoot(p, "04-slow-motion");

    p.step(60);
    g.morvath_gain = 92;
    p.step(2);
    const plat::Image danger = shoot(p, "05-danger");
    // The vignette's red bars down the edges.
    const plat::Color edge = mean_of(danger, {0, 100, 60, 300});
    EXPECT_GT(edge.r, edge.g * 1.3f) << "blood red at the edges";

    p.key(plat::Key::Escape);
    p.step(2);
    ASSERT_TRUE(g.paused());
    const plat::Image paused = shoot(p, "06-paused");
    EXPECT_GT(bright_pixels(paused, {280, 230, 400, 80}), 1500) << "the pause text in ink, in the middle";
    EXPECT_LT(luma(mean_of(paused, {400, 470, 400, 60})), 0.75f * luma(mean_of(danger, {400, 470, 400, 60})))
        << "the stopped world dims";
    EXPECT_GT(luma(mean_of(paused, {14, 14, 100, 30})), 0.9f * luma(mean_of(danger, {14, 14, 100, 30})))
        << "the HUD does not";
    p.key(plat::Key::Escape, false);
    p.key(plat::Key::Space);
    p.step();
    ASSERT_FALSE(g.paused());

    g.invuln = 0;
    g.stumbles = 2;
    g.debug_hit();
    p.step(20);
    ASSERT_TRUE(g.catching());
    shoot(p, "07-catch");
    for (int i = 0; i < 200 && !p.main().game_over(); ++i) p.step();
    p.settle();
    p.step(40);
    shoot(p, "08-game-over");

    p.main().game_over()->restart_button().pressed.emit();
    p.settle();
    CairnelGame& h = p.run();
    ASSERT_EQ(h.state, RunState::Playing);
    h.start_hunt();
    p.clear_way();
    h.debug_goto_scroll(1499.8 * 50);
    for (int i = 0; i < 120 && !h.hunt_won; ++i) p.step();
    ASSERT_TRUE(h.hunt_won);
    p.step(60);
    shoot(p, "09-hunt-won");
}

TEST_F(GLPlayLook, APortraitWindowPausedShowsItsTextInTheMiddle) {
    Play p;
    p.host().resize_window({540, 960});  // a phone held upright: 960 x 1706.7 logical
    p.step(30);
    const plat::Image start = GLFixture::shoot(p.tree(), p.host().display().visible_size(), 540, 960, "play-10-portrait");
    p.key(plat::Key::P);
    p.step();
    ASSERT_TRUE(p.run().paused());
    const plat::Image img = GLFixture::shoot(p.tree(), p.host().display().visible_size(), 540, 960, "play-11-portrait-paused");
    // 540 x 960 pixels show 960 x 1706.7 units: the text lies around the window's middle row.
    EXPECT_GT(bright_pixels(img, {100, 450, 340, 60}), bright_pixels(start, {100, 450, 340, 60}) + 300);
    EXPECT_LT(bright_pixels(img, {100, 300, 340, 60}), 200) << "nothing of it far above the middle";
}

}  // namespace
}  // namespace mirk::test
