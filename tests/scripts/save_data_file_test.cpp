// The profile file: round trip, load conversions, damaged files, failed writes, dates.
#include <cerrno>
#include <cstring>
#include <functional>

#include "tests/scripts/save_data_fixture.hpp"

namespace mirk::test {
namespace {

using nlohmann::json;

// The exact set of keys in a save file. A new saved field needs its key here, or the key
// comparison fails, and a value in fill_every_field(), or the round trip tries it with its default
// alone.
const std::vector<std::string> SAVE_KEYS = {
    "bone_shards", "spirit_stones", "linked_oskrel_id", "last_synced_shards", "best_distance_m",
    "best_shards_run", "daily_best", "upgrades", "wards", "raven", "raven_skin", "raven_skins_owned",
    "skins_owned", "skin", "runs_completed", "total_shards_earned", "total_stones_earned", "total_distance_m",
    "active_play_seconds", "gifts_sent_total", "gift_rowan", "gift_salt", "last_daily_claim", "daily_streak",
    "mercy_used", "colorblind", "frame_cap_30", "haptics", "muted", "brightness", "ragnarok_resets",
    "redeemed_codes", "codex_unlocked", "marks_found", "mark_fragments", "viking_name", "player_title",
    "last_cache_claim", "trial_skin", "trial_expiry", "last_winback", "achievements", "board_distance",
    "board_shards", "ghost", "tutorial_seen", "fx_high", "hall_address", "version"};

/// Every field away from its default.
void fill_every_field(SaveData& s) {
    // The values must be ones that loading leaves alone, or the round trip would differ: tiers
    // within their limits (greed at 5, fetch at 3), brightness between 0.55 and 1.2, a streak of
    // at most 29, equipped skins that are also owned, and boards sorted best first.
    s.bone_shards = 1234;
    s.spirit_stones = 7;
    s.linked_oskrel_id = "osk-42";
    s.hall_address = "https://hall.example/";
    s.last_synced_shards = 900;
    s.best_distance_m = 5120;
    s.best_shards_run = 333;
    s.daily_best = {{"2026-01-01", 410}, {"2026-01-02", 95}};
    s.upgrades["speed"] = 3;
    s.upgrades["greed"] = 5;
    s.wards["salt_lines"] = 2;
    s.wards["seidr_lantern"] = 4;
    s.raven["fetch"] = 3;
    s.raven_skins_owned = {"huginn", "muninn"};
    s.raven_skin = "muninn";
    s.skins_owned = {"default", "sea_wolf", "oath_mark"};
    s.skin = "sea_wolf";
    s.runs_completed = 88;
    s.total_shards_earned = 22222;
    s.total_stones_earned = 19;
    s.total_distance_m = 40404;
    s.active_play_seconds = 3725.25;
    s.gifts_sent_total = 4;
    s.gift_rowan = 2;
    s.gift_salt = 1;
    s.last_daily_claim = "2025-12-31";
    s.daily_streak = 12;
    s.mercy_used = true;
    s.colorblind = true;
    s.frame_cap_30 = true;
    // On by default, like fx_high, so false is the value that proves it was stored.
    s.haptics = false;
    s.muted = true;
    s.brightness = 0.8;
    s.ragnarok_resets = 2;
    s.redeemed_codes = {"HUGINN"};
    s.codex_unlocked = {"sutton_hoo", "oseberg"};
    s.marks_found = {"th1", "dd2"};
    s.mark_fragments = 2;
    s.viking_name = "Sigrid Dusk-Strider";
    s.player_title = "oath_keeper";
    s.last_cache_claim = "2026-01-01";
    s.trial_skin = "storm_crow";
    s.trial_expiry = 1767300000;
    s.last_winback = "2025-12-20";
    s.achievements["streak_7"] = "2025-12-01";
    s.achievements["first_run"] = "2025-11-02";
    s.board_distance = {{5120, "2026-01-01"}, {3000, "2025-12-30"}};
    s.board_shards = {{333, "2026-01-01"}};
    s.ghost = {{"seed", 99}, {"distance_m", 5120}, {"events", json::array({1, 2, 3})}};
    s.tutorial_seen = true;
    s.fx_high = false;
}

TEST_F(ProfileTest, EveryFieldSurvivesSaveAndLoad) {
    fill_every_field(save());
    ASSERT_TRUE(save().save_game());

    json file = saved_file();
    ASSERT_TRUE(file.is_object());
    std::vector<std::string> keys;
    for (auto it = file.begin(); it != file.end(); ++it) keys.push_back(it.key());
    std::vector<std::string> expected = SAVE_KEYS;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);  // json sorts its keys
    EXPECT_EQ(file["version"], 2);
    EXPECT_EQ(read_text(user_file()).find('\n'), std::string::npos) << "compact, one line";

