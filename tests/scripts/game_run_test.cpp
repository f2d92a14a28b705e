// The run controller: start, the play tick's distance, speed and milestones,
// the end of a run, revive, doubling and the RunStats record.
#include <gtest/gtest.h>

#include "game_fixture.hpp"
#include "scripts/background.hpp"

namespace mirk::test {
namespace {

using RunController = RunTest;

TEST_F(RunController, StartsPlayingAndAdvancesTheWorld) {
    CairnelGame& g = seeded(7);
    EXPECT_EQ(g.state, RunState::Playing);
    EXPECT_EQ(g.marks.size(), 11u);
    EXPECT_EQ(g.rng.draws(), 11u) << "the marks are the run generator's first draws";
    EXPECT_TRUE(has(g.hud->banners(), "RUN: THE MORVATH WAKES"));
    EXPECT_TRUE(logged("voice:intro"));
    EXPECT_EQ(g.hud->best_text(), "BEST 0 m");
    // Keeps hits from ending the run during the ten seconds below. Even at the starting speed of
    // 330 px/s these cover about 3300 px, more than the 3000 asked for.
    g.invuln = 1e9;
    step(600);
    EXPECT_EQ(g.state, RunState::Playing);
    EXPECT_GT(g.scroll, 3000.0);
    EXPECT_FALSE(g.obstacles.empty());
    EXPECT_GT(g.morvath->position.x, 0.0f);
    EXPECT_EQ(g.hud->score_text(), std::to_string(g.score_m) + " m");
}

TEST_F(RunController, MetresAreTruncated) {
    struct Case { double scroll; std::int64_t metres; };
    // A metre is 50 px and the fraction is dropped: 2499 / 50 = 49.98 gives 49, and 100049.9 / 50
    // = 2000.998 gives 2000.
    for (const Case c : {Case{2499, 49}, Case{2500, 50}, Case{49.99, 0}, Case{100049.9, 2000}}) {
        CairnelGame& g = seeded();
        g.scroll = c.scroll;
        g.game_over();
        ASSERT_TRUE(g.last_stats());
        EXPECT_EQ(g.last_stats()->score_m, c.metres) << c.scroll;
    }
}

TEST_F(RunController, OneFramePassingTwoMilestonesPaysBothInOrder) {
    CairnelGame& g = seeded();
    g.invuln = 1e9;
    quiet_field();
    // The two milestones together take 24 off the meter, so it starts at 30 to leave room for the
    // full drop. The 0.01 allowed below covers what one tick may add.
    g.morvath_gain = 30;
    g.debug_goto_scroll(1000 * 50.0);
    step();
    EXPECT_EQ(g.shards_earned, 25 + 35);
    const auto& notes = g.hud->notes();
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[notes.size() - 2], "MILESTONE 500m: YOU PULL AHEAD  +25 SHARDS");
    EXPECT_EQ(notes.back(), "MILESTONE 1000m: YOU PULL AHEAD  +35 SHARDS");
    EXPECT_EQ(g.next_milestone_m, 1500);
    EXPECT_LT(g.morvath_gain, 30 - 24 + 0.01);
    // The second milestone does not add to the first one's zoom: the time left is one punch less a
    // frame, not 0.8 s.
    EXPECT_NEAR(g.zoom_left(), 0.4 - DT, 1e-9) << "a zoom punch of 0.4 s, one frame spent";
    EXPECT_EQ(g.streaks().size(), 16u);
}

TEST_F(RunController, MilestoneBonusTakesTheShardFactorRoundedHalfUp) {
    struct Case { std::int64_t resets; std::int64_t first; };
    // Each reset multiplies the bonus by 1.1, and the factors compound: 25 x 1.1 = 27.5 rounds up
    // to 28, and 25 x 1.21 = 30.25 rounds down to 30.
    for (const Case c : {Case{0, 25}, Case{1, 28} /* 27.5 */, Case{2, 30} /* 30.25 */}) {
        save().ragnarok_resets = c.resets;
        CairnelGame& g = seeded();
        g.invuln = 1e9;
        quiet_field();
        g.debug_goto_scroll(500 * 50.0);
        step();
        EXPECT_EQ(g.shards_earned, c.first) << c.resets << " resets";
    }
}

TEST_F(RunController, SpeedFollowsTheCurveAndTheProfile) {
    struct Case { std::int64_t tier; double start, top; };
    // Tier 2 scales both ends of the curve by 1.16: 330 becomes 382.8 and 760 becomes 881.6.
    for (const Case c : {Case{0, 330.0, 760.0}, Case{2, 382.8, 881.6}}) {
        save().upgrades["speed"] = c.tier;
        CairnelGame& g = seeded();
        EXPECT_NEAR(g.speed, c.start, 1e-9);
        g.invuln = 1e9;
        quiet_field();
        // One tick from 47.7 s is still just short of the 47.8 s at which the curve tops out; 48.0
        // s is past it.
        g.elapsed = 47.7;
        step();
        EXPECT_LT(g.speed, c.top);
        g.elapsed = 48.0;
        step();
        EXPECT_NEAR(g.speed, c.top, 1e-9);
        // The slow factor of 0.55 applies to the speed the profile gives, not to the base curve.
        g.slow_timer = 1.0;
        step();
        EXPECT_NEAR(g.speed, 0.55 * c.top, 1e-9);
    }
}

TEST_F(RunController, TopSpeedDeedPaysAfterSixtySecondsAtTopSpeed) {
    CairnelGame& g = seeded();
    g.invuln = 1e9;
    g.debug_freeze_creep = true;
    quiet_field();
    g.elapsed = 47.9;  // top speed from 47.8 s
    // The clock starts past the top speed mark, so every tick counts towards the deed: 59 s here
    // is one short, and the two seconds after it bring the total to 61.
    step(60 * 59);
    EXPECT_GT(g.elapsed, 100.0);
    EXPECT_EQ(save().achievements.count("maxspeed_60"), 0u) << "not yet: under 60 s at top speed";
    step(60 * 2);
    EXPECT_EQ(save().achievements.count("maxspeed_60"), 1u);
    EXPECT_NEAR(g.top_speed_time(), 61.0, 0.1);
}

TEST_F(RunController, FirstRunLaysSixShardsAndSpawnsLate) {
    CairnelGame& g = seeded(5, /*veteran=*/false);
    ASSERT_EQ(g.pickups.size(), 6u);
    const double heights[] = {90, 90, 90, 130, 165, 130};
    // The shards stand 52 px apart from x = 520 to 780: three in a low row, then an arc that peaks
    // at 165 px above the ground line at 462.
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(g.pickups[std::size_t(i)]->world_x, 520.0 + 52 * i);
        EXPECT_DOUBLE_EQ(g.pickups[std::size_t(i)]->base_y, 462.0 - heights[i]);
    }
    EXPECT_DOUBLE_EQ(g.next_spawn_at, 1150.0);
    EXPECT_TRUE(g.tutorial_active());
    g.invuln = 1e9;
    ASSERT_TRUE(step_until([&] { return !g.obstacles.empty(); }, 600));
    EXPECT_GE(g.scroll, 1150.0);
    // Takes back the last tick's travel to show that the obstacle came on the first tick that
    // reached 1150, not some ticks later.
    EXPECT_LT(g.scroll - g.speed * DT, 1150.0);
}

