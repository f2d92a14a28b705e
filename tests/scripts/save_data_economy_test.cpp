// Runs, boards, daily bests, the gain factor, prestige, rune codes, the exported record.
#include "platform/os/platform.hpp"
#include "platform/os/web_host.hpp"
#include "tests/scripts/save_data_fixture.hpp"

namespace mirk::test {
namespace {

using nlohmann::json;

// Keeps the order of the board, so comparing the result checks the ranking as well as the scores.
// Dates are left out and have to be checked separately where ties matter.
std::vector<std::int64_t> values(const std::vector<BoardEntry>& board) {
    std::vector<std::int64_t> out;
    for (const auto& e : board) out.push_back(e.value);
    return out;
}

// Keeps the order in which the deeds were returned, so that tests can check the order of awards by
// comparing plain lists.
std::vector<std::string> ids(const std::vector<DeedRecord>& deeds) {
    std::vector<std::string> out;
    for (const auto& d : deeds) out.push_back(d.id);
    return out;
}

TEST_F(ProfileTest, RecordingAFirstRun) {
    SaveData& s = save();
    const auto deeds = s.record_run(120, 40, 1);
    EXPECT_EQ(ids(deeds), std::vector<std::string>{"dist_100"});
    EXPECT_EQ(s.runs_completed, 1);
    // The run brings 40 shards and the dist_100 deed it earns pays 20 more. The best run and the
    // board below count the 40 alone.
    EXPECT_EQ(s.bone_shards, 40 + 20);
    EXPECT_EQ(s.spirit_stones, 1);
    EXPECT_EQ(s.total_distance_m, 120);
    EXPECT_EQ(s.best_distance_m, 120);
    EXPECT_EQ(s.best_shards_run, 40);
    EXPECT_EQ(s.board_distance, (std::vector<BoardEntry>{{120, "2026-01-01"}}));
    EXPECT_EQ(s.board_shards, (std::vector<BoardEntry>{{40, "2026-01-01"}}));
    expect_saved();
    // In memory both boards hold the same kind of entry, but in the file the score is stored under
    // "d" for distance and under "s" for shards. Changing either key would make earlier saves
    // unreadable to the loader.
    EXPECT_EQ(saved_file()["board_distance"], json::parse(R"([{"d":120,"date":"2026-01-01"}])"));
    EXPECT_EQ(saved_file()["board_shards"], json::parse(R"([{"s":40,"date":"2026-01-01"}])"));
}

TEST_F(ProfileTest, MilestoneShardsCountOnlyAtTheNextCheck) {
    SaveData& s = save();
    // With 90 as the start, the 20 shards paid for dist_100 lift the total to 110. That passes the
    // mark for shards_100, but the run has not awarded it when it returns; the next check does.
    s.total_shards_earned = 90;
    EXPECT_EQ(ids(s.record_run(100, 0, 0)), std::vector<std::string>{"dist_100"});
    EXPECT_EQ(s.total_shards_earned, 110);
    EXPECT_EQ(ids(s.check_milestones()), std::vector<std::string>{"shards_100"});
    // The reward for shards_100 brings the total to 130, which reaches no further milestone, so
    // the chain ends here.
    EXPECT_TRUE(s.check_milestones().empty());
}

TEST_F(ProfileTest, MilestonesComeInTableOrder) {
    SaveData& s = save();
    // Each total lies at or beyond its highest milestone, so one call has to return all nine
    // deeds, grouped as distance, shards and play time.
    s.total_distance_m = 20000;
    s.total_shards_earned = 20000;
    s.active_play_seconds = 18000;
    EXPECT_EQ(ids(s.check_milestones()),
              (std::vector<std::string>{"dist_100", "dist_1000", "dist_10000", "shards_100", "shards_1000",
                                        "shards_10000", "play_15m", "play_1h", "play_5h"}));
    // A tenth of a second short of the 900 that play_15m needs, so the time must not be rounded
    // up.
    s.active_play_seconds = 899.9;
    // Deeds already held are not awarded again, so without clearing them the empty result below
    // would prove nothing.
    s.achievements.clear();
    s.total_distance_m = s.total_shards_earned = 0;
    EXPECT_TRUE(s.check_milestones().empty());
}

TEST_F(ProfileTest, EachMilestoneDeedAtItsOwnTotal) {
    enum Total { Distance, Shards, Play };
    const struct {
        const char* id;
        Total total;
        double at;
    } rows[] = {{"dist_100", Distance, 100},  {"dist_1000", Distance, 1000},  {"dist_10000", Distance, 10000},
                {"shards_100", Shards, 100},  {"shards_1000", Shards, 1000},  {"shards_10000", Shards, 10000},
                {"play_15m", Play, 900},      {"play_1h", Play, 3600},        {"play_5h", Play, 18000}};
    SaveData& s = save();
    for (const auto& r : rows) {
        // Every row is tried twice, just short of its mark and exactly on it. The step is one for
        // the whole-number totals and 0.01 for play time, which is held with fractions.
        for (const double value : {r.at - (r.total == Play ? 0.01 : 1.0), r.at}) {
            // Everything is put back on each pass, since a deed held from the pass before would
            // block the award, and its reward would have raised the shard total.
            s.achievements.clear();
            s.total_distance_m = s.total_shards_earned = 0;
            s.active_play_seconds = 0;
            if (r.total == Distance) s.total_distance_m = std::int64_t(value);
            if (r.total == Shards) s.total_shards_earned = std::int64_t(value);
            if (r.total == Play) s.active_play_seconds = value;
            // Membership is checked and not the whole list, because higher totals also earn the
            // lower deeds: 999 m gives dist_100 but must not give dist_1000.
            EXPECT_EQ(detail::contains(ids(s.check_milestones()), r.id), value >= r.at) << r.id << " at " << value;
        }
    }
}

TEST_F(ProfileTest, BoardsKeepTheFiveBestEarlierFirstOnTies) {
    SaveData& s = save();
    const std::int64_t runs[] = {300, 200, 200, 100, 50, 200};
    for (std::int64_t m : runs) {
        s.record_run(m, m / 10, 0);
        // One day between runs gives equal scores different dates, which is how the checks below
        // tell them apart. The shards are a tenth of the distance, so both boards rank the runs
        // alike.
        clock.advance(86400);
    }
    EXPECT_EQ(values(s.board_distance), (std::vector<std::int64_t>{300, 200, 200, 200, 100}));
    // The runs of 200 m took place on the 2nd, 3rd and 6th, and they stay in that order. The sixth
    // run enters behind its equals and pushes the 50 m run off the end.
    EXPECT_EQ(s.board_distance[1].date, "2026-01-02");
    EXPECT_EQ(s.board_distance[2].date, "2026-01-03");
    EXPECT_EQ(s.board_distance[3].date, "2026-01-06");
    EXPECT_EQ(values(s.board_shards), (std::vector<std::int64_t>{30, 20, 20, 20, 10}));

    // The 1050 m so far earn dist_100 and dist_1000, and the shards earn shards_100. None of these
    // rewards includes stones, so the deeds cannot blur this check.
    EXPECT_EQ(s.spirit_stones, 0) << "runs without a stone pay none";
    const auto before = s.board_distance;
    s.record_run(100, 0, 0);  // equal to the fifth: not kept
    EXPECT_EQ(s.board_distance, before);
    const std::int64_t metres = s.total_distance_m, shards = s.total_shards_earned;
    s.record_run(0, 0, 0);
    EXPECT_EQ(s.board_distance, before);
    EXPECT_EQ(s.runs_completed, 8) << "every run is recorded, even 0 m";
    EXPECT_EQ(s.total_distance_m, metres) << "a run of 0 m adds no distance";
    EXPECT_EQ(s.total_shards_earned, shards);
    EXPECT_EQ(s.spirit_stones, 0);
    // One metre more than the fifth place is enough to take it.
    s.record_run(101, 0, 0);
    EXPECT_EQ(values(s.board_distance), (std::vector<std::int64_t>{300, 200, 200, 200, 101}));
    expect_saved();
}

TEST_F(ProfileTest, DailyBests) {
    SaveData& s = save();
    // The rows build on one another. A score of 0 is no best even on a day without a record, and
    // an equal score is no new best. The last row goes back to the first day, to show that days
    // are kept apart.
    const struct {
        const char* day;
        std::int64_t score;
        bool new_best;
        std::int64_t stored;
    } rows[] = {{"2026-01-01", 0, false, 0},   {"2026-01-01", 250, true, 250}, {"2026-01-01", 250, false, 250},
                {"2026-01-01", 100, false, 250}, {"2026-01-02", 90, true, 90},  {"2026-01-01", 251, true, 251}};
    for (const auto& r : rows) {
        EXPECT_EQ(s.record_daily_best(r.day, r.score), r.new_best) << r.day << " " << r.score;
        EXPECT_EQ(s.get_daily_best(r.day), r.stored);
    }
    EXPECT_EQ(s.get_daily_best("1999-12-31"), 0);
    // Asking for a day that was not played gives 0 and must not add an entry for it.
    EXPECT_EQ(s.daily_best.size(), 2u);
    expect_saved();
}

TEST_F(ProfileTest, PrestigeFactorCompoundsToItsCap) {
    // Each reset multiplies by 1.1. Seven give 1.9487171; eight would give about 2.14 and are held
    // at 2.0, as is every count above.
    const double expected[] = {1.0, 1.1, 1.21, 1.331, 1.4641, 1.61051, 1.771561, 1.9487171, 2.0, 2.0, 2.0};
    for (int n = 0; n <= 10; ++n) {
        save().ragnarok_resets = n;
        EXPECT_NEAR(save().ragnarok_mult(), expected[n], 1e-9) << n;
    }
    // A huge count must also come out at the cap, with no overflow on the way there.
    save().ragnarok_resets = WHOLE_MAX;
    EXPECT_DOUBLE_EQ(save().ragnarok_mult(), 2.0);
}

TEST_F(ProfileTest, RagnarokResetsTiersAndKeepsEverythingElse) {
    SaveData& s = save();
    // One metre short of the bound. The refusal must leave the tiers as they are, which is checked
    // on speed below.
    s.best_distance_m = 4999;
    s.bone_shards = 6000;
    s.upgrades["speed"] = 3;
    s.wards["salt_lines"] = 5;
    s.raven["warn"] = 2;
    OpResult no = s.do_ragnarok();
    EXPECT_FALSE(no.ok);
    EXPECT_EQ(no.reason, "best distance has not reached 5000m");
    EXPECT_EQ(s.upgrades["speed"], 3);

    // The bound itself is enough. The fields set from here on give the comparison of before and
    // after something to lose.
    s.best_distance_m = 5000;
    for (const MarkInfo& m : MARKS) s.marks_found.emplace_back(m.id);
    s.achievements["perfect_run"] = "2026-01-01";
    s.codex_unlocked = {"sutton_hoo"};
    s.skins_owned.push_back("sea_wolf");
    s.skin = "sea_wolf";
    s.player_title = "he_who_sees";
    // Taken after all the fields are set and just before the reset. The ragnarok deed is not
    // awarded by do_ragnarok itself, or the deeds in the two snapshots would differ.
    auto kept = s.to_save_json();
    OpResult r = s.do_ragnarok();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.payload["resets"], 1);
    EXPECT_NEAR(r.payload["mult"].get<double>(), 1.1, 1e-12);
    for (const auto* track : {&s.upgrades, &s.wards, &s.raven})
        for (const auto& [id, tier] : *track) EXPECT_EQ(tier, 0) << id;
    auto now = s.to_save_json();
    // These four keys are the ones a reset may change, so they are taken out of both snapshots. A
    // new field that a reset is meant to alter has to be added here.
    for (const char* key : {"upgrades", "wards", "raven", "ragnarok_resets"}) now.erase(key), kept.erase(key);
    EXPECT_EQ(now, kept) << "balances, skins, bests, deeds, codex, marks and titles stay";
    expect_saved();
    EXPECT_TRUE(s.do_ragnarok().ok) << "the best distance stays, so a second reset is allowed at once";
    // The second reset compounds on the first: 1.1 times 1.1.
    EXPECT_NEAR(s.ragnarok_mult(), 1.21, 1e-12);
    EXPECT_TRUE(detail::contains(s.titles_earned(), "ragnarok_born"));
}

TEST_F(ProfileTest, CreditsGrowBalanceAndTotalWithoutSaving) {
    SaveData& s = save();
    s.add_shards(30);
    s.add_stones(2);
    // A negative amount is ignored and not deducted, so add_shards cannot be used to spend.
    s.add_shards(-10);
    s.add_stones(0);
    EXPECT_EQ(s.bone_shards, 30);
    EXPECT_EQ(s.total_shards_earned, 30);
    EXPECT_EQ(s.spirit_stones, 2);
    EXPECT_EQ(s.total_stones_earned, 2);
    // The credits are in memory only, and a caller that wants to keep them has to save afterwards.
    EXPECT_EQ(s.save_count(), 0u);
    // Added to the 30 already held, this would overflow a signed 64-bit sum. The balance must stop
    // at WHOLE_MAX, and stay there when more is added.
    s.add_shards(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(s.bone_shards, WHOLE_MAX) << "no overflow";
    s.add_shards(5);
    EXPECT_EQ(s.bone_shards, WHOLE_MAX);
}

TEST_F(ProfileTest, GhostIsSavedAndCleared) {
    SaveData& s = save();
    s.save_ghost({{"seed", 7}, {"distance_m", 420}});
    EXPECT_EQ(saved_file()["ghost"]["distance_m"], 420);
    // A value that is not an object does not leave the earlier ghost in place: the 420 m record is
    // gone and an empty object is stored.
    s.save_ghost(json::array({1, 2}));
    EXPECT_EQ(saved_file()["ghost"], json::object()) << "a ghost is a record or nothing";
    // Stores a ghost again, so that clear_ghost has something to remove.
    s.save_ghost({{"seed", 8}});
    s.clear_ghost();
    EXPECT_EQ(saved_file()["ghost"], json::object());
}

// ------------------------------------------------------------------ rune codes

struct CodeCase {
    // The text as a player might type it, before blanks are cut off and letters are raised to
    // upper case.
    const char* typed;
    bool ok;
    const char* reason;
    // What this row adds to the balance; 0 for a refused code, so the running total stands still.
    std::int64_t shards;
};

TEST_F(ProfileTest, RuneCodesFromThePackagedTable) {
    SaveData& s = save();
    // The rows share one profile and must keep their order, because the second and third are
    // refused only after the first has spent the code. Blanks are cut at the ends alone, so a
    // space inside a code makes it unknown.
    const CodeCase rows[] = {
        {"  mirkhaven \t", true, "", 250},
        {"MIRKHAVEN", false, "this code has already been spent", 0},
        {"MirkHaven", false, "this code has already been spent", 0},
        {"huginn", true, "", 100},
        {"NOPE", false, "the runes say nothing: unknown code", 0},
        {"", false, "the runes say nothing: unknown code", 0},
        {"../data/rune_codes.json", false, "the runes say nothing: unknown code", 0},
        {"\"); localStorage.clear(); (\"", false, "the runes say nothing: unknown code", 0},
        {"MIRK HAVEN", false, "the runes say nothing: unknown code", 0},
    };
    std::int64_t total = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        OpResult res = s.redeem_code(r.typed);
        EXPECT_EQ(res.ok, r.ok);
        EXPECT_EQ(res.reason, r.reason);
        total += r.shards;
        // Checked after refusals too: the balance is 250 after the first row, stays there for two
        // rows and is 350 from huginn on.
        EXPECT_EQ(s.bone_shards, total);
        if (r.ok) {
            EXPECT_EQ(res.payload["shards"], r.shards);
            EXPECT_FALSE(res.payload["label"].get<std::string>().empty());
        }
    }
    // Codes are remembered in their trimmed upper-case form and in the order they were spent. That
    // is why a different spelling of the same code is recognised as spent.
    EXPECT_EQ(s.redeemed_codes, (std::vector<std::string>{"MIRKHAVEN", "HUGINN"}));
    EXPECT_EQ(s.total_shards_earned, 350);
    expect_saved();
}

TEST_F(ProfileTest, RuneCodeTableFormsAndFaults) {
    const fs::path pkg = use_own_package();
    const fs::path file = pkg / "data" / "rune_codes.json";
    SaveData& s = save();

    ::testing::internal::CaptureStderr();
    // The package has no code table yet. The player gets the same answer as for a wrong code, and
    // the cause goes to the error output only.
    EXPECT_EQ(s.redeem_code("ODIN").reason, "the runes say nothing: unknown code");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("data/rune_codes.json: not found"), std::string::npos) << err;