    auto back = reload();
    // Comparing the two dumps covers the saved fields in one go, but a field left out of
    // to_save_json() would be missing on both sides. The key list above catches that case.
    EXPECT_EQ(back->to_save_json().dump(), save().to_save_json().dump());
    EXPECT_EQ(back->achievements, (std::map<std::string, std::string>{{"first_run", "2025-11-02"}, {"streak_7", "2025-12-01"}}));
    EXPECT_EQ(back->ghost["events"], json::array({1, 2, 3}));
    EXPECT_DOUBLE_EQ(back->active_play_seconds, 3725.25);
}

TEST_F(ProfileTest, NoFileGivesTheDefaults) {
    SaveData& s = save();
    EXPECT_EQ(s.bone_shards, 0);
    EXPECT_EQ(s.spirit_stones, 0);
    for (const auto* track : {&s.upgrades, &s.wards, &s.raven})
        for (const auto& [id, tier] : *track) EXPECT_EQ(tier, 0) << id;
    // The tracks start filled with their known ids at tier 0. Loading merges into these entries,
    // and that is how an unknown id such as turbo in the load table gets dropped.
    EXPECT_EQ(s.upgrades.size(), 4u);
    EXPECT_EQ(s.wards.size(), 4u);
    EXPECT_EQ(s.raven.size(), 3u);
    EXPECT_EQ(s.skins_owned, std::vector<std::string>{"default"});
    EXPECT_EQ(s.raven_skins_owned, std::vector<std::string>{"huginn"});
    EXPECT_TRUE(s.haptics);
    EXPECT_TRUE(s.fx_high);
    EXPECT_DOUBLE_EQ(s.brightness, 1.0);
    EXPECT_FALSE(fs::exists(user_file())) << "loading writes nothing";
}

struct LoadCase {
    const char* name;
    const char* file;  // the save file's whole text
    std::function<void(const SaveData&)> check;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadConversion : public ProfileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadConversion, Loads) {
    // Must come before the first save(), which is the call that loads the file.
    write_text(user_file(), GetParam().file);
    GetParam().check(save());
}

// clang-format off
const LoadCase LOAD_CASES[] = {
    {"fraction_cut_toward_zero", R"({"bone_shards": 12.9, "upgrades": {"speed": 2.7}})",
     [](const SaveData& s) { EXPECT_EQ(s.bone_shards, 12); EXPECT_EQ(s.upgrades.at("speed"), 2); }},
    {"numeric_text_and_truth_to_whole", R"({"bone_shards": "40", "spirit_stones": true})",
     [](const SaveData& s) { EXPECT_EQ(s.bone_shards, 40); EXPECT_EQ(s.spirit_stones, 1); }},
    {"wrong_types_keep_defaults", R"({"bone_shards": {"a": 1}, "viking_name": null, "haptics": "no", "brightness": "dim",
        "daily_best": [1, 2], "ghost": "none", "achievements": 5, "redeemed_codes": {"A": 1}, "fx_high": []})",
     [](const SaveData& s) {
         // Text is not read as a truth value, so "no" leaves haptics on, and "dim" is no number,
         // so brightness stays 1.0. One bad field does not stop the others from loading.
         EXPECT_EQ(s.bone_shards, 0); EXPECT_EQ(s.viking_name, ""); EXPECT_TRUE(s.haptics);
         EXPECT_DOUBLE_EQ(s.brightness, 1.0); EXPECT_TRUE(s.daily_best.empty()); EXPECT_TRUE(s.ghost.empty());
         EXPECT_TRUE(s.achievements.empty()); EXPECT_TRUE(s.redeemed_codes.empty()); EXPECT_TRUE(s.fx_high); }},
    {"numbers_and_truths_become_text", R"({"viking_name": 5, "player_title": true})",
     [](const SaveData& s) { EXPECT_EQ(s.viking_name, "5"); EXPECT_EQ(s.player_title, "true"); }},
    {"numbers_become_truths", R"({"haptics": 0, "muted": 2, "tutorial_seen": 0.5})",
     [](const SaveData& s) { EXPECT_FALSE(s.haptics); EXPECT_TRUE(s.muted); EXPECT_TRUE(s.tutorial_seen); }},
    {"negative_and_huge_wholes_kept_in_range", R"({"bone_shards": -5, "spirit_stones": 1e300, "total_shards_earned": 18446744073709551615})",
     [](const SaveData& s) { EXPECT_EQ(s.bone_shards, 0); EXPECT_EQ(s.spirit_stones, WHOLE_MAX);
                             // 18446744073709551615 is the largest unsigned 64-bit number. Forced
                             // into a signed one it would wrap to -1 and then count as 0, so it
                             // has to be capped before the conversion.
                             EXPECT_EQ(s.total_shards_earned, WHOLE_MAX); }},
    {"brightness_clamped_high", R"({"brightness": 2.0})", [](const SaveData& s) { EXPECT_DOUBLE_EQ(s.brightness, 1.2); }},
    {"brightness_clamped_low", R"({"brightness": 0.1})", [](const SaveData& s) { EXPECT_DOUBLE_EQ(s.brightness, 0.55); }},
    {"tier_map_merge_drops_unknown_keys", R"({"upgrades": {"speed": 3, "turbo": 9}})",
     [](const SaveData& s) {
         EXPECT_EQ(s.upgrades, (std::map<std::string, std::int64_t>{{"speed", 3}, {"leap", 0}, {"charm", 0}, {"greed", 0}})); }},
    {"tier_map_not_an_object_keeps_defaults", R"({"wards": [5, 5], "raven": 3})",
     [](const SaveData& s) { EXPECT_EQ(s.ward_tier("iron_nails"), 0); EXPECT_EQ(s.raven.size(), 3u); }},
    {"tiers_and_streak_clamped", R"({"upgrades": {"speed": 9, "leap": -1}, "wards": {"salt_lines": 6}, "raven": {"warn": 4}, "daily_streak": 45})",
     [](const SaveData& s) {
         // Out-of-range values move to the nearest limit and are not reset: speed 9 becomes 5,
         // leap -1 becomes 0, warn 4 becomes 3 and a streak of 45 becomes 29.
         EXPECT_EQ(s.upgrade_tier("speed"), 5); EXPECT_EQ(s.upgrade_tier("leap"), 0); EXPECT_EQ(s.ward_tier("salt_lines"), 5);
         EXPECT_EQ(s.raven_tier("warn"), 3); EXPECT_EQ(s.daily_streak, 29); }},
    {"empty_owned_lists_fall_back", R"({"skins_owned": [], "raven_skins_owned": [7], "redeemed_codes": []})",
     [](const SaveData& s) {
         // The raven list holds a number and no text, so it ends up as empty as the skins list,
         // and both fall back to their base skin. Redeemed codes have no such fallback and may
         // stay empty.
         EXPECT_EQ(s.skins_owned, std::vector<std::string>{"default"});
         EXPECT_EQ(s.raven_skins_owned, std::vector<std::string>{"huginn"});
         EXPECT_TRUE(s.redeemed_codes.empty()); }},
    {"lists_keep_texts_once", R"({"skins_owned": ["default", "sea_wolf", 3, "sea_wolf"], "marks_found": ["th1", "th1", null]})",
     [](const SaveData& s) {
         EXPECT_EQ(s.skins_owned, (std::vector<std::string>{"default", "sea_wolf"}));
         EXPECT_EQ(s.marks_found, std::vector<std::string>{"th1"}); }},
    {"equipped_skins_not_owned_fall_back", R"({"skin": "sea_wolf", "raven_skin": "spectral", "skins_owned": ["default", "ember_paint"]})",
     [](const SaveData& s) { EXPECT_EQ(s.skin, "default"); EXPECT_EQ(s.raven_skin, "huginn"); }},
    {"owned_skin_stays_equipped", R"({"skin": "ember_paint", "skins_owned": ["default", "ember_paint"]})",
     [](const SaveData& s) { EXPECT_EQ(s.skin, "ember_paint"); }},
    {"daily_best_values_converted", R"({"daily_best": {"2026-01-01": 12.5, "2026-01-02": "bad"}})",
     [](const SaveData& s) { EXPECT_EQ(s.daily_best, (std::map<std::string, std::int64_t>{{"2026-01-01", 12}})); }},
    {"a_board_keeps_its_five_best_in_order", R"({"board_shards": [{"s": 1}, {"s": 9}, {"s": 4}, {"s": 7}, {"s": 9, "date": "b"}, {"s": 2}, {"s": 3}]})",
     [](const SaveData& s) {
         // Seven rows go in; the 2 and the 1 fall off the end. The two 9s keep their file order,
         // so the sort has to be stable.
         EXPECT_EQ(s.board_shards, (std::vector<BoardEntry>{{9, ""}, {9, "b"}, {7, ""}, {4, ""}, {3, ""}}));
     }},
    {"board_rows_that_are_not_entries_dropped", R"({"board_distance": [{"d": 300, "date": "2026-01-01"}, 5, {"s": 3}, {"d": 120.9}]})",
     [](const SaveData& s) {
         // A distance row needs the key "d", so the plain 5 and the row with "s" go. 120.9 is cut
         // to 120, and a missing date does not cost the row its place.
         EXPECT_EQ(s.board_distance, (std::vector<BoardEntry>{{300, "2026-01-01"}, {120, ""}})); }},
    {"no_version_loads_the_same", R"({"bone_shards": 77, "unknown_key": {"x": 1}})",
     [](const SaveData& s) { EXPECT_EQ(s.bone_shards, 77); }},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, LoadConversion, ::testing::ValuesIn(LOAD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Matches by prefix because a time stamp follows it. Directory order is unspecified, so callers
// use the first entry just where a single copy is expected.
std::vector<fs::path> corrupt_copies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("mirkhaven_save.json.corrupt-")) out.push_back(e.path());
    return out;
}

