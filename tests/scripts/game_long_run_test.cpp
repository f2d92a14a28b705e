// Whole runs: a careful scripted player over ten simulated minutes, one that
// never jumps, and the recorded state hash of a long seeded run.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "scripts/game_autopilot.hpp"
#include "game_fixture.hpp"

namespace mirk::test {
namespace {

// FNV-1a over the run's state, frame after frame.
class StateHash {
public:
    void add(double v) { bytes(std::bit_cast<std::uint64_t>(v)); }
    void add(std::int64_t v) { bytes(static_cast<std::uint64_t>(v)); }
    std::uint64_t value() const { return h_; }

private:
    void bytes(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h_ ^= (v >> (8 * i)) & 0xFF;
            h_ *= 0x100000001b3ULL;
        }
    }
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

class LongRun : public RunTest {
protected:
    std::uint64_t hash_of_seeded_run(CairnelGame& g, int frames, int& played);
};

TEST_F(LongRun, CarefulPlayerPlaysTenMinutesClean) {
    CairnelGame& g = seeded(100);
    std::size_t most_obstacles = 0, most_pickups = 0;
    for (int f = 0; f < 36000 && g.state == RunState::Playing; ++f) {
        autopilot(g);
        step();
        most_obstacles = std::max(most_obstacles, g.obstacles.size());
        most_pickups = std::max(most_pickups, g.pickups.size());
    }
    // A clean runner is never caught by the creep alone: the decay that follows it in
    // the same tick keeps the meter just short of full.
    EXPECT_EQ(g.state, RunState::Playing);
    EXPECT_EQ(g.stumbles, 0);
    EXPECT_GT(g.score_m, 8500);
    EXPECT_GT(g.near_misses, 400);
    EXPECT_GT(g.morvath_gain, 90.0);
    EXPECT_LE(most_obstacles, 12u);
    EXPECT_LE(most_pickups, 40u);
}

TEST_F(LongRun, RunnerWhoNeverJumpsIsCaught) {
    CairnelGame& g = seeded(100);
    std::optional<RunStats> stats;
    g.run_ended.connect(g, [&](const RunStats& s) { stats = s; });
    ASSERT_TRUE(step_until([&] { return g.state == RunState::Over; }, 60 * 60));
    ASSERT_TRUE(stats);
    EXPECT_EQ(g.stumbles, 3);
    EXPECT_LT(g.elapsed, 30.0);
    EXPECT_EQ(stats->score_m, g.score_m);
    EXPECT_TRUE(has(g.hud->banners(), "HE HAS YOU"));
    EXPECT_EQ(save().runs_completed, 2);
}

std::uint64_t LongRun::hash_of_seeded_run(CairnelGame& g, int frames, int& played) {
    StateHash h;
    for (played = 0; played < frames; ++played) {
        if (g.state == RunState::Over) {
            if (g.revive_used) break;
            g.revive();
        }
        // The careful player, plus taps, early releases and stray slides on a fixed beat
        // wherever the way ahead is clear.
        autopilot(g);
        double d = 1e9;
        next_obstacle(g, d);
        if (d > 0.9 * g.speed) {
            if (played % 97 == 0) g.jump_press();
            if (played % 97 == 4) g.jump_release();
            if (played % 151 == 0) g.slide_press();
        }
        step();
        h.add(g.scroll);
        h.add(g.speed);
        h.add(g.player->feet_y);
        h.add(g.player->vy);
        h.add(g.morvath_gain);
        h.add(g.shards_earned);
        h.add(std::int64_t(g.stumbles));
        for (const CairnelObstacle* o : g.obstacles) {
            h.add(std::int64_t(o->kind));
            h.add(o->world_x);
            h.add(o->w);
            h.add(o->h);
            h.add(o->fall_y);
        }
        for (const ShardPickup* p : g.pickups) {
            h.add(p->world_x);
            h.add(p->base_y);
        }
    }
    return h.value();
}

TEST_F(LongRun, SeededRunReplaysToTheRecordedHash) {
    // The same seed, the same profile and the same inputs at the same moments.
    save().runs_completed = 1;
    save().tutorial_seen = true;
    save().save_game();
    const std::string profile = save().to_save_json().dump();
    int played_a = 0, played_b = 0;
    const std::uint64_t a = hash_of_seeded_run(seeded(4242), 20000, played_a);
    ASSERT_TRUE(files().write_user(SAVE_FILE, profile));
    save().load_game();
    const std::uint64_t b = hash_of_seeded_run(seeded(4242), 20000, played_b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(played_a, played_b);
    std::printf("state hash 0x%016llx after %d frames\n", static_cast<unsigned long long>(a), played_a);
    // Recorded from this build; a change here means the run's rules or order of draws moved
    // (and RunReplay::RULES goes up with it, so replays of the old rules are refused).
    EXPECT_EQ(a, 0x12f631c02452c6f7ULL);
}

}  // namespace
}  // namespace mirk::test
