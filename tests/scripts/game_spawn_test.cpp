// Obstacles (sizes, hit rectangles, the falling stone) and the spawner (kinds,
// set pieces, spacing, shards, density, the close call), with its draw order.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game_fixture.hpp"

namespace mirk::test {
namespace {

// Two obstacles of one kind set up at the same x must agree in width, height and outline, so these
// depend on kind and place alone and take nothing from the spawner's random draws.
TEST(Obstacles, SizesComeFromTheirPlaceAndHitRectanglesFromTheirSize) {
    // Inclusive bounds for width and height. Where both bounds agree the size is fixed, as with
    // the 58 by 120 STONEFALL.
    struct Range { double w0, w1, h0, h1; };
    const std::map<int, Range> ranges{{RUBBLE, {46, 62, 46, 58}}, {LINTEL, {54, 72, 120, 120}},
                                      {GAP, {95, 175, 130, 130}}, {STONEFALL, {58, 58, 120, 120}},
                                      {SPEAR_GATE, {54, 66, 52, 64}}, {CAIRN, {60, 76, 120, 120}}};
    for (auto [kind, r] : ranges) {
        for (double x : {0.0, 1060.0, 5000.0, 123456.7}) {
            CairnelObstacle a, b;
            a.setup(kind, x);
            b.setup(kind, x);
            EXPECT_EQ(a.w, b.w);
            EXPECT_EQ(a.h, b.h);
            EXPECT_EQ(a.outline, b.outline);
            EXPECT_GE(a.w, r.w0);
            EXPECT_LE(a.w, r.w1);
            EXPECT_GE(a.h, r.h0);
            EXPECT_LE(a.h, r.h1);
            const WorldRect hr = a.hit_rect();
            switch (kind) {
                case RUBBLE:
                    EXPECT_EQ(hr, (WorldRect{x + 0.05 * a.w, 462 - 0.9 * a.h, 0.9 * a.w, 0.9 * a.h}));
                    EXPECT_EQ(a.outline.size(), 9u);
                    break;
                case SPEAR_GATE:
                    EXPECT_EQ(hr, (WorldRect{x + 0.07 * a.w, 462 - 0.88 * a.h, 0.86 * a.w, 0.88 * a.h}));
                    break;
                case GAP: EXPECT_EQ(hr, (WorldRect{x, 462, a.w, 200})); break;
                // 82 is the resting top 302 plus the starting fall_y of -220, so the rectangle
                // moves with the stone even before it falls.
                case STONEFALL: EXPECT_EQ(hr, (WorldRect{x, 82, 58, 118})); break;
                default: EXPECT_EQ(hr, (WorldRect{x, 302, a.w, 118})); break;
            }
        }
    }
    CairnelObstacle r1, r2;
    r1.setup(RUBBLE, 5000);
    r2.setup(RUBBLE, 5001);
    EXPECT_NE(r1.outline, r2.outline) << "rubble at another place has another outline";
}

TEST(Obstacles, FallingStoneDropsAndLands) {
    CairnelObstacle s;
    s.setup(STONEFALL, 0);
    EXPECT_FALSE(s.landed);
    EXPECT_DOUBLE_EQ(s.fall_y, -220);
    // Half a second of steps with fall_started unset must leave the height exactly as it was.
    for (int i = 0; i < 30; ++i) s.step(1.0 / 60);
    EXPECT_DOUBLE_EQ(s.fall_y, -220) << "it waits for its cue";
    s.fall_started = true;
    int frames = 0;
    while (!s.landed && frames < 100) {
        s.step(1.0 / 60);
        ++frames;
    }
    // Each 1/60 s frame holds four fixed steps of 1/240 s. The stone lands in step 95, which
    // belongs to the 24th frame (steps 93 to 96).
    EXPECT_EQ(frames, 24) << "it lands within 0.4 s";
    EXPECT_EQ(s.hit_rect(), (WorldRect{0, 302, 58, 118}));
    // The full 0.5 is expected on the landing frame itself, so the countdown of the dust may begin
    // only with a later step.
    EXPECT_DOUBLE_EQ(s.dust_t, 0.5);
}

// The stone falls in fixed steps of 1/240 s: at 30, 60 and 120 frames a second it stands at
// the same height at the same moment, and lands in the same step. Per step it closes
// 9/240 of its distance: 220 x 0.9625^n first passes 6 px at step 95 (0.3958 s).
TEST(Obstacles, FallingStoneFallsAlikeAtEveryFrameRate) {
    struct Sample { std::vector<double> y; double landed_at = -1; };
    // Plays one second at the given rate and keeps the height every 1/30 s, that is every 4th, 2nd
    // or single frame at 120, 60 and 30 fps. All three runs therefore give 30 samples taken at the
    // same moments.
    auto fall = [](int fps) {
        const double dt = 1.0 / fps;
        CairnelObstacle s;
        s.setup(STONEFALL, 0);
        s.arm_fall(dt, dt);  // due when the first frame began
        Sample out;
        for (int f = 1; f <= fps; ++f) {
            s.step(dt);
            // This notes the end of the frame in which the stone landed, not the inner step, so
            // the value can lie up to a frame later than 95/240 s.
            if (s.landed && out.landed_at < 0) out.landed_at = f * dt;
            if (f % (fps / 30) == 0) out.y.push_back(s.fall_y);
        }
        return out;
    };
    const Sample a = fall(120), b = fall(60), c = fall(30);
    ASSERT_EQ(a.y.size(), 30u);
    // Exact equality is meant here: the same number of equal steps gives the same doubles,
    // whatever the frame rate.
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.y, c.y);
    for (const Sample* smp : {&a, &b, &c}) {
        EXPECT_GE(smp->landed_at, 95.0 / 240 - 1e-9);
        EXPECT_LT(smp->landed_at, 95.0 / 240 + 1.0 / 30);
    }
}

using Spawner = RunTest;

TEST_F(Spawner, StoneBreaksLooseOneSecondOfSpeedFromTheScreenEdge) {
    CairnelGame& g = seeded();
    g.invuln = 1e9;
    quiet_field();
    // The speed follows from the elapsed time, so a step has to run before g.speed is used to
    // place the stone.
    g.elapsed = 10;  // about 420 px/s
    step();
    CairnelObstacle* s = g.debug_spawn(STONEFALL);
    // The added g.speed * DT cancels the scroll of the next step, which leaves the stone at screen
    // x 300, well inside one second of travel at about 420 px/s.
    s->world_x = g.scroll + 300 + g.speed * DT;
    step();
    EXPECT_TRUE(s->fall_started) << "at screen x 300 it falls at once";
    CairnelObstacle* far = g.debug_spawn(STONEFALL);
    ASSERT_TRUE(step_until([&] { return far->fall_started; }, 200));
    EXPECT_LT(far->world_x - g.scroll, g.speed);
    // The cue is checked once a frame, so the stone may already be a little inside the limit. Two
    // frames of scroll are allowed: at 420 px/s and 60 fps that is 406 to 420 px.
    EXPECT_GT(far->world_x - g.scroll, g.speed - 2 * g.speed * DT);
    ASSERT_TRUE(step_until([&] { return far->landed; }, 200));
    EXPECT_DOUBLE_EQ(g.shake, 0.28) << "a landing on screen shakes it";
    EXPECT_TRUE(logged("cue:boom"));
    // One landing 800 px or more into the screen neither shakes nor booms.
    step(60);
    // The boom of the earlier landing is still in the log and would make the last check fail.
    g.feedback_log.clear();
    CairnelObstacle* off = g.debug_spawn(STONEFALL);
    off->world_x = g.scroll + 1000;
    // At screen x 1000 the stone is beyond its cue, so the fall is started by hand. It takes about
    // 0.4 s, in which 420 px/s scrolls some 168 px, and it lands near x 832.
    off->fall_started = true;
    ASSERT_TRUE(step_until([&] { return off->landed; }, 200));
    ASSERT_GE(off->world_x - g.scroll, 800.0);
    EXPECT_DOUBLE_EQ(g.shake, 0.0);
    EXPECT_FALSE(logged("cue:boom"));
}

// The same stone on the same course, played at 30, 60 and 120 frames a second: it breaks
// loose at the same scroll and stands at the same height at every moment the three share
// (every 1/30 s), within a pixel. The old per-frame pull min(1, 9 dt) landed 25 ms apart.
TEST_F(Spawner, FallingStoneInARunFallsAlikeAtEveryFrameRate) {
    // Each call starts a new game from the same seed, so the three runs differ in their frame time
    // only.
    auto heights = [&](int fps) {
        const double dt = 1.0 / fps;
        CairnelGame& g = seeded();
        g.invuln = 1e9;
        quiet_field();
        CairnelObstacle* s = g.debug_spawn(STONEFALL);
        s->world_x = 505.3;  // it comes due about half a second in
        std::vector<double> y;
        for (int f = 1; f <= fps; ++f) {
            step(1, dt);
            if (f % (fps / 30) == 0) y.push_back(s->fall_y);
        }
        EXPECT_TRUE(s->landed) << fps;
        return y;
    };
    const std::vector<double> a = heights(120), b = heights(60), c = heights(30);
    ASSERT_EQ(a.size(), 30u);
    ASSERT_EQ(b.size(), 30u);
    ASSERT_EQ(c.size(), 30u);
    int falling = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i], b[i], 1.0) << "at " << (i + 1) << "/30 s";
        EXPECT_NEAR(a[i], c[i], 1.0) << "at " << (i + 1) << "/30 s";
        // Counts samples strictly between the hanging height and the ground. A fall of 95/240 s
        // covers 11 or 12 samples 1/30 s apart, so fewer than 10 would mean the comparison above
        // hardly saw the fall.
        falling += a[i] < 0 && a[i] > CairnelObstacle::STONE_HANG;
    }
    EXPECT_GE(falling, 10) << "the samples see the stone on its way down";
}