struct DamagedCase {
    const char* name;
    const char* text;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public ProfileTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, IsKeptAsideAndTheBackupLoads) {
    write_text(user_file(), GetParam().text);
    write_text(user_file("mirkhaven_save.json.bak"), R"({"bone_shards": 321, "version": 2})");
    // The number ends up in the name of the file set aside, so it must be set before the save()
    // below triggers the load.
    clock.set_unix(1767268800);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(save().bone_shards, 321);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("mirkhaven_save.json.corrupt-1767268800"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    auto aside = corrupt_copies(user_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read_text(aside[0]), GetParam().text) << "the damaged file is kept byte for byte";
    // Read from disk, with no save_game() call in between: loading itself restored the main file.
    EXPECT_EQ(saved_file()["bone_shards"], 321) << "the backup is put back in place";
}

TEST_P(DamagedFile, WithoutABackupGivesDefaultsAndKeepsTheFile) {
    write_text(user_file(), GetParam().text);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(save().bone_shards, 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("starting from defaults"), std::string::npos) << err;
    ASSERT_EQ(corrupt_copies(user_).size(), 1u);

    // Goes through a full write after the recovery, to show that the new profile file does not
    // replace the copy set aside.
    save().bone_shards = 5;
    ASSERT_TRUE(save().save_game());
    EXPECT_EQ(read_text(corrupt_copies(user_)[0]), GetParam().text) << "a later save leaves the kept file alone";
}

// The array and the quoted text are valid JSON but not objects, and they count as damage like the
// rest. Rows are C strings, so a zero byte inside one would cut it short.
const DamagedCase DAMAGED[] = {
    {"not_json", "{\"bone_shards\": 5"},
    {"json_array", "[1, 2, 3]"},
    {"json_text", "\"profile\""},
    {"empty", ""},
    {"binary", "\x01\x02\xff\xfe"},
};
// Both DamagedFile tests run once per row. The row name becomes part of the test name, so it must
// be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, DamagedFile, ::testing::ValuesIn(DAMAGED),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, TwoDamagedLoadsInOneSecondKeepBothFiles) {
    write_text(user_file(), "garbage one");
    ::testing::internal::CaptureStderr();
    save();
    // Drops the loaded profile so that the next save() loads again. The clock is not moved, so
    // both damaged files get the same time stamp and need some further difference in their names,
    // or the second would overwrite the first.
    reopen();
    write_text(user_file(), "garbage two");
    save();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(corrupt_copies(user_).size(), 2u);
}

