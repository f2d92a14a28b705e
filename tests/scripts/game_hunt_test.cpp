// The blood-moon hunt and the first-run tutorial.
#include <gtest/gtest.h>

#include "game_fixture.hpp"
#include "scripts/background.hpp"

namespace mirk::test {
namespace {

class Hunt : public RunTest {
protected:
    // Both save fields are written before new_game(), so the game starts with a returning player's
    // profile and start_hunt() then switches it to hunt mode. A test that needs other save values
    // sets them before calling this.
    CairnelGame& hunt() {
        save().runs_completed = 1;
        save().tutorial_seen = true;
        CairnelGame& g = new_game();
        g.start_hunt();
        return g;
    }
};

TEST_F(Hunt, StartsCloseBehindUnderTheBloodMoon) {
    save().runs_completed = 0;  // no first-run row and no tutorial in a hunt
    CairnelGame& g = new_game();
    g.start_hunt();
    EXPECT_TRUE(g.hunt_mode);
    EXPECT_DOUBLE_EQ(g.morvath_gain, 40.0);
    EXPECT_TRUE(g.bg->blood_moon);
    EXPECT_TRUE(g.pickups.empty());
    EXPECT_DOUBLE_EQ(g.next_spawn_at, 500.0);
    EXPECT_FALSE(g.tutorial_active());
    EXPECT_TRUE(logged("voice:blood_moon"));
    EXPECT_TRUE(has(g.hud->banners(), "BLOOD MOON HUNT: SURVIVE 1500 m"));
    EXPECT_DOUBLE_EQ(g.debug_slowmo(), 0.35);
    EXPECT_DOUBLE_EQ(g.zoom_left(), 0.55);
    EXPECT_DOUBLE_EQ(g.shake, 0.5);
    EXPECT_TRUE(logged("pattern:80,60,160"));
    EXPECT_DOUBLE_EQ(g.spawn_density(), 1.6);
    // No creep; decay at 0.6 of the normal 3.5 a second (slow motion slows both clocks alike).
    g.invuln = 1e9;
    quiet_field();
    const double t0 = g.elapsed;
    step(60);
    // The expected loss is 2.1 for each second of g.elapsed. It is measured against that clock and
    // not against the 60 frames, because at a time scale of 0.35 those frames cover less than a
    // second of run time.
    EXPECT_NEAR(40.0 - g.morvath_gain, 3.5 * 0.6 * (g.elapsed - t0), 1e-9);
    g.invuln = 0;
    // A low starting meter leaves room for the whole step: 10 + 35 = 45, with no cap in the way.
    g.morvath_gain = 10;
    g.register_hit(HitKind::Struck);
    EXPECT_DOUBLE_EQ(g.morvath_gain, 45.0) << "35 per stumble in a hunt";
}

TEST_F(Hunt, WinAtTheLinePaysFiveHundredAndTheEarlierMilestones) {
    CairnelGame& g = hunt();
    // Collects each run_ended signal, so the size shows both that the run ended and that it ended
    // once.
    std::vector<RunStats> ended;
    g.run_ended.connect(g, [&](const RunStats& s) { ended.push_back(s); });
    g.invuln = 1e9;
    quiet_field();
    // Scroll is in pixels at 50 to the metre, so this is 74950 px, one metre short of the line.
    // The two earlier milestones pay 25 and 35 here, and the run goes on.
    g.debug_goto_scroll(1499 * 50.0);
    step();
    EXPECT_EQ(g.shards_earned, 25 + 35);
    EXPECT_EQ(g.state, RunState::Playing);
    g.debug_goto_scroll(1500 * 50.0);
    step();
    ASSERT_EQ(ended.size(), 1u);
    const RunStats& s = ended[0];
    EXPECT_TRUE(g.hunt_won);
    EXPECT_EQ(g.state, RunState::Over);
    EXPECT_EQ(s.shards, 25 + 35 + 500) << "the 1500 m milestone is not paid";
    EXPECT_TRUE(s.hunt_won);
    EXPECT_EQ(s.hunt_payout, 500);
    ASSERT_FALSE(s.awarded.empty());
    EXPECT_EQ(s.awarded[0].id, "blood_moon_win");
    // The hunt's entry goes straight into the save's unlocked list. The run's own codex list stays
    // empty, which is why to_json() carries no codex key further down.
    EXPECT_TRUE(s.codex.empty());
    EXPECT_EQ(save().codex_unlocked, std::vector<std::string>{"blood_moon_hunt"});
    EXPECT_TRUE(g.player->frozen);
    EXPECT_TRUE(logged("voice:hunt_win"));
    EXPECT_EQ(s.to_json()["hunt_payout"], 500);
    EXPECT_FALSE(s.to_json().contains("codex"));
    // One payment holds the whole run: 25 + 35 + 500 = 560. A second entry in the list would mean
    // the run was paid twice.
    EXPECT_EQ(hirds.paid, std::vector<std::int64_t>{560});
    EXPECT_TRUE(GhostData::events_of(save().ghost).empty() && save().ghost.empty()) << "a won hunt saves no ghost";

    g.revive();
    EXPECT_EQ(g.state, RunState::Over) << "a won hunt is not revived";
    // Ten more frames after the refused revive must not end the run again, or its shards would be
    // reported a second time.
    step(10);
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(Hunt, AWinBeyondTheBestEarnsItsStone) {
    struct Case { std::int64_t best_before; bool new_best; std::int64_t stones, best_after; };
    // A won hunt scores 1500 m. That beats 1200 and earns one stone, merely equals 1500 and earns
    // none, and leaves a best of 2000 untouched.
    for (const Case c : {Case{1200, true, 1, 1500}, Case{1500, false, 0, 1500}, Case{2000, false, 0, 2000}}) {
        save().best_distance_m = c.best_before;
        CairnelGame& g = hunt();
        g.invuln = 1e9;
        quiet_field();
        g.debug_goto_scroll(1500 * 50.0);
        step();
        ASSERT_TRUE(g.hunt_won) << c.best_before;
        const RunStats& s = *g.last_stats();
        EXPECT_EQ(s.new_best, c.new_best) << c.best_before;
        EXPECT_EQ(s.stones, c.stones) << c.best_before;
        EXPECT_EQ(g.stones_earned, c.stones);
        EXPECT_EQ(s.best_m, c.best_after);
        EXPECT_EQ(save().best_distance_m, c.best_after);
    }
}

TEST_F(Hunt, CaughtBeforeTheLineEndsLikeAnyRun) {
    CairnelGame& g = hunt();
    // Twenty pixels past 1499 m, 74970 px in all, still counts as 1499 m. Setting scroll directly
    // and calling game_over() at once ends the run without a frame in which the line could be
    // reached.
    g.scroll = 1499 * 50.0 + 20;
    g.game_over();
    EXPECT_FALSE(g.hunt_won);
    EXPECT_EQ(g.last_stats()->score_m, 1499);
    EXPECT_FALSE(g.last_stats()->hunt_won);
}

TEST_F(Hunt, TheLineDoesNotOutrunACatchAndAWinRestoresNormalTime) {
    CairnelGame& g = hunt();
    quiet_field();
    // With two stumbles already counted, the next hit is the third and starts the catch.
    g.stumbles = 2;
    g.debug_hit();
    ASSERT_TRUE(g.catching());
    // This puts the runner 100 m past the line while the catch is still playing. The catch has to
    // finish first, so the run ends as a loss.
    g.debug_goto_scroll(1600 * 50.0);
    step_until([&] { return g.state == RunState::Over; }, 200);
    EXPECT_FALSE(g.hunt_won);
    EXPECT_DOUBLE_EQ(tree.time_scale(), 1.0);

    CairnelGame& h = hunt();
    h.invuln = 1e9;
    quiet_field();
    // The hunt's opening slow motion must still be in force here, otherwise the check after the
    // win would prove nothing.
    ASSERT_DOUBLE_EQ(tree.time_scale(), 0.35);
    h.debug_goto_scroll(1500 * 50.0);
    step();
    EXPECT_TRUE(h.hunt_won);
    EXPECT_DOUBLE_EQ(tree.time_scale(), 1.0);
    // Sixty more frames show that no leftover of the slow motion changes the time scale again
    // after the win.
    step(60);
    EXPECT_DOUBLE_EQ(tree.time_scale(), 1.0);
}

using Tutorial = RunTest;

// The stages checked in these tests are 0 before any hint, 1 while the jump hint shows, 2 while
// waiting for a low stone and 3 while the slide hint shows. The right press or a timeout moves a
// hint on.
TEST_F(Tutorial, JumpHintThenSlideHint) {
    CairnelGame& g = seeded(1, /*veteran=*/false);
    ASSERT_TRUE(g.tutorial_active());
    g.invuln = 1e9;
    quiet_field();
    g.add_obstacle(RUBBLE, g.scroll + 700);
    step_until([&] { return g.tutorial_stage() != 0; }, 120);
    EXPECT_EQ(g.tutorial_stage(), 1);
    EXPECT_TRUE(has(g.hud->notes(), "TAP: JUMP THE STONES"));
    g.jump_press();
    EXPECT_EQ(g.tutorial_stage(), 2) << "a jump during the jump hint moves on";
    step(200);
    EXPECT_EQ(g.tutorial_stage(), 2) << "waiting for a low stone";
    quiet_field();
    g.add_obstacle(CAIRN, g.scroll + 600);
    step();
    EXPECT_EQ(g.tutorial_stage(), 3);
    EXPECT_EQ(g.hud->notes().back(), "SWIPE DOWN: SLIDE UNDER");
    step(10);
    g.slide_press();
    EXPECT_FALSE(g.tutorial_active());
    EXPECT_TRUE(g.player->sliding);
    EXPECT_TRUE(reload()->tutorial_seen);
}

TEST_F(Tutorial, EachHintLastsSixSeconds) {
    CairnelGame& g = seeded(1, /*veteran=*/false);
    g.invuln = 1e9;
    quiet_field();
    g.add_obstacle(RUBBLE, g.scroll + 700);
    ASSERT_TRUE(step_until([&] { return g.tutorial_stage() != 0; }, 120));
    ASSERT_EQ(g.tutorial_stage(), 1);
    // At 60 frames a second six seconds are 360 frames. 358 frames stay just inside the limit, and
    // the three after them make 361 and pass it.
    step(60 * 6 - 2);
    EXPECT_EQ(g.tutorial_stage(), 1) << "the jump hint stands for 6 s";
    step(3);
    EXPECT_EQ(g.tutorial_stage(), 2) << "then it waits for a low stone without a press";
    quiet_field();
    g.add_obstacle(LINTEL, g.scroll + 600);
    step();
    ASSERT_EQ(g.tutorial_stage(), 3);
    step(60 * 6 - 2);
    EXPECT_TRUE(g.tutorial_active()) << "the slide hint stands for 6 s";
    step(3);
    EXPECT_FALSE(g.tutorial_active());
    EXPECT_TRUE(reload()->tutorial_seen);
}

TEST_F(Tutorial, LowStoneFirstSkipsTheJumpHintAndTimesOut) {
    CairnelGame& g = seeded(1, false);
    g.invuln = 1e9;
    quiet_field();
    // With a low stone as the first obstacle the stage goes from 0 straight to 3, and the slide
    // hint's timeout then ends the tutorial without any press.
    g.add_obstacle(LINTEL, g.scroll + 640);
    step_until([&] { return g.tutorial_stage() != 0; }, 120);
    EXPECT_EQ(g.tutorial_stage(), 3);
    EXPECT_FALSE(has(g.hud->notes(), "TAP: JUMP THE STONES"));
    step(60 * 6 + 2);
    EXPECT_FALSE(g.tutorial_active());
    EXPECT_TRUE(save().tutorial_seen);
}

TEST_F(Tutorial, EndsWithTheRunAndNeverReturns) {
    CairnelGame& g = seeded(1, false);
    ASSERT_TRUE(g.tutorial_active());
    // No obstacle has been met yet, so this ends the tutorial before its first hint. It still
    // counts as seen.
    g.game_over();
    EXPECT_FALSE(g.tutorial_active());
    EXPECT_TRUE(save().tutorial_seen);
    // Puts the save back to what a newcomer would have. The restart below then shows that the game
    // object itself remembers the finished tutorial, whatever the save says.
    save().tutorial_seen = false;
    save().runs_completed = 0;
    g.debug_start_with_seed(2);
    EXPECT_FALSE(g.tutorial_active()) << "a finished tutorial never returns to this controller";
}

}  // namespace
}  // namespace mirk::test