    const std::pair<const char*, const char*> faults[] = {
        {"{\"codes\": {\"ODIN\": ", "data/rune_codes.json: not valid JSON"},
        {"[{\"codes\": {}}]", "data/rune_codes.json: not a JSON object"},
        {"{\"runes\": {\"ODIN\": {}}}", "data/rune_codes.json: has no \"codes\" object"},
        {"{\"codes\": [\"ODIN\"]}", "data/rune_codes.json: has no \"codes\" object"}};
    // The file is replaced between calls without reopening the profile, so a table that could not
    // be used must not be remembered as read.
    for (const auto& [text, says] : faults) {
        write_text(file, text);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(s.redeem_code("ODIN").reason, "the runes say nothing: unknown code") << text;
        err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(says), std::string::npos) << text << ": " << err;
        // One line break means one message: a fault is reported once for each attempt, and not
        // again by later steps of the same call.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }

    // One usable entry and three odd ones: a bare number in place of an object, a key in lower
    // case, and fields of the wrong type. They must not keep ODIN from working.
    write_text(file, R"({"codes": {"ODIN": {"shards": 40.7, "label": "All-father"}, "FREE": 3, "loki": {"shards": 9},
                             "ODD": {"shards": "many", "label": 5}}})");
    ::testing::internal::CaptureStderr();
    OpResult r = s.redeem_code(" odin ");
    err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r.ok) << "a missing or broken table is looked for again";
    // The 40.7 shards of the table are cut to 40, not rounded to 41.
    EXPECT_EQ(r.payload, (json{{"shards", 40}, {"label", "All-father"}}));
    EXPECT_NE(err.find("\"loki\" is not in upper case"), std::string::npos) << err;
    // Only the lower-case key draws a message; the odd forms of FREE and ODD are accepted
    // silently.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The entry is the bare number 3, which is not taken as an amount of shards. The code still
    // counts as known and is redeemed for nothing.
    OpResult free = s.redeem_code("free");
    ASSERT_TRUE(free.ok);
    EXPECT_EQ(free.payload, (json{{"shards", 0}, {"label", ""}}));
    // What the player types is raised to LOKI, which does not match the key "loki", so such an
    // entry cannot be redeemed in any spelling.
    EXPECT_FALSE(s.redeem_code("loki").ok) << "keys must be upper case";
    OpResult odd = s.redeem_code("odd");
    ASSERT_TRUE(odd.ok);
    EXPECT_EQ(odd.payload, (json{{"shards", 0}, {"label", ""}})) << "what is not a number or a text counts as none";

    // Once read, the table is kept: a code that leaves the file still counts this run,
    // and a spent code missing from a later table is refused as unknown first.
    write_text(file, R"({"codes": {}})");
    EXPECT_EQ(s.redeem_code("ODIN").reason, "this code has already been spent");
    reopen();
    EXPECT_EQ(save().redeem_code("ODIN").reason, "the runes say nothing: unknown code");
}