TEST_F(Spawner, BelowFourHundredMetresOnlySingleObstaclesAndThreeDraws) {
    CairnelGame& g = seeded(21);
    quiet_field(0);
    std::map<int, int> kinds;
    int with_shards = 0;
    for (int i = 0; i < 4000; ++i) {
        // 399 is the last metre before set pieces, and it is set anew for every spawn so the
        // distance cannot drift past it.
        g.score_m = 399;
        const std::uint64_t draws = g.rng.draws();
        const std::size_t before = g.obstacles.size();
        g.spawn();
        ASSERT_EQ(g.obstacles.size(), before + 1);
        EXPECT_EQ(g.rng.draws() - draws, 3u) << "kind, shards, gap; no set-piece draw";
        const int kind = g.obstacles.back()->kind;
        ++kinds[kind];
        // The field is emptied after each round, so any shards found here belong to the obstacle
        // just spawned.
        if (!g.pickups.empty()) {
            ++with_shards;
            EXPECT_EQ(g.pickups.size(), kind == RUBBLE || kind == GAP || kind == SPEAR_GATE ? 5u : 4u) << "kind " << kind;
        }
        const double gap = g.next_spawn_at - g.scroll;
        // The gap widens with speed: at 400 px/s the factor is 1.3, giving 559 up to but not
        // including 858 px. The small allowance on the lower bound is for rounding.
        const double f = (0.8 + g.speed / 800.0);
        EXPECT_GE(gap, 430 * f - 1e-9);
        EXPECT_LT(gap, 660 * f);
        quiet_field(0);
    }
    EXPECT_NEAR(with_shards / 4000.0, 0.65, 0.03) << "a row of shards with 65 in 100 obstacles";
    // 24, 16, 20, 12, 14 and 14 per cent.
    const double expect[] = {0.24, 0.20, 0.16, 0.12, 0.14, 0.14};
    // The expected shares are indexed by the kind's own number, so a change in the order of the
    // kinds must be carried over to the table.
    for (int k = 0; k < OBSTACLE_KIND_COUNT; ++k) EXPECT_NEAR(kinds[k] / 4000.0, expect[k], 0.03) << "kind " << k;
}

