// Replays: a run recorded while it plays is played again headless, from its
// bytes alone, to the same end; tampered and malformed replays are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "scripts/game_autopilot.hpp"
#include "scripts/run_replay.hpp"
#include "game_fixture.hpp"

namespace mirk::test {
namespace {

// Records live runs through g.recorder, decodes the bytes and plays them again with replay_run,
// then compares the outcome with the live stats. The fixture's tests share one path: prepare the
// save, start a game, drive it with play_then_fall until the run is over, and then read
// last_stats() and the recorder's bytes. verify decodes and replays those bytes, and
// expect_same_end sets the verdict against the live game. The tamper test changes decoded
// RunReplay objects instead, so its changes do not pass the decoder. The ReplayBytes test plays
// nothing: it builds byte strings by hand and holds decode to exact error texts.
class Replay : public RunTest {
protected:
    /// A package holding only the calendar: the replayed run has no sprites to load.
    std::vector<fs::path> data_only_package() {
        const fs::path pkg = scratch_dir("replay-package");
        fs::create_directories(pkg / "data");
        // copy_file without options fails when its target exists, and one test may come here many
        // times, so scratch_dir has to hand back a directory without the earlier copy.
        fs::copy_file(fs::path(MK_SOURCE_DIR) / EVENTS_FILE, pkg / EVENTS_FILE);
        return {pkg};
    }

    /// Plays the current run with the careful player (plus stray presses, unless told not
    /// to) for `frames` frames, then lets the runner fall to the chaser; the deltas come
    /// from `dt_of`.
    void play_then_fall(CairnelGame& g, int frames, const std::function<double(int)>& dt_of, bool stray = true) {
        // Ends early if the run does; f is also the index given to dt_of, so a delta pattern
        // depends on the frame number alone and is the same each time.
        for (int f = 0; f < frames && g.state == RunState::Playing; ++f) {
            autopilot(g);
            // Starts so large that the way counts as clear if next_obstacle leaves it unset.
            double d = 1e9;
            next_obstacle(g, d);
            // Stray presses are made only with more than 0.9 seconds of running left before the
            // obstacle: at speed 10, d must be over 9. Closer in, they could spoil the autopilot's
            // own jump or slide. On frame 0 both a jump and a slide are pressed, which puts two
            // inputs before one frame.
            if (stray && d > 0.9 * g.speed) {
                if (f % 89 == 0) g.jump_press();
                if (f % 89 == 5) g.jump_release();
                if (f % 143 == 0) g.slide_press();
            }
            // One frame per call, so that each frame can have its own delta.
            step(1, dt_of(f));
        }
        // Without the autopilot nobody dodges any more. The limit of 7200 frames, two minutes at
        // 60 a second, keeps a run that never ends from hanging the test. f starts again at 0, and
        // the delta pattern with it. A run already over, such as a won hunt, skips this loop.
        for (int f = 0; f < 60 * 120 && g.state == RunState::Playing; ++f) step(1, dt_of(f));
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_EQ(g.state, RunState::Over);
    }

    ReplayVerdict verify(const std::string& bytes) {
        std::string error;
        auto r = RunReplay::decode(bytes, error);
        // ASSERT macros need a void function, so a decode failure is noted with EXPECT and the
        // function returns an empty verdict by hand.
        EXPECT_TRUE(r) << error;
        if (!r) return {};
        return replay_run(*r, data_only_package(), scratch_dir("verify"));
    }

    static RunClaim claim_of(const CairnelGame& g) {
        // last_stats() is dereferenced unchecked, so the run must have ended before a claim is
        // taken from it.
        const RunStats& s = *g.last_stats();
        return {s.score_m, s.shards, s.hunt_won ? "hunt_won" : "caught", run_code_of(g)};
    }

    /// The live run's end and the replayed one agree in every figure.
    void expect_same_end(const CairnelGame& g, const ReplayVerdict& v) {
        // A refused replay stops here with its reason, before its outcome is compared figure by
        // figure.
        ASSERT_TRUE(v.ok) << v.reason;
        const RunStats& s = *g.last_stats();
        EXPECT_EQ(v.outcome.distance_m, s.score_m);
        EXPECT_EQ(v.outcome.shards, s.shards);
        EXPECT_EQ(v.outcome.stones, s.stones);
        EXPECT_EQ(v.outcome.daily, s.daily);
        EXPECT_EQ(v.outcome.end, s.hunt_won ? "hunt_won" : "caught");
        EXPECT_EQ(v.outcome.run_code, run_code_of(g));
        // An empty text from claim_mismatch means that claim and outcome agree.
        EXPECT_EQ(claim_mismatch(v.outcome, claim_of(g)), "");
    }

