// Ghost records and run codes (round trip, the exact code form, hostile codes),
// the daily seed and share text, recording, saving and racing a ghost.
#include <gtest/gtest.h>

#include <random>

#include "game_fixture.hpp"
#include "scripts/daily_challenge.hpp"
#include "scripts/ghost.hpp"

namespace mirk::test {
namespace {

using nlohmann::json;

// Checks ghosts from their parts to whole races: the base64 layer, the compact run codes, the
// daily seed and share text, then recording, saving and replaying. Wrapping raw text as a code
// lets the decoder tests hand over texts that the encoder would not write. The race tests make a
// record, start a run on it and step the tree, counting the ghost's jumped and slid signals, since
// the ghost acts by itself as its scroll passes the recorded marks. A new controller frees the one
// before it, so whatever is needed from a run is taken first.
std::string code_of_json(const std::string& text) {
    return std::string(GhostData::CODE_PREFIX) + GhostData::base64_encode(text);
}

TEST(RunCode, Base64MatchesTheStandardVectors) {
    struct Case { const char* plain; const char* coded; };
    for (const Case c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                         Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(GhostData::base64_encode(c.plain), c.coded);
        std::string back;
        EXPECT_TRUE(GhostData::base64_decode(c.coded, back));
        EXPECT_EQ(back, c.plain);
    }
    std::string out;
    // Padding must be there in full, in its place and only at the end, and even a space inside is
    // refused; trimming what surrounds a pasted code is left to decode_run_code.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zg==Zg==", "Zm9v Yg==", "Zm9*", "=Zm9", "Zm=v"})
        EXPECT_FALSE(GhostData::base64_decode(bad, out)) << bad;
}

TEST(RunCode, HasTheExactCompactSortedForm) {
    const json rec = GhostData::make_record(7, 1.1, 1.0, 120, {{600, "jump"}});
    // Written out by hand, so that a changed key, order or spacing fails here. The multipliers
    // travel as whole hundredths, 1.1 as 110, and the sorted keys give one record one text.
    const std::string text = R"({"d":120,"e":[[600,"jump"]],"jm":110,"seed":7,"sm":100,"v":1})";
    EXPECT_EQ(GhostData::encode_run_code(rec), code_of_json(text));
    EXPECT_EQ(GhostData::encode_run_code(json::object()), "");
    EXPECT_EQ(GhostData::encode_run_code(json()), "");
    // A record missing its numbers writes the defaults.
    EXPECT_EQ(GhostData::encode_run_code(json{{"seed", 3}}),
              code_of_json(R"({"d":0,"e":[],"jm":100,"seed":3,"sm":100,"v":1})"));
}

TEST(RunCode, RoundTripKeepsSeedDistanceEventsAndHundredths) {
    struct Case { std::int64_t seed; double jm, sm; std::int64_t d; double want_jm, want_sm; };
    const std::vector<GhostEvent> events{{600, "jump"}, {1311, "slide"}, {2000, "jump"}};
    // 4294967295 does not fit a signed 32-bit integer, 0 checks that a zero seed and distance are
    // not taken as missing, and 1.2345 shows the loss beyond hundredths: it travels as 123 and
    // comes back as 1.23.
    for (const Case c : {Case{7, 1.1, 1.0, 120, 1.1, 1.0}, Case{20261224, 1.5, 1.16, 4000, 1.5, 1.16},
                         Case{4294967295LL, 1.0, 1.08, 51, 1.0, 1.08}, Case{0, 1.3, 1.24, 0, 1.3, 1.24},
                         Case{99, 1.2345, 1.4, 9, 1.23, 1.4}}) {
        const json back = GhostData::decode_run_code(
            GhostData::encode_run_code(GhostData::make_record(c.seed, c.jm, c.sm, c.d, events)));
        ASSERT_FALSE(back.empty()) << c.seed;
        EXPECT_EQ(back["seed"].get<std::int64_t>(), c.seed);
        EXPECT_EQ(back["distance_m"].get<std::int64_t>(), c.d);
        EXPECT_DOUBLE_EQ(back["jump_mult"].get<double>(), c.want_jm);
        // In doubles 1.16 * 100 is 115.99999999999999, so cutting off the fraction would store
        // 115; the hundredths have to be rounded.
        EXPECT_DOUBLE_EQ(back["speed_mult"].get<double>(), c.want_sm) << "1.16 must not come back as 1.15";
        EXPECT_EQ(GhostData::events_of(back), events);
    }
}

TEST(RunCode, DecodesWhatThePlayerPastes) {
    const std::string good = GhostData::encode_run_code(GhostData::make_record(5, 1.0, 1.0, 60, {{700, "jump"}}));
    for (const std::string& pasted : {good, "  " + good + "  ", good + "\n", "\t" + good + "\r\n"}) {
        const json r = GhostData::decode_run_code(pasted);
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r["seed"], 5);
    }
    // "e" that is not a list decodes with no events; bad entries are dropped one by one.
    const json no_list = GhostData::decode_run_code(code_of_json(R"({"e":"jump","seed":1,"v":1})"));
    ASSERT_FALSE(no_list.empty());
    EXPECT_TRUE(GhostData::events_of(no_list).empty());
    // A missing multiplier counts as 1 and a missing distance as 0, although the same keys with a
    // wrong type spoil the whole code in the next test.
    EXPECT_EQ(no_list["jump_mult"], 1.0);
    EXPECT_EQ(no_list["distance_m"], 0);
    // Two entries survive. The others fail for a number as action, a wrong length, a mark given as
    // text, a mark too large for an integer, or not being a list at all; 700.9 loses its fraction,
    // and a version of 1.0 counts as 1.
    const json mixed = GhostData::decode_run_code(code_of_json(
        R"({"e":[[600,"jump"],[1,2],"x",[3],[4,"slide",5],[1e300,"jump"],["5","jump"],[700.9,"slide"],null],"seed":2,"v":1.0})"));
    ASSERT_FALSE(mixed.empty());
    EXPECT_EQ(GhostData::events_of(mixed), (std::vector<GhostEvent>{{600, "jump"}, {700, "slide"}}));
}

TEST(RunCode, HostileCodesDecodeToTheEmptyRecord) {
    const std::string good_json = R"({"d":1,"e":[],"jm":100,"seed":1,"sm":100,"v":1})";
    // Thousands of opened lists would exhaust the stack of a decoder that recurses without a
    // limit.
    std::string deep(4000, '[');
    // The entries go from the prefix through the base64 and the JSON to the fields and the length.
    // 1e300 and 18446744073709551615 are numbers but do not fit a signed 64-bit seed. The explicit
    // length 25 keeps the zero bytes after the closing brace, which a plain C string would lose.
    // The last text is one character over the limit.
    std::vector<std::string> cases = {
        "", "MKH1-", "MKH1", "mkh1-" + GhostData::base64_encode(good_json), "MKH2-" + GhostData::base64_encode(good_json),
        "xMKH1-" + GhostData::base64_encode(good_json), "MKH1-@@@@", "MKH1-Zg=", "MKH1-" + GhostData::base64_encode(good_json) + "=",
        code_of_json("[1,2]"), code_of_json("{}"), code_of_json("7"), code_of_json("null"), code_of_json("\"text\""),
        code_of_json(R"({"e":[],"seed":1})"),                 // no "v"
        code_of_json(R"({"e":[],"seed":1,"v":2})"),
        code_of_json(R"({"e":[],"seed":1,"v":"1"})"),
        code_of_json(R"({"seed":1,"v":1})"),                  // no "e"
        code_of_json(R"({"e":[],"v":1})"),                    // no "seed"
        code_of_json(R"({"e":[],"seed":"7","v":1})"),
        code_of_json(R"({"e":[],"seed":1e300,"v":1})"),
        code_of_json(R"({"e":[],"seed":18446744073709551615,"v":1})"),
        code_of_json(R"({"e":[],"seed":1,"v":1,"jm":"abc"})"),
        code_of_json(R"({"e":[],"seed":1,"v":1,"sm":null})"),
        code_of_json(R"({"e":[],"seed":1,"v":1,"d":true})"),
        code_of_json(R"({"e":[],"seed":1,"v":1,"d":[5]})"),
        code_of_json(R"({"e":[],"seed":1,"v":1)"),            // cut short
        code_of_json("{\"e\":[],\"seed\":1,\"v\":1,\"x\":\"\xff\xfe\"}"),  // not UTF-8
        code_of_json("{\"e\":" + deep + ",\"seed\":1,\"v\":1}"),
        code_of_json(std::string("{\"e\":[],\"seed\":1,\"v\":1}\0", 25)),
        std::string(GhostData::MAX_CODE_CHARS + 1, 'A'),
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(GhostData::decode_run_code(cases[i]).empty()) << "case " << i;
}

// Mutated codes and mutated texts never crash the decoder, and whatever decodes is well formed.
TEST(RunCode, MutatedCodesNeverBreakTheDecoder) {
    // The fixed seed makes a failing round repeatable, and taking remainders instead of a library
    // distribution keeps the sequence the same with every standard library.
    std::mt19937 rnd(20260105);
    const std::vector<GhostEvent> events{{600, "jump"}, {900, "slide"}, {1500, "jump"}};
    const std::string code = GhostData::encode_run_code(GhostData::make_record(77, 1.2, 1.16, 300, events));
    const std::string text = R"({"d":300,"e":[[600,"jump"],[900,"slide"]],"jm":120,"seed":77,"sm":116,"v":1})";
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=[]{}\",:-.e0 \n\x80\xff";
    int decoded = 0;
    for (int round = 0; round < 20000; ++round) {
        // Odd rounds edit the JSON and wrap it afterwards, so the prefix and base64 are right and
        // the damage reaches the parser and the field checks; even rounds damage the code itself.
        const bool mutate_text = round % 2 == 1;
        std::string s = mutate_text ? text : code;
        const int edits = 1 + int(rnd() % 4);
        // A cut at position 0 can empty the text, and the remainder by its size would then divide
        // by zero.
        for (int k = 0; k < edits && !s.empty(); ++k) {
            const std::size_t at = rnd() % s.size();
            const char c = alphabet[rnd() % alphabet.size()];
            switch (rnd() % 4) {
                case 0: s[at] = c; break;
                case 1: s.insert(s.begin() + long(at), c); break;
                case 2: s.erase(at, 1 + rnd() % 3); break;
                default: s.resize(at); break;
            }
        }
        const json r = GhostData::decode_run_code(mutate_text ? code_of_json(s) : s);
        if (r.empty()) continue;
        ++decoded;
        ASSERT_TRUE(r["seed"].is_number_integer());
        ASSERT_TRUE(r["distance_m"].is_number_integer());
        ASSERT_TRUE(r["jump_mult"].is_number());
        ASSERT_TRUE(r["speed_mult"].is_number());
        ASSERT_TRUE(r["events"].is_array());
        for (const json& e : r["events"]) ASSERT_TRUE(e.is_array() && e.size() == 2 && e[0].is_number_integer() && e[1].is_string());
        // What decodes encodes again.
        ASSERT_FALSE(GhostData::encode_run_code(r).empty());
    }
    // Guards the loop itself: if the decoder refused everything, the checks above would pass
    // without having run.
    EXPECT_GT(decoded, 100) << "mutations of the text keep many codes valid";
}

TEST(Daily, SeedAndPrettyDateOfADate) {
    struct Case { int y, m, d; std::int64_t seed; const char* pretty; const char* key; };
    for (const Case c : {Case{2027, 1, 5, 20270105, "Jan 5", "2027-01-05"},
                         Case{2026, 12, 24, 20261224, "Dec 24", "2026-12-24"},
                         Case{2028, 2, 29, 20280229, "Feb 29", "2028-02-29"}}) {
        ScopedTz tz("UTC");
        plat::ManualClock clock;
        // One minute before midnight the day must still be the local one: 2027 * 10000 + 1 * 100 +
        // 5 gives 20270105.
        clock.set_local(c.y, c.m, c.d, 23, 59);
        EXPECT_EQ(DailyChallenge::seed(clock), c.seed);
        EXPECT_EQ(DailyChallenge::pretty_date(clock), c.pretty);
        EXPECT_EQ(DailyChallenge::date_key(clock), c.key);
    }
    // Month numbers outside 1 to 12 are pulled to the nearest end, 0 to January and 13 to
    // December.
    EXPECT_EQ(DailyChallenge::pretty_date(0, 3), "Jan 3");
    EXPECT_EQ(DailyChallenge::pretty_date(13, 1), "Dec 1");
    EXPECT_EQ(DailyChallenge::share_card_for("Dec 24", 812, 40, 1200),
              "THE MORVATH - MIRKHAVEN\nDaily Challenge (Dec 24): I fled 812 m from the Morvath! Best today: 1200 m. "
              "40 bone shards gathered.\nCan you run farther? #Mirkhaven");
}

using Ghosts = RunTest;

TEST_F(Ghosts, RunRecordsItsJumpsAndSlidesAsTheyFire) {
    CairnelGame& g = seeded(3);
    g.invuln = 1e9;
    quiet_field();
    step(30);
    g.jump_press();
    // Read after the press and before the step: the recorded mark is the scroll the press found,
    // cut to whole pixels.
    const auto at = static_cast<std::int64_t>(g.scroll);
    step(1);
    g.jump_release();  // a tap: about 27 frames in the air; releases are not recorded
    // With the frame before it this makes 23 frames of a flight of about 27, so the slide is
    // pressed close enough to the landing to be kept for it.
    step(22);
    g.slide_press();   // buffered in the air: recorded when it fires at the landing
    EXPECT_EQ(g.record_events.size(), 1u);
    ASSERT_TRUE(step_until([&] { return g.player->sliding; }, 30));
    ASSERT_EQ(g.record_events.size(), 2u);
    EXPECT_EQ(g.record_events[0], (GhostEvent{at, "jump"}));
    EXPECT_EQ(g.record_events[1].action, "slide");
    EXPECT_EQ(g.record_events[1].scroll, static_cast<std::int64_t>(g.scroll)) << "the scroll of the landing frame";
}

TEST_F(Ghosts, SavedOnlyForARunLongerThanFiftyMetresAndTheSavedGhost) {
    struct Case { std::int64_t metres; bool daily; std::int64_t saved_before; bool saves; };
    // The limit is more than 50, so 50 m saves nothing and 51 m does. The daily run leaves no
    // ghost although 60 m would be enough, and a saved ghost of 70 m gives way to 80 m but not to
    // 60 m.
    for (const Case c : {Case{40, false, 0, false}, Case{50, false, 0, false}, Case{51, false, 0, true},
                         Case{60, false, 0, true}, Case{60, true, 0, false}, Case{60, false, 70, false},
                         Case{80, false, 70, true}}) {
        save().clear_ghost();
        if (c.saved_before) save().save_ghost(GhostData::make_record(1, 1, 1, c.saved_before, {}));
        CairnelGame& g = seeded(11);
        if (c.daily) g.start_daily();
        g.record_events = {{600, "jump"}, {900, "slide"}};
        // A metre is 50 px; the 10 px extra keep the scroll off the boundary, so 51 m is 2560 px
        // and still counts as 51.
        g.scroll = double(c.metres) * 50.0 + 10.0;
        g.game_over();
        const std::int64_t kept = static_cast<std::int64_t>(GhostData::number_or(save().ghost, "distance_m", 0));
        EXPECT_EQ(kept, c.saves ? c.metres : c.saved_before) << c.metres << " m, daily " << c.daily;
        if (c.saves) {
            EXPECT_EQ(GhostData::events_of(save().ghost), g.record_events);
            EXPECT_EQ(save().ghost["seed"], 11);
        }
    }
}

TEST_F(Ghosts, RaceFromAPastedCodeReplaysTheRecordedInputs) {
    save().runs_completed = 1;
    save().tutorial_seen = true;
    CairnelGame& g = new_game();
    EXPECT_FALSE(g.start_ghost_race("MKH1-not a code"));
    EXPECT_EQ(g.state, RunState::Idle);

    // The unknown action has to be passed over and must not hold up the list: ghost_next below
    // gets to 3, past it.
    const std::string code = GhostData::encode_run_code(
        GhostData::make_record(99, 1.0, 1.0, 200, {{600, "jump"}, {1600, "slide"}, {2000, "dance"}}));
    ASSERT_TRUE(g.start_ghost_race("  " + code + "\n"));
    EXPECT_EQ(g.state, RunState::Playing);
    EXPECT_TRUE(g.ghost_active);
    EXPECT_TRUE(g.ghost_runner->visible);
    EXPECT_TRUE(save().achievements.count("ghost_race") == 1);
    g.invuln = 1e9;
    int ghost_jumps = 0, ghost_slides = 0;
    g.ghost_runner->jumped.connect(g, [&] { ++ghost_jumps; });
    g.ghost_runner->slid.connect(g, [&] { ++ghost_slides; });
    // The frame that carries the ghost past 600 began short of it, so the press falls due only in
    // the next one.
    ASSERT_TRUE(step_until([&] { return g.ghost_scroll >= 600.0; }, 600));
    EXPECT_EQ(ghost_jumps, 0) << "a press is due at the scroll the frame began with";
    step();
    EXPECT_EQ(ghost_jumps, 1);
    ASSERT_TRUE(step_until([&] { return g.ghost_next == 3; }, 600));
    EXPECT_EQ(ghost_slides, 1);
    step(600);
    EXPECT_EQ(g.ghost_next, 3u) << "replay stops at the end of the list";
    EXPECT_TRUE(g.record_events.empty()) << "the ghost's moves are not the runner's";
}

// A run and the ghost of that very run, raced with the same presses at the same frames:
// the ghost's scroll is the live scroll's own integral, so it stays exactly beside the
// runner and jumps with it, at 30, 60 and 120 frames a second alike. (Following the
// end-of-frame speed instead, it drifted 3.6 px ahead at 60 fps and 7.2 px at 30 in 60 s.)
TEST_F(Ghosts, IdenticalGhostStaysExactlyBesideTheRunnerAtAnyFrameRate) {
    save().runs_completed = 1;
    save().tutorial_seen = true;
    for (const int fps : {30, 60, 120}) {
        SCOPED_TRACE(fps);
        const double dt = 1.0 / fps;
        // A jump every 1.3 s, held for 0.2 s (the ghost's jumps are always full ones).
        auto press = [&](CairnelGame& g, int f) {
            // The period is 39, 78 or 156 frames at the three rates, a whole number each time, and
            // the release after fps / 5 comes at 6, 12 or 24, so the presses fall at the same
            // moments in real time.
            const int period = fps * 13 / 10;
            if (f % period == 0) g.jump_press();
            if (f % period == fps / 5) g.jump_release();
        };
        CairnelGame& first = new_game();
        first.start_run();
        first.invuln = 1e9;
        const int frames = 60 * fps;
        for (int f = 0; f < frames; ++f) {
            press(first, f);
            step(1, dt);
        }
        ASSERT_EQ(first.state, RunState::Playing);
        ASSERT_GE(first.record_events.size(), 40u);
        const nlohmann::json record = GhostData::make_record(first.run_seed, 1.0, 1.0, first.score_m, first.record_events);
        const int recorded = int(first.record_events.size());  // the first run goes with the next new_game()

        CairnelGame& g = new_game();
        g.start_run(record);
        g.invuln = 1e9;
        double worst_x = 0, worst_y = 0;
        int ghost_jumps = 0;
        g.ghost_runner->jumped.connect(g, [&] { ++ghost_jumps; });
        for (int f = 0; f < frames; ++f) {
            press(g, f);
            step(1, dt);
            worst_x = std::max(worst_x, std::fabs(g.ghost_scroll - g.scroll));
            worst_y = std::max(worst_y, std::fabs(g.ghost_runner->feet_y - g.player->feet_y));
        }
        EXPECT_EQ(worst_x, 0.0) << "the ghost's scroll is the runner's";
        EXPECT_EQ(g.ghost_runner->position.x, float(CairnelGame::PLAYER_X));
        EXPECT_EQ(worst_y, 0.0) << "it jumps in the same frame, as high";
        EXPECT_EQ(ghost_jumps, recorded);
    }
}

// The catch freezes the ghost's body; a revive lets the replay go on from where it stopped.
TEST_F(Ghosts, ReplayGoesOnAfterARevive) {
    save().runs_completed = 1;
    save().tutorial_seen = true;
    std::vector<GhostEvent> events;
    // At the roughly 340 px/s of this short race the marks lie more than a second apart, longer
    // than the 0.7 s of a full flight, so the ghost is back on the ground for the next one.
    for (int i = 1; i <= 200; ++i) events.push_back({std::int64_t(i) * 400, "jump"});
    CairnelGame& g = new_game();
    g.start_run(GhostData::make_record(5, 1.0, 1.0, 900, events));
    int ghost_jumps = 0;
    g.ghost_runner->jumped.connect(g, [&] { ++ghost_jumps; });
    // Two seconds bring the ghost to about 678 px, past the mark at 400.
    step(120);
    ASSERT_GT(ghost_jumps, 0);
    g.begin_catch_beat();
    const double at_catch = g.ghost_scroll;
    ASSERT_TRUE(step_until([&] { return g.state == RunState::Over; }, 600));
    EXPECT_TRUE(g.ghost_runner->frozen);
    EXPECT_EQ(g.ghost_scroll, at_catch) << "the ghost waits out the catch";
    const int before = ghost_jumps;
    g.revive();
    EXPECT_FALSE(g.ghost_runner->frozen);
    step(180);
    // Three seconds more are about 1080 px, which holds at least two marks 400 px apart.
    EXPECT_GT(g.ghost_scroll, at_catch + 1000.0);
    EXPECT_GE(ghost_jumps, before + 2) << "it jumps again";
}

// A race says at its end whether the run went farther than the ghost's own run did.
TEST_F(Ghosts, RunEndSaysWhetherTheGhostWasBeaten) {
    save().runs_completed = 1;
    save().tutorial_seen = true;
    struct Case { std::int64_t ghost_m; bool beaten; };
    // Two seconds are about 678 px or 13 m, past the ghost's 3 m and far from 5000.
    for (const Case c : {Case{3, true}, Case{5000, false}}) {
        CairnelGame& g = new_game();
        std::optional<RunStats> stats;
        g.run_ended.connect(g, [&](const RunStats& s) { stats = s; });
        g.start_run(GhostData::make_record(5, 1.0, 1.0, c.ghost_m, {}));
        g.invuln = 1e9;
        quiet_field();
        step(120);
        EXPECT_EQ(has(g.hud->notes(), CairnelGame::GHOST_BEATEN_NOTE), c.beaten) << c.ghost_m;
        g.game_over();
        ASSERT_TRUE(stats);
        EXPECT_TRUE(stats->ghost_race);
        EXPECT_EQ(stats->ghost_m, c.ghost_m);
        EXPECT_EQ(stats->ghost_beaten, c.beaten);
        const nlohmann::json j = stats->to_json();
        EXPECT_EQ(j["ghost_beaten"], c.beaten);
        EXPECT_EQ(j["ghost_m"], c.ghost_m);
    }
    // Without a ghost the record carries no race keys.
    CairnelGame& plain = seeded();
    std::optional<RunStats> stats;
    plain.run_ended.connect(plain, [&](const RunStats& s) { stats = s; });
    step(10);
    plain.game_over();
    ASSERT_TRUE(stats);
    EXPECT_FALSE(stats->ghost_race);
    EXPECT_FALSE(stats->to_json().contains("ghost_race"));
}

TEST_F(Ghosts, TheGhostRunsOnItsOwnSpeedAndLeap) {
    save().runs_completed = 1;
    save().tutorial_seen = true;
    // Both scrolls follow the same curve, about 678 px in two seconds. Doubled, the ghost is 678
    // px ahead and is held at 430, so it stands at 660; at a quarter speed it is about 508 px
    // behind and is held at -340, so it stands at -110. 0.1 and 10 are pulled to 0.25 and 4, while
    // -1 and 0 become 1, which leaves the ghost level at 230.
    struct Case { double jm, sm; double leap, factor; double shown_after_two_s; };
    // The ghost stands at PLAYER_X + (ghost scroll - scroll), kept within -340..430 of the runner;
    // pasted multipliers are kept within 0.25..4 (1 for nonsense).
    for (const Case c : {Case{1.3, 2.0, 1.3, 2.0, 230 + 430}, Case{1.0, 0.25, 1.0, 0.25, 230 - 340},
                         Case{0.1, 10.0, 0.25, 4.0, 230 + 430}, Case{-1.0, 0.0, 1.0, 1.0, 230}}) {
        SCOPED_TRACE("jm " + std::to_string(c.jm) + " sm " + std::to_string(c.sm));
        CairnelGame& g = new_game();
        g.start_run(GhostData::make_record(5, c.jm, c.sm, 300, {{100, "jump"}}));
        ASSERT_TRUE(g.ghost_active);
        g.invuln = 1e9;
        quiet_field();
        EXPECT_DOUBLE_EQ(g.ghost_speed_factor, c.factor);
        EXPECT_DOUBLE_EQ(g.ghost_runner->jump_mult_override, c.leap);
        double launch_vy = 0;
        g.ghost_runner->jumped.connect(g, [&] { launch_vy = g.ghost_runner->vy; });
        for (int i = 0; i < 120; ++i) {
            const double before = g.ghost_scroll;
            step();
            // The pure speed curve, times the ghost's own factor, taken at the frame's middle
            // (the frame's distance is the curve's integral, as the live scroll's is).
            ASSERT_NEAR((g.ghost_scroll - before) / DT, (330.0 + 9.0 * (g.ghost_clock - DT / 2)) * c.factor, 1e-6) << i;
        }
        // The mark at 100 px is reached within the two seconds even at a quarter speed, after
        // about 1.2 s. Up is negative, so a leap of 1.3 launches at -1014.
        EXPECT_DOUBLE_EQ(launch_vy, -780.0 * c.leap) << "the recorded leap, not the profile's";
        EXPECT_NEAR(g.ghost_runner->position.x, c.shown_after_two_s, 0.5);
        // At 100 s the curve alone would give 330 + 900 = 1230, so the cap of 760 decides; the
        // factor comes on top, 1520 for the first row.
        g.ghost_clock = 100.0;
        const double before = g.ghost_scroll;
        step();
        EXPECT_NEAR((g.ghost_scroll - before) / DT, 760.0 * c.factor, 1e-6) << "its top speed";
    }
}

}  // namespace
}  // namespace mirk::test
