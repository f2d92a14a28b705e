// Hits, the wards' order, stumbles, the pits' rims, the catch and slow motion.
#include <gtest/gtest.h>

#include "game_fixture.hpp"

namespace mirk::test {
namespace {

// Checks how a run turns hits and the chaser's meter into wards held, stumbles, a catch or slow
// motion. The tests start a run on an emptied field, write the fields that matter straight into
// the controller, then deliver a hit by hand or step the tree and read back timers, banners and
// logs. The profile outlives the runs within one test, and a new run frees the controller before
// it. The rim and rectangle tests call the hazard check directly, so nothing scrolls between
// placing and testing.
class Chase : public RunTest {
protected:
    CairnelGame& quiet_run() {
        CairnelGame& g = seeded();
        quiet_field();
        return g;
    }
    /// Frames until the run is over, at most `limit`.
    int frames_to_end(CairnelGame& g, int limit = 1000) {
        int n = 0;
        while (g.state == RunState::Playing && n < limit) {
            step();
            ++n;
        }
        return n;
    }
};

TEST_F(Chase, WardsAbsorbHitsInTheirOrder) {
    struct Case { double salt; int charms; const char* banner; int stumbles_after_two; int charms_after_two; };
    // Two hits per row. With salt both are absorbed and the charms stay at 2; with one charm the
    // first hit spends it and the second is stumble 1; with neither, both are stumbles.
    for (const Case c : {Case{3.0, 2, "THE SALT HOLDS", 0, 2}, Case{0.0, 1, "THE CHARM HOLDS", 1, 0},
                         Case{0.0, 0, "STUMBLED", 2, 0}}) {
        CairnelGame& g = quiet_run();
        g.salt_shield_t = c.salt;
        g.charm_charges = c.charms;
        g.combo = 7;
        g.debug_hit();
        EXPECT_EQ(g.hud->banner_text(), c.banner);
        // This hit counts although no time has passed since the first: debug_hit gets through the
        // grace that stops register_hit in the next test.
        g.debug_hit();
        EXPECT_EQ(g.stumbles, c.stumbles_after_two) << c.banner;
        EXPECT_EQ(g.charm_charges, c.charms_after_two) << c.banner;
        EXPECT_EQ(g.ward_triggered, c.salt > 0) << "only salt and rowan count as wards";
        EXPECT_EQ(save().achievements.count("first_ward"), c.salt > 0 ? 1u : 0u) << c.banner;
        EXPECT_EQ(g.combo, c.salt > 0 ? 7 : 0);
        // The achievements belong to the profile, not the run; left in place, the salt row's
        // first_ward would break the 0 expected of the later rows.
        save().achievements.clear();
    }
}

TEST_F(Chase, EachWardSetsItsOwnGraceAndAStumbleItsToll) {
    save().wards["salt_lines"] = 1;
    save().wards["iron_nails"] = 5;
    CairnelGame& g = quiet_run();
    g.morvath_gain = 10;
    g.register_hit(HitKind::Struck);
    EXPECT_EQ(g.stumbles, 1);
    EXPECT_DOUBLE_EQ(g.morvath_gain, 10 + 25 * 0.6);
    EXPECT_DOUBLE_EQ(g.slow_timer, 1.2);
    EXPECT_DOUBLE_EQ(g.invuln, 1.6);
    EXPECT_DOUBLE_EQ(g.shake, 0.4);
    EXPECT_DOUBLE_EQ(g.salt_shield_t, 2.0) << "salt lines arm a shield after every stumble";
    EXPECT_EQ(g.hud->pips_spent(), 1);
    EXPECT_TRUE(has(g.hud->notes(), "THE MORVATH FEEDS ON STUMBLES: RUN CLEAN"));
    EXPECT_TRUE(logged("cue:thud"));
    // Hits inside the grace change nothing at all.
    g.combo = 4;
    g.register_hit(HitKind::Pit);
    EXPECT_EQ(g.stumbles, 1);
    EXPECT_EQ(g.combo, 4);
    // Zeroing the grace replaces waiting it out. No frame has been stepped, so the shield armed by
    // the stumble still has its full 2 s and takes this hit.
    g.invuln = 0;
    g.register_hit(HitKind::Pit);
    EXPECT_DOUBLE_EQ(g.invuln, 0.8) << "the salt holds";
    g.invuln = 0;
    g.salt_shield_t = 0;
    g.register_hit(HitKind::Pit);
    EXPECT_EQ(g.hud->banner_text(), "THE PIT TAKES YOU");
    EXPECT_EQ(g.stumbles, 2);
}

TEST_F(Chase, ThirdStumbleBeginsTheCatchBeatForOneRealSecondAndATenth) {
    for (const bool slowmo : {false, true}) {
        CairnelGame& g = quiet_run();
        g.stumbles = 2;
        if (slowmo) g.trigger_slowmo();
        g.debug_hit();
        EXPECT_TRUE(g.catching());
        EXPECT_TRUE(g.morvath->lunging);
        EXPECT_TRUE(g.player->frozen);
        EXPECT_DOUBLE_EQ(g.debug_slowmo(), 0.28);
        EXPECT_EQ(g.hud->banner_text(), "HE HAS YOU");
        g.debug_hit();  // a second beginning does nothing
        const double scroll = g.scroll;
        const int frames = frames_to_end(g);
        // 1.1 s at 60 frames a second is 66 frames. Counted in scaled time at 0.28 the beat would
        // last about 236.
        EXPECT_NEAR(frames, 66, 1) << (slowmo ? "with" : "without") << " slow motion";
        EXPECT_DOUBLE_EQ(g.scroll, scroll) << "the world stops during the beat";
        EXPECT_EQ(g.state, RunState::Over);
        EXPECT_FALSE(g.catching());
        // 40 frames are 0.67 s, enough for a 0.6 s slow motion to run out too. Both passes share
        // the tree, so its scale must be back at 1.
        step(40);
        EXPECT_DOUBLE_EQ(tree.time_scale(), 1.0);
    }
}

TEST_F(Chase, RowanTurnsAwayACatch) {
    save().wards["rowan_charms"] = 1;
    CairnelGame& g = quiet_run();
    ASSERT_EQ(g.rowan_charges, 1);
    g.stumbles = 2;
    g.register_hit(HitKind::Struck);
    EXPECT_FALSE(g.catching());
    EXPECT_EQ(g.rowan_charges, 0);
    EXPECT_EQ(g.stumbles, 2);
    EXPECT_DOUBLE_EQ(g.morvath_gain, 55.0);
    EXPECT_DOUBLE_EQ(g.invuln, 2.5);
    EXPECT_DOUBLE_EQ(g.slow_timer, 0.8);
    EXPECT_DOUBLE_EQ(g.debug_slowmo(), 0.35);
    EXPECT_EQ(g.hud->pips_spent(), 2);
    EXPECT_EQ(g.hud->banner_text(), "THE ROWAN HOLDS");
    EXPECT_TRUE(g.ward_triggered);
    EXPECT_EQ(save().achievements.count("first_ward"), 1u) << "a rowan save is a ward's save";
    g.debug_hit();
    EXPECT_TRUE(g.catching()) << "no charge left";
}

TEST_F(Chase, AFullMeterCatches) {
    // A stumble that fills the meter with one stumble so far.
    CairnelGame& g = quiet_run();
    // Starting from no stumbles shows that the meter alone is enough: 80 plus the toll of 25
    // passes 100 at the first stumble.
    g.stumbles = 0;
    g.morvath_gain = 80;
    g.debug_hit();
    EXPECT_TRUE(g.catching());
    // The meter reaching 100 in a tick while the decay rests.
    CairnelGame& h = quiet_run();
    h.invuln = 10;
    h.slow_timer = 1.0;
    h.morvath_gain = 99.99;
    step();
    EXPECT_TRUE(h.catching());
}

TEST_F(Chase, CleanPassiveRunnerFeelsTheCreepOnlyAfterThirtySeconds) {
    CairnelGame& g = quiet_run();
    g.invuln = 1e9;
    step(60 * 29);
    EXPECT_DOUBLE_EQ(g.morvath_gain, 0.0);
    step(60 * 11);
    EXPECT_GT(g.morvath_gain, 0.5);
    EXPECT_LT(g.morvath_gain, 1.2);
    // With the creep frozen only the decay is left, 3.5 a second: 20 falls to 16.5 in 60 frames.
    g.debug_freeze_creep = true;
    g.morvath_gain = 20;
    step(60);
    EXPECT_NEAR(g.morvath_gain, 20 - 3.5, 0.01);
}

TEST_F(Chase, AtSeventyHeNearsOnce) {
    CairnelGame& g = quiet_run();
    g.invuln = 1e9;
    g.debug_freeze_creep = true;
    g.slow_timer = 1e9;  // no decay: the meter stays where the test puts it
    const auto heard = [&] { return std::count(g.feedback_log.begin(), g.feedback_log.end(), "voice:run_start"); };
    g.morvath_gain = 69.9;
    step();
    EXPECT_FALSE(has(g.hud->notes(), "HE NEARS. DO NOT LOOK BACK."));
    EXPECT_EQ(heard(), 0);
    g.morvath_gain = 70.0;
    step();
    EXPECT_TRUE(has(g.hud->notes(), "HE NEARS. DO NOT LOOK BACK."));
    EXPECT_EQ(heard(), 1);
    EXPECT_TRUE(logged("pattern:60,80,60"));
    EXPECT_NEAR(g.shake, 0.25 - DT, 1e-9) << "a shake of 0.25, one frame spent";
    g.morvath_gain = 20.0;
    step();
    g.morvath_gain = 80.0;
    step();
    EXPECT_EQ(std::count(g.hud->notes().begin(), g.hud->notes().end(), "HE NEARS. DO NOT LOOK BACK."), 1) << "once per run";
    EXPECT_EQ(heard(), 1);
}

TEST_F(Chase, SlowMotionAtNinetyOnceForSixTenthsOfARealSecond) {
    CairnelGame& g = quiet_run();
    g.invuln = 10;
    g.slow_timer = 5;
    g.morvath_gain = 90;
    step();
    EXPECT_DOUBLE_EQ(tree.time_scale(), 0.35);
    EXPECT_TRUE(logged("voice:slowmo"));
    // One frame has already passed, so this makes 35, one short of the end, and the two after it
    // make 37, one past it. In scaled time 0.6 s would take about 103 frames.
    step(34);  // 0.6 s of real time: 36 frames in all
    EXPECT_DOUBLE_EQ(tree.time_scale(), 0.35);
    step(2);
    EXPECT_DOUBLE_EQ(tree.time_scale(), 1.0);
    g.morvath_gain = 95;
    step();
    EXPECT_DOUBLE_EQ(tree.time_scale(), 1.0) << "once per run";
}

TEST_F(Chase, PitRimsCarryTheRunner) {
    // Foot span [c - 14, c + 14] against the pit's inner span [x + 6, x + w - 6].
    struct Case { double left_of_centre; bool grounded; bool hit; };
    CairnelGame& g = quiet_run();
    // The first number is added to the runner's centre c to place the pit's left edge. At 8 the
    // inner span starts at c + 14 and just touches the front foot; at 7.5 it starts at c + 13.5
    // and half a pixel overlaps. At -100 the feet are well inside, which counts only on the
    // ground.
    for (const Case c : {Case{8.0, true, false}, Case{7.5, true, true}, Case{-100.0, true, true},
                         Case{-100.0, false, false}}) {
        quiet_field();
        g.invuln = 0;
        g.stumbles = 0;
        const double centre = g.scroll + CairnelGame::PLAYER_X;
        CairnelObstacle* pit = g.add_obstacle(GAP, centre + c.left_of_centre);
        g.player->grounded = c.grounded;
        g.hazard_test();
        EXPECT_EQ(g.stumbles, c.hit ? 1 : 0) << c.left_of_centre << (c.grounded ? " grounded" : " in the air");
        // The far rim: the rear foot exactly on the inner edge is safe.
        g.invuln = 0;
        g.stumbles = 0;
        g.player->grounded = true;
        // Solves x + w - 6 = c - 14 for x, so the inner span ends exactly where the feet begin.
        pit->world_x = centre - 14.0 - pit->w + 6.0;
        g.hazard_test();
        EXPECT_EQ(g.stumbles, 0);
        pit->world_x += 0.5;
        g.hazard_test();
        EXPECT_EQ(g.stumbles, 1);
        EXPECT_EQ(g.hud->banner_text(), "THE PIT TAKES YOU");
    }
    g.player->grounded = true;
}

TEST_F(Chase, RectanglesThatOnlyTouchDoNotHit) {
    CairnelGame& g = quiet_run();
    const double front = g.scroll + CairnelGame::PLAYER_X + 17.0;  // standing runner's right edge
    struct Case { int kind; double gap; bool sliding; bool hit; };
    // The gap runs from the runner's front to the obstacle's left edge, so 0 is a touch and -0.5
    // an overlap of half a pixel.
    for (const Case c : {Case{LINTEL, 0.0, false, false}, Case{LINTEL, -0.5, false, true},
                         Case{LINTEL, -10, true, false}, Case{CAIRN, -10, false, true},
                         Case{STONEFALL, -10, false, false} /* still hanging */, Case{SPEAR_GATE, -10, false, true}}) {
        quiet_field();
        g.invuln = 0;
        g.stumbles = 0;
        // Without it the slide of the lintel row would carry over to the cairn's, which must be
        // met standing.
        g.player->reset();
        if (c.sliding) g.player->try_slide();
        CairnelObstacle* o = g.add_obstacle(c.kind, front + c.gap);
        // This row replaces the plain gap: the point 0.07 of the width into the gate, not its
        // outer edge, is put 10 px behind the runner's front.
        if (c.kind == SPEAR_GATE) o->world_x = front - 0.07 * o->w - 10;
        g.hazard_test();
        EXPECT_EQ(g.stumbles, c.hit ? 1 : 0) << "kind " << c.kind << " at " << c.gap;
    }
}

}  // namespace
}  // namespace mirk::test

namespace mirk::test {
namespace {

TEST_F(Chase, TheChasersRimTakesTheColourBlindAccentAtOnce) {
    CairnelGame& g = quiet_run();
    step();
    EXPECT_EQ(g.morvath->accent, Viking::BLOOD);
    // The option changes in mid-run, and one frame must be enough to show it.
    save().colorblind = true;
    step();
    EXPECT_EQ(g.morvath->accent, Viking::CB_ACCENT);
}

}  // namespace
}  // namespace mirk::test