    /// A profile with tiers, wards, aids, gifts, found marks and a prestige.
    void seasoned_profile() {
        // Call this before the game is started, as the tests do, so that the run begins with these
        // values. The tiers differ within the upgrades and within the raven track, so two entries
        // swapped in a recorded start are not equal by chance.
        SaveData& p = save();
        p.upgrades = {{"speed", 2}, {"leap", 3}, {"charm", 1}, {"greed", 4}};
        p.wards = {{"iron_nails", 2}, {"salt_lines", 3}, {"rowan_charms", 1}, {"seidr_lantern", 2}};
        p.raven = {{"scout", 1}, {"fetch", 3}, {"warn", 2}};
        p.gift_rowan = 1;
        p.gift_salt = 2;
        p.ragnarok_resets = 1;
        p.marks_found = {"th1", "dd2"};
        p.best_distance_m = 700;
        p.save_game();
    }
};

// The frame number is ignored. 1/60 s equals 12/720 s, and both divisions round to the same
// double, so a delta stored as 12 ticks of 1/720 s comes back bit for bit.
double sixtieth(int) { return 1.0 / 60.0; }

TEST_F(Replay, SeasonedRunPlaysAgainToTheSameEnd) {
    seasoned_profile();
    CairnelGame& g = seeded(777);
    play_then_fall(g, 60 * 90, sixtieth);
    const std::string bytes = g.recorder.bytes();
    const auto t0 = std::chrono::steady_clock::now();
    // The time measured covers decoding and setting up the package as well as the replay itself.
    const ReplayVerdict v = verify(bytes);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    expect_same_end(g, v);
    // Guards against a run that ends so soon that agreement would prove little.
    EXPECT_GT(v.outcome.distance_m, 500);
    std::printf("replay of %zu frames (%lld m): %zu bytes, played again in %.1f ms\n", v.outcome.frames,
                static_cast<long long>(v.outcome.distance_m), bytes.size(), ms);
}

TEST_F(Replay, EveryKindOfRunPlaysAgain) {
    struct Case {
        const char* name;
        std::function<void(CairnelGame&)> start;
        std::function<double(int)> dt;
        bool revive, pause;
    };
    // The last two cases differ in how their deltas fit the 1/720 s tick. "frame loop ticks" goes
    // round 11, 12 and 13 ticks. "odd deltas" has 0.0123 s on every fifth frame, which is 8.856
    // ticks and so no whole number; frame 7 gets 1/30 s, or 24 ticks, and frame 35, a multiple of
    // both 5 and 7, gets 0.0123.
    const std::vector<Case> cases{
        {"first run ever, tutorial", [](CairnelGame& g) { g.start_run(); }, sixtieth, false, false},
        {"daily", [](CairnelGame& g) { g.start_daily(); }, sixtieth, false, false},
        {"hunt", [](CairnelGame& g) { g.start_hunt(); }, sixtieth, false, false},
        {"ghost race", [](CairnelGame& g) {
             g.start_run(GhostData::make_record(5, 1.2, 1.1, 300, {{800, "jump"}, {1500, "slide"}}));
         }, sixtieth, false, false},
        {"revived", [](CairnelGame& g) { g.start_run(); }, sixtieth, true, false},
        {"paused twice", [](CairnelGame& g) { g.start_run(); }, sixtieth, false, true},
        {"frame loop ticks", [](CairnelGame& g) { g.start_run(); },
         [](int f) { return double(11 + f % 3) / 720.0; }, false, false},
        {"odd deltas", [](CairnelGame& g) { g.start_run(); },
         [](int f) { return f % 5 == 0 ? 0.0123 : (f % 7 == 0 ? 1.0 / 30.0 : 1.0 / 60.0); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name decides the profile: only a name holding "first" starts with no runs and
        // the tutorial unseen. "hunt" is matched by name further down too, so renaming a case can
        // change what it tests.
        const bool veteran = std::string(c.name).find("first") == std::string::npos;
        save().runs_completed = veteran ? 3 : 0;
        save().tutorial_seen = veteran;
        CairnelGame& g = new_game();
        c.start(g);
        if (c.pause) {
            // Pauses cover frames 100 to 159 and 400 to 429. Of the presses on multiples of 40,
            // those at 120 and 400 fall into a pause; at 160 the run is resumed first, so that
            // press counts.
            for (int f = 0; f < 600; ++f) {
                if (f == 100 || f == 400) g.pause_run();
                if (f == 160 || f == 430) g.resume_run();
                if (f % 40 == 0) g.jump_press();  // presses while paused do nothing
                step();
            }
        }
        // A hunt gets 200 seconds of careful play instead of 40, since it has to last until it is
        // won; the check below insists on hunt_won.
        play_then_fall(g, c.name == std::string("hunt") ? 60 * 200 : 60 * 40, c.dt);
        if (c.revive) {
            step(90);  // the game-over moment
            g.revive();
            // The bytes are read once, after this second leg, so a single recording has to carry
            // the run across its revival.
            play_then_fall(g, 60 * 20, c.dt);
        }
        expect_same_end(g, verify(g.recorder.bytes()));
        if (c.name == std::string("hunt")) {
            EXPECT_TRUE(g.last_stats()->hunt_won);
        }
    }
}

TEST_F(Replay, AReplayIsItsOwnBytesAgainAndSmall) {
    CairnelGame& g = seeded(31);
    // Mostly 12 ticks, with 13 on frame 50 and 11 on frame 73; on frame 0 the two corrections
    // cancel out. Stray presses are off, which leaves the autopilot's inputs alone.
    play_then_fall(g, 60 * 600, [](int f) { return double(12 + (f % 50 == 0) - (f % 73 == 0)) / 720.0; }, false);
    const std::string bytes = g.recorder.bytes();
    std::string error;
    const auto r = RunReplay::decode(bytes, error);
    ASSERT_TRUE(r) << error;
    // Encoding what was decoded gives the same bytes, so nothing is lost or written in a second
    // form.
    EXPECT_EQ(r->encode(), bytes);
    EXPECT_EQ(r->frames.size(), g.recorder.frame_count());
    // Ten minutes of frames at 60 a second with a wobbling frame time, and its presses.
    EXPECT_GT(r->frames.size(), 36000u);
    // Less than a quarter of a byte per frame, which is possible only because one repeat op stands
    // for many equal frames.
    EXPECT_LT(bytes.size(), 8000u);
    std::printf("%zu frames, %zu inputs: %zu bytes\n", r->frames.size(), r->inputs.size(), bytes.size());
}

TEST_F(Replay, TamperedReplaysDoNotReachTheClaim) {
    seasoned_profile();
    CairnelGame& g = seeded(4242);
    play_then_fall(g, 60 * 60, sixtieth);
    const RunClaim claim = claim_of(g);
    std::string error;
    const RunReplay honest = *RunReplay::decode(g.recorder.bytes(), error);

    struct Case {
        const char* name;
        std::function<void(RunReplay&)> change;
        const char* reason;  ///< the refusal of the replay itself, or empty: refused or short of the claim
    };
    const std::vector<Case> cases{
        {"a jump dropped", [](RunReplay& r) {
             // Inputs lie in one shared list, and a frame refers to a span of it. Moving the
             // span's start up by one and shortening it drops the first press of the first frame
             // that has any, and leaves the other frames' spans alone.
             for (auto& f : r.frames)
                 if (f.input_count) {
                     ++f.first_input;
                     --f.input_count;
                     break;
                 }
         }, ""},
        {"a higher speed tier", [](RunReplay& r) { r.start.upgrades["speed"] = 5; }, ""},
        {"greed", [](RunReplay& r) { r.start.upgrades["greed"] = 5; }, ""},
        {"a slower frame", [](RunReplay& r) { r.frames[300].dt = 1.0 / 30.0; }, ""},
        {"the last frames cut", [](RunReplay& r) { r.frames.resize(r.frames.size() - 200); },
         "the replay stops before the run ends"},
        {"frames after the end", [](RunReplay& r) { r.frames.push_back(r.frames.back()); },
         "the replay goes on 1 frames after the run's end"},
        {"another day's events", [](RunReplay& r) { r.start.shard_mult = 1.5; },
         "the run's event modifiers are not those of its date"},
        {"a date not of its start", [](RunReplay& r) { r.start.date = "2026-01-02"; },
         "the run's date is not the date of its start"},
        {"a daily run on a made-up seed", [](RunReplay& r) { r.start.mode = RunMode::Daily; },
         "the daily run's seed is not its date's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that changes do not add up.
        RunReplay r = honest;
        c.change(r);
        const ReplayVerdict v = replay_run(r, data_only_package(), scratch_dir("verify"));
        // Tests the first character: a case with a reason must be refused with just that text,
        // while an empty one may also play through, as long as its outcome no longer fits the
        // claim.
        if (*c.reason) {
            EXPECT_FALSE(v.ok);
            EXPECT_EQ(v.reason, c.reason);
        } else {
            EXPECT_TRUE(!v.ok || !claim_mismatch(v.outcome, claim).empty());
        }
    }
    // The honest replay against a claim of more.
    const ReplayVerdict v = replay_run(honest, data_only_package(), scratch_dir("verify"));
    ASSERT_TRUE(v.ok);
    // Each claim below starts from the true one and changes a single field, so the message can
    // only be about that field.
    RunClaim more = claim;
    more.distance_m += 1;
    EXPECT_EQ(claim_mismatch(v.outcome, more), "the replay gives " + std::to_string(claim.distance_m) + " m, the claim " +
                                                  std::to_string(claim.distance_m + 1));
    more = claim;
    more.shards += 10;
    EXPECT_NE(claim_mismatch(v.outcome, more).find("shards"), std::string::npos);
    more = claim;
    more.end = "hunt_won";
    EXPECT_EQ(claim_mismatch(v.outcome, more), "the replay ends caught, the claim hunt_won");
    more = claim;
    // A well-formed code with the run's seed number and its true distance, but no inputs; agreeing
    // on those two is not enough.
    more.run_code = GhostData::encode_run_code(GhostData::make_record(4242, 1.0, 1.0, claim.distance_m, {}));
    EXPECT_EQ(claim_mismatch(v.outcome, more), "the run code is not the replay's");
}

// Bytes made by hand: the magic and version, a start, then frame ops.
std::string replay_bytes(const std::string& start_json, const std::string& frames) {
    // The start's length follows as seven bits per byte, lowest first, with the high bit set while
    // more bytes come. A length of 300 becomes AC 02: 300 & 7F is 2C, with the high bit AC, and
    // 300 >> 7 is 2.
    std::string out = "MKR";
    out.push_back(char(1));
    std::size_t n = start_json.size();
    while (n >= 0x80) {
        out.push_back(char((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(char(n));
    return out + start_json + frames;
}

// A start that decode accepts, from which the bad ones are made by replacing one piece of text, so
// its spacing matters. t0 is noon UTC on 2026-01-01, which agrees with date at tz 0.
const char* GOOD_START =
    R"({"best_m":0,"date":"2026-01-01","gift_rowan":0,"gift_salt":0,"marks":[],)"
    R"("mods":{"blood_moon":false,"density":1.0,"gain":1.0,"halloween":false,"shard":1.0},"mode":"run",)"
    R"("raven":{"fetch":0,"scout":0,"warn":0},"ragnarok":0,"rules":2,"runs":1,"seed":9,"skin":"default",)"
    R"("t0":1767268800,"tutorial_seen":true,"tz":0,"uid":"0123456789abcdef0123456789abcdef",)"
    R"("upgrades":{"charm":0,"greed":0,"leap":0,"speed":0},)"
    R"("wards":{"iron_nails":0,"rowan_charms":0,"salt_lines":0,"seidr_lantern":0}})";

std::string with(std::string start, const std::string& from, const std::string& to) {
    // Only the first match is replaced. If the text is not found, the failure is noted and replace
    // then throws out_of_range, so a stale pattern cannot pass as a test of the unchanged start.
    const auto at = start.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return start.replace(at, from.size(), to);
}

TEST(ReplayBytes, MalformedReplaysAreRefusedWithTheirReason) {
    const std::string s = GOOD_START;
    // C0 announces a raw delta: eight bytes of a double, lowest byte first. The explicit lengths
    // keep the zero bytes, at which a plain C string would end.
    const std::string raw_nan = std::string("\xC0", 1) + std::string("\0\0\0\0\0\0\xF8\x7F", 8);
    const std::string raw_big = std::string("\xC0", 1) + std::string("\x9A\x99\x99\x99\x99\x99\xB9\x3F", 8);  // 0.1
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // In the frame ops, 0C is one frame of 12 ticks and 25 would be 37 ticks. Adding 40 hex, as in
    // 4C, says that input bytes follow; each of these has its high bit set if another comes after
    // it. So 4C 80 breaks off while one more input is due, and 4C 04 names an input that does not
    // exist.
    const std::vector<Case> cases{
        {"empty", "", "not a replay"},
        {"another magic", "MKH1-abc", "not a replay"},
        {"version 2", std::string("MKR\x02", 4), "replay format 2 is not known"},
        {"start past the end", std::string("MKR\x01\x7F{}", 7), "replay start is cut short or too long"},
        {"start not JSON", replay_bytes("{nope", ""), "replay start is not a JSON object"},
        {"other rules", replay_bytes(with(s, "\"rules\":2", "\"rules\":7"), ""),
         "replay of other run rules (7, this game plays 2)"},
        {"tier too high", replay_bytes(with(s, "\"speed\":0", "\"speed\":6"), ""), "start: \"speed\" is out of range"},
        {"tier missing", replay_bytes(with(s, ",\"speed\":0", ""), ""), "start: \"upgrades\" does not hold the 4 tiers"},
        {"seed a text", replay_bytes(with(s, "\"seed\":9", "\"seed\":\"9\""), ""), "start: \"seed\" is not a whole number"},
        {"seed too large", replay_bytes(with(s, "\"seed\":9", "\"seed\":18446744073709551615"), ""),
         "start: \"seed\" is out of range"},
        {"unknown mode", replay_bytes(with(s, "\"mode\":\"run\"", "\"mode\":\"fly\""), ""), "start: unknown mode"},
        {"unknown mark", replay_bytes(with(s, "\"marks\":[]", "\"marks\":[\"zz9\"]"), ""),
         "start: \"marks\" holds an unknown or repeated mark"},
        {"bad uid", replay_bytes(with(s, "0123456789abcdef0123456789abcdef", "0123456789ABCDEF0123456789ABCDEF"), ""),
         "start: \"uid\" is not 32 hex digits"},
        {"time zone off the globe", replay_bytes(with(s, "\"tz\":0", "\"tz\":90000"), ""), "start: \"tz\" is out of range"},
        {"modifier below 0", replay_bytes(with(s, "\"shard\":1.0", "\"shard\":-1.0"), ""),
         "start: \"shard\" is out of range"},
        {"modifier a text", replay_bytes(with(s, "\"shard\":1.0", "\"shard\":\"x\""), ""),
         "start: \"shard\" is not a number"},
        {"a repeat first", replay_bytes(s, "\x80"), "frame 1: a repeat before any frame"},
        {"a delta over a frame's", replay_bytes(s, "\x0C\x25"), "frame 2: delta longer than a frame may be"},
        {"unknown op", replay_bytes(s, "\x0C\xC7"), "frame 2: unknown op"},
        {"raw delta cut", replay_bytes(s, "\xC0\x01\x02"), "frame 1: delta cut short"},
        {"raw delta not a number", replay_bytes(s, raw_nan), "frame 1: delta out of range"},
        {"raw delta over a frame's", replay_bytes(s, raw_big), "frame 1: delta out of range"},
        {"inputs cut short", replay_bytes(s, "\x4C\x80"), "frame 1: inputs cut short"},
        {"unknown input", replay_bytes(s, "\x4C\x04"), "frame 1: unknown input"},
        {"too many inputs", replay_bytes(s, "\x4C" + std::string(40, '\x80') + "\x00"),
         "frame 1: too many inputs before one frame"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RunReplay::decode(c.bytes, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    std::string error;
    // 4C is a 12-tick frame with inputs; 80 is input 0 with another to follow, 02 is input 2 and
    // the last. 8F repeats the frame's delta 16 times, as its low bits hold the count less one,
    // and 0B is a frame of 11 ticks: 1 + 16 + 1 frames.
    const auto ok = RunReplay::decode(replay_bytes(s, "\x4C\x80\x02\x8F\x0B"), error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(ok->frames.size(), 1u + 16u + 1u);
    EXPECT_EQ(ok->frames[0].dt, 12.0 / 720.0);
    EXPECT_EQ(ok->frames[0].input_count, 2u);
    EXPECT_EQ(ok->inputs[0], RunInput::JumpPress);
    EXPECT_EQ(ok->inputs[1], RunInput::SlidePress);
    EXPECT_EQ(ok->frames[16].dt, 12.0 / 720.0);
    EXPECT_EQ(ok->frames[17].dt, 11.0 / 720.0);
    EXPECT_EQ(ok->start.seed, 9);
    EXPECT_EQ(ok->start.upgrades.at("speed"), 0);
}

}  // namespace
}  // namespace mirk::test