// The set pieces and the distance from which each is on offer.
const std::pair<std::int64_t, std::vector<int>> PIECES[] = {
    {400, {RUBBLE, RUBBLE}},       {600, {RUBBLE, LINTEL}},           {800, {LINTEL, GAP}},
    {1000, {GAP, GAP}},            {1200, {STONEFALL, STONEFALL}},    {1500, {RUBBLE, LINTEL, GAP}},
    {1700, {SPEAR_GATE, SPEAR_GATE}}, {2000, {CAIRN, LINTEL}},         {2400, {SPEAR_GATE, CAIRN, GAP}}};

TEST_F(Spawner, SetPiecesOnOfferGrowWithDistance) {
    CairnelGame& g = seeded(22);
    quiet_field(0);
    // At each distance the pieces seen are those on offer there, each about equally often.
    struct Tally { int pieces = 0, singles = 0; std::map<std::vector<int>, int> seen; };
    // Spawns on an emptied field and sorts by result: one obstacle is a single, more are a set
    // piece, tallied under its sequence of kinds.
    auto spawn_at = [&](std::int64_t m, int spawns) {
        Tally t;
        for (int i = 0; i < spawns; ++i) {
            g.score_m = m;
            g.spawn();
            if (g.obstacles.size() == 1) {
                ++t.singles;
            } else {
                ++t.pieces;
                std::vector<int> seq;
                for (const CairnelObstacle* o : g.obstacles) seq.push_back(o->kind);
                ++t.seen[seq];
                for (std::size_t k = 1; k < g.obstacles.size(); ++k)
                    EXPECT_DOUBLE_EQ(g.obstacles[k]->world_x - g.obstacles[k - 1]->world_x, 360.0);
                const double last = g.obstacles.back()->world_x;
                // After a set piece the gap counts from its last obstacle, not from the scroll, so
                // the next spawn cannot land inside the piece.
                EXPECT_GT(g.next_spawn_at, last + 430 * (0.8 + g.speed / 800) - 1e-9);
            }
            quiet_field(0);
        }
        return t;
    };
    auto on_offer = [](std::int64_t m) {
        std::set<std::vector<int>> out;
        for (const auto& [from, seq] : PIECES)
            if (from <= m) out.insert(seq);
        return out;
    };
    int pieces = 0, singles = 0;
    // The two ends of the scale: at 450 m one piece is on offer and has the whole share, at 2400 m
    // all nine are, each with about 0.11.
    for (std::int64_t m : {450, 2400}) {
        const Tally t = spawn_at(m, 3000);
        pieces += t.pieces;
        singles += t.singles;
        const auto offer = on_offer(m);
        // Equal sizes, together with each seen piece being on offer, prove that the two sets are
        // the same.
        EXPECT_EQ(t.seen.size(), offer.size()) << m << " m";
        for (const auto& [seq, n] : t.seen) {
            EXPECT_TRUE(offer.count(seq)) << m << " m";
            EXPECT_NEAR(double(n) / t.pieces, 1.0 / double(offer.size()), 0.05) << m << " m";
        }
    }
    EXPECT_NEAR(double(pieces) / (pieces + singles), 0.42, 0.03);
    // Each piece from its own distance on, not a metre before.
    for (const auto& [from, seq] : PIECES) {
        for (std::int64_t m : {from - 1, from}) {
            // Below 400 m there are no set pieces, which the test before this one covers.
            if (m < 400) continue;
            std::set<std::vector<int>> seen;
            // 300 spawns bring about 126 pieces at a share of 0.42, some 14 of each even with nine
            // on offer, enough for every one to turn up.
            for (const auto& [s, n] : spawn_at(m, 300).seen) seen.insert(s);
            EXPECT_EQ(seen, on_offer(m)) << m << " m";
        }
    }
}