TEST_F(RunController, GiftedWardsAreSpentAtTheStart) {
    save().gift_rowan = 2;
    save().gift_salt = 3;
    save().wards["rowan_charms"] = 1;
    save().upgrades["charm"] = 2;
    CairnelGame& g = seeded();
    // Two gifted charges and the one owned ward add up. Of the salt, a run uses a single gift for
    // 6 s of shield, so two of the three stay in the save.
    EXPECT_EQ(g.rowan_charges, 3);
    EXPECT_EQ(g.charm_charges, 2);
    EXPECT_DOUBLE_EQ(g.salt_shield_t, 6.0);
    EXPECT_EQ(reload()->gift_rowan, 0) << "saved at once";
    EXPECT_EQ(reload()->gift_salt, 2);
    EXPECT_EQ(g.hud->charm_text(), "CHARM x2");
}

// A run takes at most 1000 gifted rowan charges; whatever it cannot use waits for the next.
TEST_F(RunController, GiftedRowanBeyondWhatARunTakesStaysForTheNext) {
    struct Case { std::int64_t gifted; int first_run; std::int64_t left; };
    // With 2500 gifted, the first run takes 1000 and leaves 1500, and the next again takes only
    // 1000. With 1001, the next run gets the single charge left over.
    for (const Case c : {Case{999, 999, 0}, Case{1000, 1000, 0}, Case{1001, 1000, 1}, Case{2500, 1000, 1500}}) {
        save().gift_rowan = c.gifted;
        CairnelGame& g = seeded();
        EXPECT_EQ(g.rowan_charges, c.first_run) << c.gifted;
        EXPECT_EQ(reload()->gift_rowan, c.left) << c.gifted << ": saved at the start";
        CairnelGame& next = seeded();
        EXPECT_EQ(next.rowan_charges, int(std::min<std::int64_t>(c.left, 1000))) << c.gifted;
    }
}