// ------------------------------------------------------------------ gain factor

TEST_F(ProfileTest, ShardGainFactorsStack) {
    const fs::path events = use_own_package() / "data" / "events.json";
    const struct {
        int resets;
        bool legendary, marks, event;
        // The product of the factors that apply. With legendary skin and marks it is 1.1 times
        // 1.05, or 1.155, and one reset makes it 1.2705. The last row comes to about 2.096, above
        // 2.0, so the cap holds for the reset factor alone and not for the whole product.
        double mult;
    } rows[] = {{0, false, false, false, 1.0}, {0, true, false, false, 1.1}, {0, false, true, false, 1.05},
                {0, true, true, false, 1.155}, {1, true, true, false, 1.2705}, {9, false, false, false, 2.0},
                {0, false, false, true, 1.5},  {2, true, true, true, 1.21 * 1.1 * 1.05 * 1.5}};
    for (const auto& r : rows) {
        // The window runs from 1 January to 31 December, so the event is active whatever date the
        // test clock shows. The file has to be written before reopen, or the calendar of the
        // previous row would be used.
        write_text(events, r.event ? R"({"events": [{"id": "all_year", "name": "All Year",
                                        "window": {"start": [1, 1], "end": [12, 31]}, "modifiers": {"shard_mult": 1.5}}]})"
                                   : R"({"events": []})");
        reopen();  // the calendar is read once per program run
        SaveData& s = save();
        s.ragnarok_resets = r.resets;
        if (r.legendary) {
            // The skin is both owned and worn here; these rows do not show what owning it without
            // wearing it would give.
            s.skins_owned.push_back("morvaths_chosen");
            s.skin = "morvaths_chosen";
        }
        if (r.marks)
            for (const MarkInfo& m : MARKS) s.marks_found.emplace_back(m.id);
        EXPECT_NEAR(s.shard_gain_mult(), r.mult, 1e-9) << r.resets << r.legendary << r.marks << r.event;
    }
}