TEST_F(Spawner, ShardsGoWithObstacles) {
    CairnelGame& g = seeded();
    quiet_field(0);
    CairnelObstacle* jump = g.add_obstacle(RUBBLE, 5000);
    g.lay_shards(*jump);
    ASSERT_EQ(g.pickups.size(), 5u);
    const double arc[] = {60, 60 + 110 * 0.70710678118654752, 170, 60 + 110 * 0.70710678118654752, 60};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(g.pickups[std::size_t(i)]->world_x, 5000 - 60 + 55.0 * i);
        EXPECT_NEAR(g.pickups[std::size_t(i)]->base_y, 462 - arc[i], 1e-9);
    }
    quiet_field(0);
    g.lay_shards(*g.add_obstacle(CAIRN, 5000));
    // The cairn gets a flat row 60 px above the ground instead, from x 4800 to 4944, which ends
    // before the obstacle at 5000.
    ASSERT_EQ(g.pickups.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(g.pickups[std::size_t(i)]->world_x, 4800 + 48.0 * i);
        EXPECT_DOUBLE_EQ(g.pickups[std::size_t(i)]->base_y, 402);
    }
}

TEST_F(Spawner, CloseCallStandsClearOfTheObstacleBeforeIt) {
    // With nothing ahead the piece stands at scroll + 1060 = 8050. A gap 100 px wide at 8050 would
    // push it to 8150 + 360 = 8510, and one at 8390 pushes it further still.
    for (const double ahead : {0.0, 1060.0, 1400.0}) {
        CairnelGame& g = seeded(9);
        quiet_field(0);
        g.scroll = 6990;
        if (ahead > 0) g.add_obstacle(GAP, g.scroll + ahead);
        const double far_edge = g.obstacles.empty() ? 0 : g.obstacles.back()->right_edge();
        const std::uint64_t draws = g.rng.draws();
        g.spawn_close_call();
        EXPECT_EQ(g.rng.draws() - draws, 3u) << "a shard draw per piece and the gap, as for any set piece";
        const std::size_t n = g.obstacles.size();
        ASSERT_GE(n, 2u);
        // Counted from the end, since the gap laid beforehand may stand first in the list.
        EXPECT_EQ(g.obstacles[n - 2]->kind, RUBBLE);
        EXPECT_EQ(g.obstacles[n - 1]->kind, LINTEL);
        EXPECT_DOUBLE_EQ(g.obstacles[n - 2]->world_x, std::max(g.scroll + 1060, far_edge + 360));
    }
    // In a run: once, at 7000 px, with its note.
    CairnelGame& g = seeded(9);
    g.invuln = 1e9;
    quiet_field();
    g.debug_goto_scroll(6990);
    step(3);
    EXPECT_EQ(g.obstacles.size(), 2u);
    EXPECT_TRUE(has(g.hud->notes(), "THE MOUND QUICKENS"));
    quiet_field();
    // Another second past the mark brings nothing new, which shows that the close call is spent.
    step(60);
    EXPECT_TRUE(g.obstacles.empty());
}

TEST_F(Spawner, DensityComesFromTheCalendarAndTheHunt) {
    const fs::path pkg = use_run_package();
    // The event's window spans the whole year, so it is in force whatever the test clock says. The
    // file is written before the game is created.
    write_text(pkg / "data" / "events.json",
               R"({"events":[{"id":"stillness","name":"Stillness","window":{"start":[1,1],"end":[12,31]},
                   "modifiers":{"obstacle_density":0.0,"morvath_gain_mult":2.0}}]})");
    CairnelGame& g = seeded();
    EXPECT_DOUBLE_EQ(g.spawn_density(), 0.2) << "a density of 0 is treated as 0.2";
    g.register_hit(HitKind::Struck);
    // A doubled gain of 50 means that a stumble counts 25 without the event.
    EXPECT_DOUBLE_EQ(g.morvath_gain, 50.0) << "the event doubles a stumble's gain";
    CairnelGame& h = new_game();
    h.start_hunt();
    // Were the hunt's factor applied to a value already raised to 0.2, the result would be 0.2
    // times that factor. The floor must therefore come last.
    EXPECT_DOUBLE_EQ(h.spawn_density(), 0.2) << "the floor holds after the hunt's factor";
}

}  // namespace
}  // namespace mirk::test