TEST_F(RunController, CaughtRunEndsWithItsRecord) {
    save().best_distance_m = 100;
    CairnelGame& g = seeded();
    std::vector<RunStats> ended;
    g.run_ended.connect(g, [&](const RunStats& s) { ended.push_back(s); });
    g.shards_earned = 42;
    g.elapsed = 61;
    g.scroll = 320 * 50.0;
    g.game_over();
    // The second call must leave no trace: the checks below expect one record, one payment and one
    // more completed run.
    g.game_over();  // only a playing run ends
    ASSERT_EQ(ended.size(), 1u);
    const RunStats& s = ended[0];
    EXPECT_EQ(s.score_m, 320);
    EXPECT_EQ(s.best_m, 320);
    EXPECT_EQ(s.shards, 42);
    EXPECT_EQ(s.stones, 1);
    EXPECT_TRUE(s.new_best);
    EXPECT_FALSE(s.daily);
    std::vector<std::string> ids;
    for (const DeedRecord& d : s.awarded) ids.push_back(d.id);
    // The end-of-run deeds in order, then what record_run gives (their own pay counts for shards_100).
    EXPECT_EQ(ids, (std::vector<std::string>{"first_run", "survive_60", "perfect_run", "no_wards", "dist_100",
                                             "shards_100"}));
    EXPECT_EQ(save().runs_completed, 2);
    // Only the shards gathered in the run are passed on here, without the pay of the deeds.
    EXPECT_EQ(hirds.paid, std::vector<std::int64_t>{42});
    EXPECT_FALSE(g.hud->visible);
    EXPECT_TRUE(logged("voice:new_best"));
    EXPECT_EQ(tree.time_scale(), 1.0);

    const nlohmann::json j = s.to_json();
    for (const char* key : {"score_m", "best_m", "shards", "stones", "new_best", "elapsed", "awarded", "codex", "daily"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_FALSE(j.contains("hunt_won"));
    EXPECT_EQ(j["awarded"][0]["id"], "first_run");
    EXPECT_EQ(g.share_card_text(),
              "THE MORVATH: MIRKHAVEN\nI fled 320 m from the Morvath through the burial mound!\n42 bone shards "
              "gathered. Best: 320 m.\nSleep with the lights on, if you can.");
}

TEST_F(RunController, EndOfRunDeedsFollowTheirThresholds) {
    struct Case { std::int64_t metres; double elapsed; int stumbles; bool warded; std::vector<std::string> awarded; };
    // The rows sit on both sides of each threshold: 60 s to survive, 200 m without a stumble for
    // perfect_run, 300 m without a ward for no_wards, and 1000 m. The last row meets them all and
    // so fixes the order.
    const Case cases[] = {
        {199, 59.9, 0, false, {"first_run"}},
        {200, 60.0, 0, true, {"first_run", "survive_60", "perfect_run"}},
        {299, 10.0, 1, false, {"first_run"}},
        {300, 10.0, 1, false, {"first_run", "no_wards"}},
        {999, 10.0, 1, true, {"first_run"}},
        {1000, 10.0, 1, true, {"first_run", "distance_1000"}},
        {1000, 90.0, 0, false, {"first_run", "survive_60", "distance_1000", "perfect_run", "no_wards"}},
    };
    // The save carries over from row to row, so the deeds are set afresh each time; otherwise one
    // won in an earlier row could not be awarded again.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.metres) + " m");
        // Only the end-of-run deeds can be new: the distance, shard and play-time ones are had.
        save().achievements.clear();
        for (const char* id : {"dist_100", "dist_1000", "dist_10000", "shards_100", "shards_1000", "shards_10000",
                               "play_15m", "play_1h", "play_5h"})
            save().achievements[id] = "2025-01-01";
        CairnelGame& g = seeded();
        g.scroll = double(c.metres) * 50.0;
        g.elapsed = c.elapsed;
        g.stumbles = c.stumbles;
        g.ward_triggered = c.warded;
        g.game_over();
        std::vector<std::string> ids;
        for (const DeedRecord& d : g.last_stats()->awarded) ids.push_back(d.id);
        EXPECT_EQ(ids, c.awarded);
    }
}

TEST_F(RunController, AudioIntensityFollowsSpeedAndMeter) {
    // Every half second: 0.4 speed / max speed + 0.6 meter / 100, within 0..1.
    struct Case { std::int64_t speed_tier; double elapsed, meter, expect; };
    // An expect of -1 means the value is worked out from the run itself. In the last row tier 5
    // gives 1.4 times the base top speed, and 0.4 x 1.4 = 0.56.
    const Case cases[] = {{0, 0.0, 50.0, -1}, {0, 20.0, 10.0, -1}, {5, 60.0, 80.0, 1.0} /* 0.56 + 0.48, cut to 1 */};
    for (const Case& c : cases) {
        save().upgrades["speed"] = c.speed_tier;
        CairnelGame& g = seeded();
        g.invuln = 1e9;
        g.debug_freeze_creep = true;
        quiet_field();
        g.elapsed = c.elapsed;
        g.morvath_gain = c.meter;
        audio_->set_intensity(0.0);  // the sound object outlives the runs
        step(29);
        EXPECT_DOUBLE_EQ(audio_->intensity(), 0.0) << "not before half a second";
        // Two ticks are allowed because thirty steps of 1/60 s may add up to slightly less than
        // half a second.
        ASSERT_TRUE(step_until([&] { return audio_->intensity() != 0.0; }, 2));
        // The speed and the meter of the tick that set it.
        const double expect = c.expect >= 0 ? c.expect : 0.4 * g.speed / 760.0 + 0.6 * g.morvath_gain / 100.0;
        EXPECT_NEAR(audio_->intensity(), expect, 1e-12) << "tier " << c.speed_tier << " meter " << c.meter;
    }
    CairnelGame& g = game();
    g.stumbles = 2;
    g.debug_hit();
    EXPECT_DOUBLE_EQ(audio_->intensity(), 1.0) << "the catch beat";
    g.game_over();
    EXPECT_DOUBLE_EQ(audio_->intensity(), 0.0) << "the end of the run";
}

// Ends a run twice with a revive between. The second end must pay and count only what was added
// since the first, while its record describes the whole run.
TEST_F(RunController, ReviveContinuesOnceAndTheRunIsRecordedOnce) {
    save().best_distance_m = 200;
    CairnelGame& g = seeded();
    std::vector<RunStats> ended;
    g.run_ended.connect(g, [&](const RunStats& s) { ended.push_back(s); });
    g.revive();
    EXPECT_FALSE(g.revive_used) << "a playing run is not revived";

    // First end: 300 m, 40 shards, a new best.
    g.shards_earned = 40;
    g.scroll = 300 * 50.0 + 5;
    g.game_over();
    // Taken after the first end has paid out, so the later checks measure only what the revive and
    // the second end add.
    const std::int64_t balance = save().bone_shards, stones = save().spirit_stones;
    const std::int64_t total_m = save().total_distance_m;
    EXPECT_EQ(save().runs_completed, 2);

    g.add_obstacle(RUBBLE, g.scroll + 300);  // removed by the revive
    g.add_obstacle(GAP, g.scroll + 699);     // removed: short of 700 px ahead
    CairnelObstacle* far = g.add_obstacle(LINTEL, g.scroll + 700);  // kept
    g.salt_shield_t = 3.0;
    g.revive();
    EXPECT_EQ(g.state, RunState::Playing);
    // The run resumes with two stumbles spent, so the revive does not give back a full set of
    // chances.
    EXPECT_EQ(g.stumbles, 2);
    EXPECT_DOUBLE_EQ(g.morvath_gain, 55.0);
    EXPECT_DOUBLE_EQ(g.invuln, 2.5);
    EXPECT_DOUBLE_EQ(g.slow_timer, 0.6);
    EXPECT_DOUBLE_EQ(g.salt_shield_t, 0.0) << "a revive clears the salt shield";
    EXPECT_FALSE(g.morvath->lunging);
    EXPECT_TRUE(logged("voice:revive"));
    EXPECT_DOUBLE_EQ(g.next_spawn_at, g.scroll + 520);
    ASSERT_EQ(g.obstacles.size(), 1u);
    EXPECT_EQ(g.obstacles[0], far);
    EXPECT_TRUE(has(g.hud->banners(), "DEATH CHEATED"));
    EXPECT_EQ(g.hud->pips_spent(), 2);
    EXPECT_FALSE(g.player->frozen);
    EXPECT_TRUE(g.ghost_runner->frozen);
    EXPECT_EQ(save().achievements.count("revive_used"), 1u);
    // The revive_used deed pays its 40 shards at the revive, after the balance was noted and
    // outside the second end's awards, so it is added separately below.
    const std::int64_t revive_deed = 40;

    // Second end: 500 m and 70 shards in all.
    g.shards_earned = 70;
    g.scroll = 500 * 50.0 + 5;
    g.game_over();
    ASSERT_EQ(ended.size(), 2u);
    const RunStats& s = ended[1];
    EXPECT_EQ(s.score_m, 500);
    EXPECT_EQ(s.shards, 70) << "the whole run's shards";
    EXPECT_TRUE(s.new_best);
    EXPECT_EQ(s.stones, 1);
    EXPECT_EQ(save().runs_completed, 2) << "no second run counted";
    EXPECT_EQ(save().spirit_stones, stones) << "the new best's stone was paid at the first end";
    std::int64_t deeds = 0;
    for (const DeedRecord& d : s.awarded) deeds += d.shards;
    EXPECT_EQ(save().bone_shards, balance + revive_deed + 30 + deeds) << "only the 30 shards earned since";
    EXPECT_EQ(save().total_distance_m, total_m + 200);
    EXPECT_EQ(save().best_distance_m, 500);
    // One payment for each end: 40 first, then 70 - 40 = 30.
    EXPECT_EQ(hirds.paid, (std::vector<std::int64_t>{40, 30}));
    ASSERT_FALSE(save().board_distance.empty());
    EXPECT_EQ(save().board_distance[0].value, 500);
    EXPECT_EQ(save().board_distance.size(), 1u) << "the first end's entry became the whole run's";
    EXPECT_EQ(save().board_shards[0].value, 70);

    g.revive();
    EXPECT_EQ(g.state, RunState::Over) << "one revive per run";
    // Doubling is based on the whole run's 70 shards, not on the 30 paid at the second end, and a
    // repeated call pays nothing.
    EXPECT_EQ(g.apply_double_shards(), 70);
    EXPECT_EQ(g.apply_double_shards(), 0);
}

TEST_F(RunController, DoublingPaysOnceAndNothingForAnEmptyRun) {
    CairnelGame& g = seeded();
    g.game_over();
    EXPECT_EQ(g.apply_double_shards(), 0);
    CairnelGame& h = seeded();
    h.shards_earned = 33;
    h.game_over();
    const std::int64_t before = save().bone_shards;
    EXPECT_EQ(h.apply_double_shards(), 33);
    EXPECT_EQ(save().bone_shards, before + 33);
    // The doubled shards must also be in the saved copy, not just in memory.
    EXPECT_EQ(reload()->bone_shards, before + 33);
    EXPECT_EQ(h.apply_double_shards(), 0);
}

TEST_F(RunController, DailyRunHasItsSeedAndNoBestPace) {
    clock.set_local(2027, 1, 5);
    // A best of 5 m is passed well within the two seconds played below, since 120 frames at 330
    // px/s already make 13 m. The missing banner is then due to the daily mode.
    save().best_distance_m = 5;
    save().runs_completed = 0;  // even a first run gets no tutorial in the daily challenge
    CairnelGame& g = new_game();
    g.start_daily();
    // The seed is the local date read as one number, year, month, day: 2027-01-05 gives 20270105.
    EXPECT_EQ(g.run_seed, 20270105);
    EXPECT_TRUE(g.daily_mode);
    EXPECT_FALSE(g.tutorial_active());
    EXPECT_TRUE(logged("voice:daily"));
    EXPECT_FALSE(logged("voice:intro"));
    g.invuln = 1e9;
    quiet_field();
    step(120);
    EXPECT_GT(g.score_m, 5);
    EXPECT_FALSE(has(g.hud->banners(), "NEW BEST PACE"));
    g.game_over();
    EXPECT_TRUE(g.last_stats()->daily);

    // The counterpart: an ordinary run that passes the saved best does show the banner. The best
    // is read from the save because the daily run may have changed it.
    CairnelGame& n = seeded();
    n.invuln = 1e9;
    quiet_field();
    ASSERT_TRUE(step_until([&] { return n.score_m > save().best_distance_m; }, 600));
    step();
    EXPECT_TRUE(has(n.hud->banners(), "NEW BEST PACE"));
}

TEST_F(RunController, TintFollowsBrightnessAndATallWindowShiftsTheField) {
    save().brightness = 1.2;
    display.set_visible_size({960, 800});
    CairnelGame& g = seeded();
    step();
    const float f = float(save().ambient_floor());
    EXPECT_FLOAT_EQ(g.world_layer->tint.r, f);
    EXPECT_FLOAT_EQ(g.world_layer->tint.g, 0.985f * f);
    EXPECT_FLOAT_EQ(g.world_layer->tint.b, std::min(1.04f * f, 1.15f));
    EXPECT_EQ(g.hud->tint, plat::Color::white());
    // The extra height is split evenly above and below the field: (800 - 540) / 2 = 130.
    EXPECT_DOUBLE_EQ(g._yoff, 130.0);
    EXPECT_DOUBLE_EQ(g.bg->fill_above(), 130.0);
    EXPECT_DOUBLE_EQ(g.bg->fill_below(), 130.0);
    save().brightness = 0.55;
    step();
    EXPECT_FLOAT_EQ(g.world_layer->tint.r, 0.62f) << "a brightness change applies at once";
    // No step follows, so the offset has to change as soon as the window size does.
    display.set_visible_size({960, 540});
    EXPECT_DOUBLE_EQ(g._yoff, 0.0);
}

TEST_F(RunController, PauseStopsTheWorldButNotTheDisplay) {
    CairnelGame& g = seeded();
    g.invuln = 1e9;
    step(10);
    const double scroll = g.scroll;
    // The jump puts the runner in the air first. There, any tick that reached it during the pause
    // would change vy, so an equal value shows that it was held.
    g.jump_press();
    EXPECT_FALSE(g.player->grounded);
    tree.set_paused(true);
    const double vy = g.player->vy;
    step(30);
    EXPECT_DOUBLE_EQ(g.scroll, scroll);
    EXPECT_DOUBLE_EQ(g.player->vy, vy) << "the runner waits";
    g.slide_press();
    // Checks the buffer as well as the slide, because a press in the air would normally be kept
    // for the landing and would then fire after the pause.
    EXPECT_FALSE(g.player->sliding || g.player->slide_buffer_t > 0) << "input is ignored while paused";
    tree.set_paused(false);
    step();
    EXPECT_GT(g.scroll, scroll);
}

}  // namespace
}  // namespace mirk::test

namespace mirk::test {
namespace {

TEST_F(RunTest, TheTorchesAndTheRunnersLightShareTheWorldLayerWithTheFigures) {
    // One lit layer holds the background and the figures, so the torches light the runner,
    // the chaser and the obstacles; the effects between them are drawn unlit.
    CairnelGame& g = seeded();
    step(2);
    plat::FrameRecording rec;
    rec.record(tree, {960, 540});
    const plat::LayerRecording* world = nullptr;
    // Picks the recording by the node it came from, so the test does not depend on the order of
    // the layers.
    for (auto* l : rec.layers)
        if (l->source == g.world_layer) world = l;
    ASSERT_TRUE(world);
    EXPECT_TRUE(world->lit);
    EXPECT_GE(world->lights.size(), 3u) << "two torches on screen and the runner's light";
    EXPECT_EQ(world->occluders.size(), 6u);
    EXPECT_FALSE(g.effects->lit);
    EXPECT_TRUE(g.world_layer->is_ancestor_of(g.player));
    EXPECT_TRUE(g.world_layer->is_ancestor_of(g.bg));
}

}  // namespace
}  // namespace mirk::test