TEST_F(ProfileTest, AFailedWriteKeepsTheProfileAndTheNextSaveWrites) {
    // The user folder cannot be created while a plain file stands in its place.
    fs::remove_all(user_);
    write_text(user_, "in the way");
    save().bone_shards = 640;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save().save_game());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The failed write did not undo the change in memory, which is why the next save can still
    // store it.
    EXPECT_EQ(save().bone_shards, 640);

    fs::remove(user_);
    EXPECT_TRUE(save().save_game());
    EXPECT_EQ(saved_file()["bone_shards"], 640);
}

TEST_F(ProfileTest, ChangesMadeWhileTheDiskIsFullAllReachTheNextGoodSave) {
    save().bone_shards = 1000;
    ASSERT_TRUE(save().save_game());
    const std::string before = read_text(user_file());
    // The hook returns an errno value to make a step fail and 0 to let it go ahead, so the write
    // alone fails here, as on a full disk.
    files().set_fault_hook([](plat::FileStep step, const fs::path&) { return step == plat::FileStep::Write ? ENOSPC : 0; });
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(save().purchase_upgrade("speed").ok) << "the purchase stands in the profile";
    save().record_run(120, 7, 0);
    ::testing::internal::GetCapturedStderr();
    // Neither failed save, from the purchase or from the run, touched the old file. Writing
    // straight over it would have left it cut short.
    EXPECT_EQ(read_text(user_file()), before) << "the file on disk is the last good one, whole";
    EXPECT_EQ(files().last_error(), std::strerror(ENOSPC));

    files().set_fault_hook({});
    // One save is enough for both changes, because it writes the whole profile and not a list of
    // what changed.
    ASSERT_TRUE(save().save_game());
    const nlohmann::json now = saved_file();
    EXPECT_EQ(now["upgrades"]["speed"], 1);
    EXPECT_EQ(now["best_distance_m"], 120);
    EXPECT_EQ(now["runs_completed"], 1);
}