// ------------------------------------------------------------------ exported record and settings

class RecordingWeb : public plat::WebHost {
public:
    // Keeps every script in order, so that a test can count the saves and read the last one. The
    // empty result stands for a script that failed, which the save has to live with.
    std::optional<std::string> eval(const std::string& script) override {
        scripts.push_back(script);
        return std::nullopt;  // a page error: ignored
    }
    bool set_callback(const std::string&, std::function<void(const std::string&)>) override { return false; }
    std::vector<std::string> scripts;
};

TEST_F(ProfileTest, ExportedRecord) {
    SaveData& s = save();
    s.runs_completed = 3;
    s.best_distance_m = 640;
    s.total_shards_earned = 900;
    // The record carries lifetime totals and not balances, so the shards and stones set here are
    // the totals earned.
    s.total_stones_earned = 4;
    s.upgrades["leap"] = 2;
    s.skin = "default";
    s.daily_streak = 6;
    s.achievements["first_run"] = "2026-01-01";
    // Added after first_run but listed before it in the record, where deeds appear as bare ids in
    // alphabetical order, without their dates.
    s.achievements["dist_100"] = "2026-01-01";
    s.marks_found = {"th1", "dd1", "dd2"};
    s.mark_fragments = 3;
    s.viking_name = "Thyra";
    s.player_title = "oath_keeper";
    // The record holds whole seconds, cut and not rounded: 125.9 becomes 125.
    s.active_play_seconds = 125.9;
    s.total_distance_m = 1300;
    const json j = json::parse(s.build_ecosystem_json());
    // The whole object is compared, so an added key fails the test just as a missing one does.
    // Tracks and zones without progress must still be listed with 0.
    const json expected = {{"game", "mirkhaven"},
                           {"runs_completed", 3},
                           {"best_distance", 640},
                           {"total_bone_shards", 900},
                           {"total_spirit_stones", 4},
                           {"upgrades", {{"speed", 0}, {"leap", 2}, {"charm", 0}, {"greed", 0}}},
                           {"wards", {{"iron_nails", 0}, {"salt_lines", 0}, {"rowan_charms", 0}, {"seidr_lantern", 0}}},
                           {"raven", {{"scout", 0}, {"fetch", 0}, {"warn", 0}}},
                           {"skin", "default"},
                           {"daily_streak", 6},
                           {"achievements", {"dist_100", "first_run"}},
                           {"mark_fragments", 3},
                           {"marks_by_zone", {{"threshold", 1}, {"deep_dark", 2}, {"morvaths_door", 0}}},
                           {"marks_complete", false},
                           {"viking_name", "Thyra"},
                           {"player_title", "oath_keeper"},
                           {"display_name", "Thyra, Oath-Keeper"},
                           {"active_play_seconds", 125},
                           {"total_distance_m", 1300}};
    EXPECT_EQ(j, expected);
}

