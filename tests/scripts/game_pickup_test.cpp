// Shards with the combo and the magnet, near misses, marks by zone, and the
// raven's warnings, scout label and lantern.
#include <gtest/gtest.h>

#include "game_fixture.hpp"

namespace mirk::test {
namespace {

class Pickups : public RunTest {
protected:
    // Gives a seeded run in which hits do not count and the field is quiet, so what a test adds
    // afterwards decides the outcome. Save values such as upgrades are set before the call.
    CairnelGame& quiet_run() {
        CairnelGame& g = seeded();
        g.invuln = 1e9;
        quiet_field();
        return g;
    }
    /// Runner point of the pickup test.
    double px() { return game().scroll + CairnelGame::PLAYER_X; }
    // The pickup point lies 40 px above the feet, so it follows the runner through a jump.
    double py() { return game().player->feet_y - 40.0; }
    /// Lays one shard on the runner and takes it; gives its pay.
    std::int64_t take_one() {
        CairnelGame& g = game();
        const std::int64_t before = g.shards_earned;
        // The shard lies exactly on the pickup point, so the magnet has no distance to close and
        // the shard is taken in the same call.
        g.add_shard(px(), py());
        g.pickup_test();
        // Returning the difference keeps the pay independent of what was earned before, as the
        // combo test needs for its 51 takes in a row.
        return g.shards_earned - before;
    }
};

TEST_F(Pickups, ComboRaisesThePayUpToDouble) {
    CairnelGame& g = quiet_run();
    std::vector<std::int64_t> pays;
    // pays[i - 1] holds the pay of the i-th shard, because the combo counts the shard being taken.
    // The factor is 1 + 0.02 x combo, up to 2.0.
    for (int i = 1; i <= 51; ++i) pays.push_back(take_one());
    EXPECT_EQ(pays[0], 5);    // round(5 x 1.02)
    EXPECT_EQ(pays[9], 6);    // the tenth: round(5 x 1.2)
    EXPECT_EQ(pays[49], 10);  // the fiftieth: round(5 x 2.0)
    EXPECT_EQ(pays[50], pays[49]) << "the factor stops at 50";
    EXPECT_EQ(g.debug_combo(), 51);
    for (int k : {10, 25, 50}) EXPECT_TRUE(has(g.hud->notes(), "COMBO x" + std::to_string(k) + ": THE MORVATH NOTICES"));
    EXPECT_EQ(g.hud->shards_text(), "SHARDS " + std::to_string(g.shards_earned));
    EXPECT_EQ(g.popups().size(), 12u) << "popups keep the newest twelve";
    EXPECT_EQ(g.popups().back().text, "+10");
    // Hits are ignored while invuln runs, so it is cleared before the stumble that has to break
    // the combo.
    g.invuln = 0;
    g.register_hit(HitKind::Struck);
    EXPECT_EQ(g.debug_combo(), 0);
    g.invuln = 0;
    EXPECT_EQ(take_one(), 5);
    EXPECT_EQ(g.debug_combo(), 1) << "a stumble between two shards starts the next at 1";
}

TEST_F(Pickups, GreedAndTheShardFactorScaleTheValue) {
    // Both values are in the save before the run is made. Greed 2 doubles the base of 5, and one
    // reset adds a tenth.
    save().upgrades["greed"] = 2;   // 2.0
    save().ragnarok_resets = 1;     // 1.1
    quiet_run();
    EXPECT_EQ(take_one(), 11);      // v = round(5 x 2 x 1.1) = 11; round(11 x 1.02)
}

TEST_F(Pickups, MagnetReach) {
    // The reach is a box and not a circle: a shard at 50 px across and 99 px down is pulled
    // although it is about 111 px away. The sideways limit lies between 59 and 61 px at fetch 0
    // and between 179 and 181 px at fetch 3.
    struct Case { std::int64_t fetch; double dx, dy; bool pulled; };
    for (const Case c : {Case{0, 59, 0, true}, Case{0, 61, 0, false}, Case{0, -59, 0, true}, Case{0, 50, 99, true},
                         Case{0, 50, 101, false}, Case{3, 179, 0, true}, Case{3, 181, 0, false}}) {
        save().raven["fetch"] = c.fetch;
        CairnelGame& g = quiet_run();
        ShardPickup* p = g.add_shard(px() + c.dx, py() + c.dy);
        g.pickup_test();
        // One call moves a shard a quarter of its sideways distance towards the runner, so one at
        // 59 px moves by -14.75 px.
        const double moved = p->world_x - (px() + c.dx);
        if (c.pulled) EXPECT_NEAR(moved, -0.25 * c.dx, 1e-9) << c.dx << "," << c.dy;
        else EXPECT_EQ(moved, 0.0) << c.dx << "," << c.dy;
        // The pull alone does not take the shard: from 59 px it ends at 44.25 px, still too far to
        // the side.
        EXPECT_FALSE(p->taken);
    }
}

TEST_F(Pickups, TakeWindow) {
    struct Case { double dx, dy; bool taken; };
    save().raven["fetch"] = 0;
    // The height limit lies between 69 and 71 px. The last case checks the other direction
    // together with a sideways offset of 33 px.
    for (const Case c : {Case{0, 69, true}, Case{0, 71, false}, Case{33, -69, true}}) {
        CairnelGame& g = quiet_run();
        // Dividing by 0.75 cancels the pull, so that dx is the distance at the moment of the take
        // test. For 33 the shard is laid at 44 px, moves 11 px and arrives at 33.
        g.add_shard(px() + c.dx / 0.75, py() + c.dy);  // the magnet pulls a quarter of the way first
        g.pickup_test();
        // A taken shard is flagged and still in the list after the call, so back() is the one just
        // added.
        EXPECT_EQ(g.pickups.back()->taken, c.taken) << c.dx << "," << c.dy;
    }
}

TEST_F(Pickups, NearMissesPayForTightDodgesOnly) {
    struct Case { int kind; int pose; bool counts; };  // pose: 0 standing, 1 in the air, 2 sliding
    // The dodge has to fit the obstacle. Being in the air counts for rubble and the gap but not
    // for the cairn, and sliding counts for the lintel but not for the spear gate.
    for (const Case c : {Case{RUBBLE, 1, true}, Case{RUBBLE, 0, false}, Case{GAP, 1, true}, Case{SPEAR_GATE, 2, false},
                         Case{LINTEL, 2, true}, Case{LINTEL, 0, false}, Case{CAIRN, 1, false}}) {
        CairnelGame& g = quiet_run();
        // Less than the 3.5 that a near miss takes off, so a missing floor would show up as -1.5.
        g.morvath_gain = 2.0;
        if (c.pose == 1) {
            // The pose is set by hand and no frame runs before the test, so gravity cannot change
            // it.
            g.player->grounded = false;
            g.player->feet_y = 330;
        } else if (c.pose == 2) {
            g.player->try_slide();
        }
        const double edge = g.scroll + CairnelGame::PLAYER_X - 16.0;
        CairnelObstacle* o = g.add_obstacle(c.kind, 0);
        o->world_x = edge - 5.0 - o->w;  // its right edge just behind the runner's trailing edge
        g.near_miss_test();
        // The flag means that the obstacle has been judged, not that it paid. It is set for the
        // cases that earn nothing too.
        EXPECT_TRUE(o->counted_miss);
        EXPECT_EQ(g.near_misses, c.counts ? 1 : 0) << "kind " << c.kind << " pose " << c.pose;
        if (c.counts) {
            EXPECT_DOUBLE_EQ(g.morvath_gain, 0.0) << "pushed back 3.5, floored at 0";
            EXPECT_EQ(g.shards_earned, 10);
            EXPECT_EQ(g.hud->line_text(), "NEAR MISS: HE FALTERS  +10");
            EXPECT_EQ(g.popups().back().text, "NEAR MISS +10");
            EXPECT_TRUE(logged("cue:sting"));
        }
        g.near_miss_test();
        EXPECT_EQ(g.near_misses, c.counts ? 1 : 0) << "judged once";
        // One that passed long ago (a jump of the scroll) is not judged.
        CairnelObstacle* old = g.add_obstacle(c.kind, 0);
        old->world_x = edge - 500.0;
        g.near_miss_test();
        EXPECT_FALSE(old->counted_miss);
    }
}

TEST_F(Pickups, AnObstacleIsJudgedOnceItsEdgeIsBehindTheRunner) {
    // Judged when its right edge is behind the runner's trailing edge e, and either passed it
    // since the last frame or lies within 110 px of it.
    struct Case { double behind; bool since_last_frame; bool judged; };
    // Level with the edge is not yet behind it, 110 px is still inside the window and 111 px is
    // outside. The obstacle at 600 px is far beyond the window and is judged because the edge
    // passed it since the last frame.
    for (const Case c : {Case{0.0, false, false}, Case{1.0, false, true}, Case{110.0, false, true},
                         Case{111.0, false, false}, Case{-5.0, true, false}, Case{600.0, true, true}}) {
        CairnelGame& g = quiet_run();  // the last frame's edge is this one's until a frame runs
        if (c.since_last_frame) {
            step();
            // The single frame before this moves the scroll a few pixels, so the jump carries the
            // edge more than 900 px on, well past an obstacle 600 px behind.
            g.debug_goto_scroll(1000.0);  // the last frame's edge is now far behind
        }
        const double e = g.scroll + CairnelGame::PLAYER_X - 16.0;
        CairnelObstacle* o = g.add_obstacle(RUBBLE, 0);
        o->world_x = e - c.behind - o->w;
        g.near_miss_test();
        EXPECT_EQ(o->counted_miss, c.judged) << c.behind << " px behind" << (c.since_last_frame ? ", passed this frame" : "");
    }
}

TEST_F(Pickups, ClearingRubbleAtTheTopOfAJumpInARealRun) {
    CairnelGame& g = quiet_run();
    g.elapsed = 20;  // at the opening pace of 330 px/s a jump from 190 px comes down on the rubble
    // With the creep stopped, a falling meter can be put down to the near miss and the normal
    // decay.
    g.debug_freeze_creep = true;
    step();
    // Cleared after the first frame so that touching the rubble would count as a stumble. The
    // final check for zero stumbles rests on this.
    g.invuln = 0;
    g.morvath_gain = 50;
    CairnelObstacle* o = g.debug_spawn(RUBBLE);
    o->world_x = g.scroll + CairnelGame::PLAYER_X + 260;
    bool jumped = false;
    for (int i = 0; i < 120 && g.near_misses == 0; ++i) {
        // The obstacle starts 260 px ahead and the jump comes once it is nearer than 190 px. The
        // flag keeps the runner from jumping again after landing.
        if (!jumped && o->world_x - (g.scroll + CairnelGame::PLAYER_X) < 190 && g.player->grounded) {
            g.jump_press();
            jumped = true;
        }
        step();
    }
    EXPECT_TRUE(jumped);
    EXPECT_EQ(g.near_misses, 1);
    // The push alone gives 50 - 3.5 = 46.5, and decay can just lower it further. The limit of 48
    // leaves some room above that.
    EXPECT_LT(g.morvath_gain, 48.0);
    EXPECT_EQ(g.stumbles, 0);
}

TEST_F(Pickups, MarksArePlacedNearTheirDepthsAndFoundByRunningPast) {
    // The first mark is already in the save when the run is made, so it starts out claimed and
    // running past it pays nothing.
    save().marks_found = {"th1"};
    CairnelGame& g = quiet_run();
    const nlohmann::json marks = g.debug_mark_positions();
    // Each mark within 30 m of its depth.
    const std::pair<const char*, double> depths[] = {{"th1", 150},  {"th2", 320},  {"th3", 470},  {"dd1", 700},
                                                     {"dd2", 950},  {"dd3", 1200}, {"dd4", 1400}, {"dr1", 1700},
                                                     {"dr2", 2100}, {"dr3", 2600}, {"dr4", 3200}};
    ASSERT_EQ(marks.size(), std::size(depths));
    for (std::size_t i = 0; i < std::size(depths); ++i) {
        EXPECT_EQ(marks[i]["id"], depths[i].first);
        EXPECT_NEAR(marks[i]["world_x"].get<double>(), depths[i].second * 50.0, 1500.0) << depths[i].first;
        EXPECT_EQ(marks[i]["claimed"], i == 0);
    }
    // Past a mark already found: nothing.
    g.debug_goto_scroll(marks[0]["world_x"].get<double>() - 230 - 20);
    // The scroll was set 250 px short of the mark, and these frames carry the runner past it in
    // normal play.
    step(30);
    EXPECT_EQ(g.shards_earned, 0);
    EXPECT_TRUE(g.hud->whispers().empty());
    // th2: its whisper and 25 shards; th3 then completes the zone.
    for (std::size_t i : {1u, 2u}) {
        g.debug_goto_scroll(marks[i]["world_x"].get<double>() - 230 - 20);
        step(30);
        // Each new mark pays 25, so the total is 25 after th2 (i = 1) and 50 after th3 (i = 2).
        EXPECT_EQ(g.shards_earned, 25 * std::int64_t(i));
    }
    // Two and not three, since th1 was found before this run.
    EXPECT_EQ(save().mark_fragments, 2);
    EXPECT_TRUE(has(g.hud->whispers(), std::string(MARKS[1].whisper)));
    EXPECT_TRUE(has(g.hud->banners(), "THE ZONE YIELDS ITS SECRET  +1 STONES"));
    EXPECT_EQ(g.hud->line_text(), std::string(MARK_ZONES[0].tale));
    EXPECT_TRUE(logged("voice:mark_found"));
}

TEST_F(Pickups, TheEleventhMarkMarksTheRunner) {
    // The bound i + 1 < size leaves out the last mark, so its zone and the whole set are both one
    // mark short.
    for (std::size_t i = 0; i + 1 < MARKS.size(); ++i) save().marks_found.push_back(std::string(MARKS[i].id));
    CairnelGame& g = quiet_run();
    CairnelMark* last = g.marks.back();
    EXPECT_FALSE(last->claimed);
    g.debug_goto_scroll(last->world_x - 230 - 20);
    step(30);
    EXPECT_TRUE(last->claimed);
    EXPECT_TRUE(has(g.hud->banners(), "THE ZONE YIELDS ITS SECRET  +3 STONES"));
    // Finishing the set also finishes a zone. The zone's banner is looked up in the list, while
    // this one must be the banner on show at the end.
    EXPECT_EQ(g.hud->banner_text(), "MARKED BY THE MORVATH");
    EXPECT_TRUE(has(g.hud->notes(), "LEGENDARY SKIN EARNED: +5% SHARD GAINS, FOREVER"));
    EXPECT_TRUE(save().all_marks_found());
}

TEST_F(Pickups, RavenIntroductionAndWarnings) {
    struct Case { std::int64_t tier; double meter; int slide_at; const char* note; };
    // A slide_at of -1 means no obstacle. Tier 0 stays silent with both dangers present. Tier 1
    // warns at a meter of 65 but not at 64.9, tier 3 already at 55, and a low stone is called at
    // 300 px but not at 521.
    for (const Case c : {Case{0, 95, 300, nullptr}, Case{1, 65, -1, "THE MORVATH NEARS"},
                         Case{1, 64.9, -1, nullptr}, Case{3, 55, -1, "THE MORVATH NEARS"},
                         Case{1, 0, 300, "THE RAVEN CRIES: LOW STONE"}, Case{1, 0, 521, nullptr}}) {
        save().raven["warn"] = c.tier;
        CairnelGame& g = quiet_run();
        g.debug_freeze_creep = true;
        if (c.slide_at >= 0) g.add_obstacle(LINTEL, g.scroll + c.slide_at);
        g.morvath_gain = c.meter;
        // Counted before the call, so notes from the start of the run do not disturb the
        // comparison.
        const std::size_t notes = g.hud->notes().size();
        g.raven_and_scout();
        if (c.note) {
            ASSERT_EQ(g.hud->notes().size(), notes + 1);
            EXPECT_EQ(g.hud->notes().back(), c.note);
            EXPECT_DOUBLE_EQ(g.warn_cooldown, 5.0);
            EXPECT_TRUE(logged("cue:caw"));
            g.raven_and_scout();
            EXPECT_EQ(g.hud->notes().size(), notes + 1) << "quiet while the cooldown runs";
        } else {
            EXPECT_EQ(g.hud->notes().size(), notes) << "tier " << c.tier << " meter " << c.meter;
        }
    }
    CairnelGame& g = quiet_run();
    g.debug_freeze_creep = true;
    // The raven is introduced by time and not by danger, once 8 s have been played. The limit of
    // 600 frames is 10 s, and the extra frame after it lets the note appear.
    ASSERT_TRUE(step_until([&] { return g.elapsed > 8.0; }, 600));
    step();
    EXPECT_TRUE(has(g.hud->notes(), "A RAVEN LANDS BESIDE YOU: HUGINN CRIES OUT AT DANGER"));
}

TEST_F(Pickups, ScoutLabelsTheNearestHazardAhead) {
    struct Case { std::int64_t scout; std::vector<std::pair<int, double>> ahead; const char* label; };
    // Offsets count from the scroll. At scout 0 a hazard is labelled from -40 up to about 320 px,
    // and scout 1 still covers 449. The lowest offset wins whatever the order of adding, so -40
    // goes before 10 and 150 before 200.
    const std::vector<Case> cases = {
        {0, {{RUBBLE, 100}}, "! RUBBLE"},
        {0, {{GAP, 319}}, "! PIT"},
        {0, {{GAP, 321}}, ""},
        {0, {{SPEAR_GATE, 200}, {LINTEL, 150}}, "! LOW STONE"},
        {0, {{STONEFALL, -40}, {RUBBLE, 10}}, "! LOW STONE"},
        {0, {{CAIRN, -41}}, ""},
        {1, {{SPEAR_GATE, 449}}, "! SPEARS"},
    };
    for (const Case& c : cases) {
        save().raven["scout"] = c.scout;
        CairnelGame& g = quiet_run();
        for (auto [kind, at] : c.ahead) g.add_obstacle(kind, g.scroll + at);
        g.raven_and_scout();
        // An empty label is checked too: a hazard out of range must leave no warning text.
        EXPECT_EQ(g.hud->warning_text(), c.label);
    }
}

TEST_F(Pickups, LanternOutlinesLowStonesAndLightsShards) {
    for (const std::int64_t tier : {0, 1}) {
        save().wards["seidr_lantern"] = tier;
        CairnelGame& g = quiet_run();
        // The obstacles lie at 760 and 780 px, on either side of the 770 px limit.
        CairnelObstacle* low = g.add_obstacle(LINTEL, g.scroll + 760);    // R + 420 = 770 at tier 1
        CairnelObstacle* far = g.add_obstacle(CAIRN, g.scroll + 780);
        CairnelObstacle* rubble = g.add_obstacle(RUBBLE, g.scroll + 100);
        // The shards sit 340 and 360 px ahead of the runner, so the edge of the light at tier 1
        // lies between them.
        ShardPickup* near = g.add_shard(px() + 340, 300);
        ShardPickup* away = g.add_shard(px() + 360, 300);
        g.raven_and_scout();
        EXPECT_EQ(low->warned, tier > 0);
        EXPECT_FALSE(far->warned);
        // The rubble is well within range but is no low stone, so it gets no outline at either
        // tier.
        EXPECT_FALSE(rubble->warned);
        EXPECT_EQ(near->highlighted, tier > 0);
        EXPECT_FALSE(away->highlighted);
    }
}

}  // namespace
}  // namespace mirk::test