TEST_F(ProfileTest, EachSaveKeepsThePreviousFileAsBackup) {
    save().bone_shards = 1;
    save().save_game();
    save().bone_shards = 2;
    save().save_game();
    EXPECT_EQ(json::parse(read_text(user_file("mirkhaven_save.json.bak")))["bone_shards"], 1);
    EXPECT_EQ(saved_file()["bone_shards"], 2);
}

// ------------------------------------------------------------------ dates

struct YesterdayCase {
    int y, m, d;
    const char* today;
    const char* yesterday;
};

TEST_F(ProfileTest, YesterdayIsCalendarArithmetic) {
    // The February rows cover the leap year rule: 2024 and 2000 have a 29th, 2100 has none because
    // it divides by 100 but not by 400.
    const YesterdayCase cases[] = {
        {2026, 1, 1, "2026-01-01", "2025-12-31"}, {2024, 3, 1, "2024-03-01", "2024-02-29"},
        {2025, 3, 1, "2025-03-01", "2025-02-28"}, {2026, 5, 1, "2026-05-01", "2026-04-30"},
        {2000, 3, 1, "2000-03-01", "2000-02-29"}, {2100, 3, 1, "2100-03-01", "2100-02-28"},
    };
    for (const auto& c : cases) {
        // The first and last hours of the day are where arithmetic on seconds or a UTC date would
        // slip to a neighbouring day.
        for (int hour : {0, 12, 23}) {
            clock.set_local(c.y, c.m, c.d, hour, 30);
            EXPECT_EQ(save()._today(), c.today) << hour;
            EXPECT_EQ(save()._yesterday(), c.yesterday) << c.today << " " << hour;
        }
    }
}