TEST_F(ProfileTest, EverySaveMirrorsTheRecordIntoThePage) {
    RecordingWeb web;
    SaveData s(files(), clock, &web);
    // The name gathers characters that could end a script literal early: a quote, a backslash, a
    // closing script tag, a line break and U+2028, which older JavaScript treats as a line end
    // inside a string.
    s.viking_name = "Ra\"gn'ar\\ </script>\n\xE2\x80\xA8";
    // Enough shards for the first tier of speed, so that the purchase goes through and the save
    // really happens.
    s.bone_shards = 200;
    s.purchase_upgrade("speed");  // saves twice: the purchase and its deed
    // One script for each save, no more and no fewer.
    ASSERT_EQ(web.scripts.size(), s.save_count());
    const std::string& script = web.scripts.back();
    const std::string head = "(function(){try{window.localStorage.setItem(\"skelkin\",";
    const std::string tail = ");}catch(e){}return \"\";})()";
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the script begins with head.
    ASSERT_EQ(script.rfind(head, 0), 0u) << script;
    // Must hold before the lengths are subtracted: they are unsigned, and a script that is too
    // short would wrap to a huge count.
    ASSERT_GT(script.size(), head.size() + tail.size());
    const std::string literal = script.substr(head.size(), script.size() - head.size() - tail.size());
    EXPECT_EQ(script.substr(head.size() + literal.size()), tail);
    // The record is JSON text wrapped in a string literal. Parsing the literal once undoes the
    // escapes and must give back that text, character for character.
    EXPECT_EQ(json::parse(literal).get<std::string>(), s.build_ecosystem_json()) << "the literal yields the record exactly";
    // The tag is part of the name and so of the record, which means that it has to be escaped
    // within the literal. Left raw, it would close a script element holding this text.
    EXPECT_EQ(script.find("</script>"), std::string::npos);
    EXPECT_EQ(script.find('\n'), std::string::npos);

    SaveData desktop(files(), clock);  // no page: nothing to mirror, nothing fails
    EXPECT_TRUE(desktop.save_game());
}

TEST_F(ProfileTest, AmbientFloorFollowsBrightness) {
    // Brightness from 0.55 to 1.2 maps in a straight line to a floor from 0.62 to 1.15. At 1.0
    // that is 0.45 of the 0.65 span, times 0.53. The values 0.0 and 3.0 lie outside and are held
    // at the ends.
    const std::pair<double, double> rows[] = {{0.55, 0.62}, {1.2, 1.15}, {1.0, 0.62 + 0.45 / 0.65 * 0.53},
                                              {0.0, 0.62}, {3.0, 1.15}};
    for (const auto& [b, floor] : rows) {
        save().brightness = b;
        EXPECT_NEAR(save().ambient_floor(), floor, 1e-12) << b;
    }
    save().brightness = 1.0;
    // The same point as a plain number, so that the check does not rest on the formula in the
    // table alone.
    EXPECT_NEAR(save().ambient_floor(), 0.9869, 1e-4);
}

class CapDisplay : public plat::Display {
public:
    plat::Vec2 visible_size() const override { return {960, 540}; }
    void set_frame_cap(int fps) override { cap = fps; }
    int frame_cap() const override { return cap; }
    // Starts at 0, a value that neither setting produces, so a 60 or 30 in the test proves that
    // the cap was really set.
    int cap = 0;
};

TEST_F(ProfileTest, FrameCapFromTheSetting) {
    CapDisplay display;
    // With the setting untouched the cap is 60, so the default is a limit too and not an uncapped
    // display.
    save().apply_frame_cap(display);
    EXPECT_EQ(display.cap, 60);
    save().frame_cap_30 = true;
    save().apply_frame_cap(display);
    EXPECT_EQ(display.cap, 30);
}

}  // namespace
}  // namespace mirk::test