TEST_F(ProfileTest, YesterdayAcrossADaylightSavingChange) {
    // A POSIX time zone rule: one hour ahead of UTC, with summer time from the last Sunday in
    // March to the last Sunday in October.
    ScopedTz cet("CET-1CEST,M3.5.0,M10.5.0/3");
    // 29 March had 23 hours. Going back 24 hours from 00:30 on the 30th gives 23:30 on the 28th,
    // so subtracting 86400 seconds would skip a day.
    clock.set_local(2026, 3, 30, 0, 30);  // the night after the clocks went forward
    EXPECT_EQ(save()._yesterday(), "2026-03-29");
    clock.set_local(2026, 10, 26, 0, 30);  // the night after they went back
    EXPECT_EQ(save()._yesterday(), "2026-10-25");
}

struct ZoneCase {
    // POSIX counts the offset westward, so "<+14>-14" is 14 hours ahead of UTC and "<-10>10" is 10
    // hours behind.
    const char* tz;
    int hour;  // local hour on 2026-03-10
};

TEST_F(ProfileTest, DebugLastClaimStoresTheLocalDateEastAndWest) {
    // The hours are chosen where the UTC date differs from the local one. At +14, 05:00 on 10
    // March is 15:00 UTC on the 9th, so a UTC date for the day before would be 8 March. At -10,
    // 20:00 is already 11 March in UTC, and the error would go the other way.
    const ZoneCase zones[] = {{"<+14>-14", 5}, {"<+14>-14", 23}, {"<-10>10", 20}, {"<-10>10", 1}, {"UTC", 0}};
    for (const auto& z : zones) {
        ScopedTz tz(z.tz);
        clock.set_local(2026, 3, 10, z.hour);
        SaveData& s = save();
        // The same profile serves all the zones, so the streak and the mercy are put back before
        // each one.
        s.daily_streak = 5;
        s.mercy_used = false;
        s.debug_set_last_claim(clock.unix_time() - 86400);
        EXPECT_EQ(s.last_daily_claim, "2026-03-09") << z.tz << " " << z.hour;
        // A claim dated yesterday keeps the streak going, so a streak of 5 offers day 6.
        const StreakStatus st = s.daily_status();
        EXPECT_TRUE(st.available) << z.tz;
        EXPECT_EQ(st.day, 6) << z.tz;
        // The debug setter saves the profile itself, so the file already holds the new date.
        EXPECT_EQ(saved_file()["last_daily_claim"], "2026-03-09");
    }
}

}  // namespace
}  // namespace mirk::test
