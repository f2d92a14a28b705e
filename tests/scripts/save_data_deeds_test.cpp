// Deeds, titles, names, the codex and the hidden marks.
#include "tests/scripts/save_data_fixture.hpp"

namespace mirk::test {
namespace {

// Assigning this whole list to marks_found stands for having found every mark. The he_who_sees
// title is expected as soon as that is done, so the list has to hold each id that the game's own
// mark table holds.
const std::vector<std::string> MARK_IDS{"th1", "th2", "th3", "dd1", "dd2", "dd3", "dd4", "dr1", "dr2", "dr3", "dr4"};

// The expected values are written out here and not read from the game's table, so a changed name,
// text or reward there fails the test instead of passing unnoticed.
struct Deed {
    const char* id;
    const char* name;
    const char* desc;
    std::int64_t shards, stones;
};

// The thirty deeds in their display order, with their names, texts and rewards.
// clang-format off
const Deed DEEDS[] = {
    {"first_run", "First Flight", "Complete your first run.", 25, 0},
    {"first_upgrade", "Hoard-Begun", "Buy your first upgrade.", 25, 0},
    {"first_ward", "Warded", "A warding tool saves you in the mound.", 30, 0},
    {"first_hird", "Oathsworn", "Join or create a Hird.", 30, 0},
    {"first_gift", "Generous Dead", "Send your first gift.", 30, 0},
    {"dist_100", "Wayfarer", "Travel 100m in total.", 20, 0},
    {"dist_1000", "Wanderer", "Travel 1,000m in total.", 50, 0},
    {"dist_10000", "Far-Wanderer", "Travel 10,000m in total.", 150, 1},
    {"shards_100", "Hoarder", "Gather 100 Bone Shards in total.", 20, 0},
    {"shards_1000", "Gatherer", "Gather 1,000 Bone Shards in total.", 60, 0},
    {"shards_10000", "Hoard-Lord", "Gather 10,000 Bone Shards in total.", 200, 1},
    {"survive_60", "Cairnel-Born", "Survive 60 seconds in one run.", 50, 0},
    {"distance_1000", "Far-Runner", "Travel 1000m in one run.", 100, 0},
    {"perfect_run", "Unbroken", "Finish a 200m+ run with no stumbles.", 120, 0},
    {"no_wards", "Bare-Handed", "Finish a 300m+ run with no ward triggered.", 120, 0},
    {"maxspeed_60", "Storm-Runner", "Survive 60 seconds at max speed.", 150, 1},
    {"revive_used", "Death-Cheater", "Cheat death with a revive.", 40, 0},
    {"gifts_10", "Gift-Giver", "Send 10 gifts.", 80, 0},
    {"hird_goal", "Hoard-Full", "Your Hird completes a weekly goal.", 100, 1},
    {"hird_top10", "Renowned", "Reach a top-10 Hird rank.", 60, 0},
    {"skins_5", "Well-Clad", "Own 5 runner skins.", 80, 0},
    {"stat_master", "Master of the Craft", "Fully upgrade one stat or ward tree.", 150, 1},
    {"raven_master", "Raven-Father", "Max out all raven skills.", 150, 1},
    {"play_15m", "Mound-Walker", "15 minutes of active play.", 60, 0},
    {"play_1h", "Cairnel-Dweller", "1 hour of active play.", 150, 0},
    {"play_5h", "Morvath's Equal", "5 hours of active play.", 400, 1},
    {"streak_7", "Oath-Keeper", "Reach day 7 of the login streak.", 150, 1},
    {"ghost_race", "Shadow-Racer", "Race a ghost run.", 30, 0},
    {"blood_moon_win", "Blood-Moon Hunter", "Survive a Blood Moon Hunt.", 300, 1},
    {"ragnarok", "Ragnarok", "Burn it all down and begin again.", 200, 0},
};
// clang-format on

TEST_F(ProfileTest, EveryDeedPaysOnceWithItsSave) {
    // One profile serves the whole loop, so the balances run up from row to row and the order of
    // the rows matters to the sums.
    SaveData& s = save();
    // This has to stop the test on a mismatch, because the loop uses the row number as an index
    // into ACHIEVEMENT_ORDER.
    ASSERT_EQ(ACHIEVEMENT_ORDER.size(), std::size(DEEDS));
    std::int64_t shards = 0, stones = 0;
    for (std::size_t i = 0; i < std::size(DEEDS); ++i) {
        const Deed& deed = DEEDS[i];
        SCOPED_TRACE(deed.id);
        EXPECT_EQ(ACHIEVEMENT_ORDER[i], deed.id) << "display order";
        const DeedInfo* info = detail::find_id(ACHIEVEMENTS, deed.id);
        // A missing deed must end the test here, since the next line reads through the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->desc, deed.desc);

        // Taken before the award, so that a difference of exactly one shows that the award saves
        // by itself and puts the reward and the date into a single write.
        const std::uint64_t saves = s.save_count();
        DeedRecord r = s.award_achievement(deed.id);
        EXPECT_EQ(r.id, deed.id);
        EXPECT_EQ(r.name, deed.name);
        EXPECT_EQ(r.shards, deed.shards);
        EXPECT_EQ(r.stones, deed.stones);
        // Running sums: 25 after first_run, 50 after first_upgrade, 80 after first_ward. Nothing
        // is spent in this test, so the balance and the lifetime total must both equal the sum.
        shards += deed.shards;
        stones += deed.stones;
        EXPECT_EQ(s.bone_shards, shards);
        EXPECT_EQ(s.total_shards_earned, shards);
        EXPECT_EQ(s.spirit_stones, stones);
        EXPECT_EQ(s.total_stones_earned, stones);
        EXPECT_EQ(s.save_count(), saves + 1);
        // Read back from the file and not from the object, which proves that the date of the deed
        // reached the disk under its id.
        EXPECT_EQ(saved_file()["achievements"][deed.id], "2026-01-01");

        // A second award returns an empty record, and that is how a caller can tell that there is
        // nothing to announce.
        EXPECT_TRUE(s.award_achievement(deed.id).empty());
        EXPECT_EQ(s.bone_shards, shards);
        EXPECT_EQ(s.save_count(), saves + 1) << "a repeat award writes nothing";
    }
    // Together with the per-row checks this shows that no award brought a further deed along with
    // it, such as a total crossing a milestone on the way.
    EXPECT_EQ(s.achievements.size(), std::size(DEEDS));
    for (const auto& [id, date] : s.achievements) EXPECT_EQ(date, "2026-01-01") << id;
}

TEST_F(ProfileTest, AnUnknownDeedWritesNothing) {
    EXPECT_TRUE(save().award_achievement("fly_to_the_moon").empty());
    EXPECT_TRUE(save().award_achievement("").empty());
    EXPECT_EQ(save().bone_shards, 0);
    // Nothing has been saved in this test before, so the file would exist only if one of the
    // refused awards had written it.
    EXPECT_FALSE(fs::exists(user_file()));
}

TEST_F(ProfileTest, TitlesAreEarnedByTheirRules) {
    SaveData& s = save();
    EXPECT_TRUE(s.titles_earned().empty());
    // A known title that is not yet earned is refused in the same way as an id that does not
    // exist, and neither refusal creates the file.
    EXPECT_FALSE(s.set_title("ragnarok_born")) << "no reset yet";
    EXPECT_FALSE(s.set_title("no_such_title"));
    EXPECT_FALSE(fs::exists(user_file()));

    // Each step sets just the field its title depends on, without going through award_achievement
    // or find_mark. That shows titles are worked out from the present state of the profile when
    // asked for, so there is no separate list of earned titles to keep up to date.
    const struct {
        std::function<void(SaveData&)> earn;
        const char* title;
    } steps[] = {
        {[](SaveData& p) { p.ragnarok_resets = 1; }, "ragnarok_born"},
        {[](SaveData& p) { p.achievements["streak_7"] = "2026-01-01"; }, "oath_keeper"},
        {[](SaveData& p) { p.skins_owned.push_back("morvaths_chosen"); }, "morvaths_chosen_t"},
        {[](SaveData& p) { p.achievements["perfect_run"] = "2026-01-01"; }, "bane_of_cairnel"},
        {[](SaveData& p) { p.achievements["blood_moon_win"] = "2026-01-01"; }, "blood_moon_hunter"},
        {[](SaveData& p) { p.marks_found = MARK_IDS; }, "he_who_sees"},
    };
    std::vector<std::string> earned;
    // The steps add up on one profile: after the third, three titles must be held at once, so
    // earning one must not take another away.
    for (const auto& step : steps) {
        step.earn(s);
        earned.push_back(step.title);
        auto got = s.titles_earned();
        // The steps do not follow the table order, so the size and the membership of each title
        // are compared here. The order is checked once, after the loop.
        EXPECT_EQ(got.size(), earned.size());
        for (const auto& t : earned) EXPECT_NE(std::find(got.begin(), got.end(), t), got.end()) << t;
        EXPECT_TRUE(s.set_title(step.title));
        EXPECT_EQ(saved_file()["player_title"], step.title);
    }
    EXPECT_EQ(s.titles_earned(), (std::vector<std::string>{"he_who_sees", "bane_of_cairnel", "blood_moon_hunter",
                                                            "oath_keeper", "morvaths_chosen_t", "ragnarok_born"}))
        << "in table order";
    // An empty id takes the worn title off. It is accepted although it is not among the earned
    // titles, and it is saved like any other choice.
    EXPECT_TRUE(s.set_title(""));
    EXPECT_EQ(saved_file()["player_title"], "");
}

TEST_F(ProfileTest, DisplayName) {
    SaveData& s = save();
    const struct {
        const char* name;
        const char* title;
        const char* shown;
    } rows[] = {{"", "", "Nameless Runner"},
                {"Astrid Grave-Wary", "", "Astrid Grave-Wary"},
                {"Astrid Grave-Wary", "oath_keeper", "Astrid Grave-Wary, Oath-Keeper"},
                {"", "he_who_sees", "Nameless Runner, He Who Sees"},
                {"Leif", "bane_of_cairnel", "Leif, Bane of the Cairnel"},
                {"Leif", "blood_moon_hunter", "Leif, Blood-Moon Hunter"},
                {"Leif", "morvaths_chosen_t", "Leif, Chosen of the Morvath"},
                {"Leif", "ragnarok_born", "Leif, Ragnarok-Born"},
                {"Leif", "no_such_title", "Leif"}};
    // The fields are set directly, past the check in set_title. So display_name shows a known
    // title whether or not it is earned, and drops an unknown one together with its comma.
    for (const auto& r : rows) {
        s.viking_name = r.name;
        s.player_title = r.title;
        EXPECT_EQ(s.display_name(), r.shown);
    }
}

TEST_F(ProfileTest, GeneratedNamesAreAGivenNameAndAnEpithet) {
    SaveData& s = save();
    std::set<std::string> firsts, epithets;
    // The count must be high enough for every given name and every epithet to turn up at least
    // once, as the size checks below demand. Longer lists may need more draws.
    for (int i = 0; i < 400; ++i) {
        const std::string name = s.generate_viking_name();
        // The split is at the first space, so a given name must be a single word, while all that
        // follows counts as the epithet.
        const auto space = name.find(' ');
        // Without this stop a name with no space would go on: npos + 1 wraps to 0, and the epithet
        // would be the whole name.
        ASSERT_NE(space, std::string::npos) << name;
        const std::string first = name.substr(0, space), epithet = name.substr(space + 1);
        EXPECT_NE(std::find(NAME_FIRST.begin(), NAME_FIRST.end(), first), NAME_FIRST.end()) << name;
        EXPECT_NE(std::find(NAME_EPITHET.begin(), NAME_EPITHET.end(), epithet), NAME_EPITHET.end()) << name;
        firsts.insert(first);
        epithets.insert(epithet);
    }
    // The loop has already checked that each part comes from its list, so equal sizes mean that no
    // entry was left undrawn.
    EXPECT_EQ(firsts.size(), NAME_FIRST.size());
    EXPECT_EQ(epithets.size(), NAME_EPITHET.size());
    EXPECT_EQ(s.viking_name, "") << "drawing a name changes nothing";
    EXPECT_FALSE(fs::exists(user_file()));
    // The epithets themselves follow a rule: a hyphen, with a capital letter at the start and
    // another right after the hyphen, as in Grave-Wary.
    for (std::string_view e : NAME_EPITHET) {
        const auto dash = e.find('-');
        ASSERT_NE(dash, std::string_view::npos) << e;
        // The casts are needed because std::isupper is undefined for a negative char.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(e[0])) && std::isupper(static_cast<unsigned char>(e[dash + 1]))) << e;
    }
}

TEST_F(ProfileTest, CodexUnlocksByTheDistanceOfOneRun) {
    SaveData& s = save();
    const struct {
        std::int64_t run_m;
        std::vector<std::string> unlocked;
    } runs[] = {{499, {}},
                {2600, {"sutton_hoo", "oseberg", "borre"}},
                {600, {}},
                {5000, {"bell_witch"}},
                {99999, {"borley", "sallie_house"}}};
    // All five runs share one profile. The 2600 m run opens the entries at 500, 1000 and 2500 m
    // together, and the 600 m run after it finds nothing new. After the 5000 m run the total is
    // 8699 m, past the 7500 m of borley, yet only bell_witch opens, because the length of the
    // single run decides.
    for (const auto& run : runs) {
        std::vector<std::string> ids;
        for (const CodexEntry& e : s.check_codex(run.run_m)) ids.emplace_back(e.id);
        EXPECT_EQ(ids, run.unlocked) << run.run_m;
    }
    EXPECT_EQ(saved_file()["codex_unlocked"].size(), 6u);
    EXPECT_FALSE(detail::contains(s.codex_unlocked, "blood_moon_hunt")) << "only a won hunt unlocks it";

    // Each entry at its own distance, not a metre short of it.
    s.codex_unlocked.clear();
    // The rows must stay in rising order, since an opened entry is not reported again: 999 m gives
    // nothing only because 500 m has already taken sutton_hoo.
    const struct {
        std::int64_t run_m;
        const char* unlocked;  // "" for none
    } edges[] = {{499, ""},  {500, "sutton_hoo"}, {999, ""},  {1000, "oseberg"}, {2499, ""},  {2500, "borre"},
                 {4999, ""}, {5000, "bell_witch"}, {7499, ""}, {7500, "borley"}, {9999, ""}, {10000, "sallie_house"}};
    for (const auto& e : edges) {
        std::vector<std::string> ids;
        for (const CodexEntry& c : s.check_codex(e.run_m)) ids.emplace_back(c.id);
        // The first character tells an empty text from an id, so that "" becomes an empty list and
        // not a list holding one empty id.
        EXPECT_EQ(ids, *e.unlocked ? std::vector<std::string>{e.unlocked} : std::vector<std::string>{}) << e.run_m;
    }
    // True means newly unlocked. A repeat and an unknown id both give false, so the result alone
    // does not tell these two apart.
    EXPECT_TRUE(s.unlock_codex("blood_moon_hunt"));
    EXPECT_FALSE(s.unlock_codex("blood_moon_hunt"));
    EXPECT_FALSE(s.unlock_codex("atlantis"));
    EXPECT_EQ(saved_file()["codex_unlocked"].back(), "blood_moon_hunt");
    const std::pair<const char*, const char*> names[] = {
        {"sutton_hoo", "Sutton Hoo"},         {"oseberg", "The Oseberg Ship"}, {"borre", "The Mounds of Borre"},
        {"bell_witch", "The Bell Witch"},     {"borley", "Borley Rectory"},    {"sallie_house", "The Sallie House"},
        {"blood_moon_hunt", "The Blood Moon Hunt"}};
    for (const auto& [id, name] : names) {
        ASSERT_NE(s.codex_entry(id), nullptr) << id;
        EXPECT_EQ(s.codex_entry(id)->name, name);
    }
    EXPECT_EQ(s.codex_entry("atlantis"), nullptr);
}

TEST_F(ProfileTest, FindingEveryMarkPaysZonesAndTheLegend) {
    SaveData& s = save();
    // Each mark in table order, and what finding it completes: the zone's name and stones.
    const struct {
        const char* id;
        // Empty as long as the zone still lacks a mark; only the find that completes the zone
        // carries its name.
        const char* zone_done;
        std::int64_t stones;
    } finds[] = {{"th1", "", 0},  {"th2", "", 0}, {"th3", "The Threshold", 1},    {"dd1", "", 0},
                 {"dd2", "", 0},  {"dd3", "", 0}, {"dd4", "The Deep Dark", 2},    {"dr1", "", 0},
                 {"dr2", "", 0},  {"dr3", "", 0}, {"dr4", "The Morvath's Door", 3}};
    std::set<std::string> whispers;
    std::int64_t bonus = 0, stones = 0;
    for (const auto& m : finds) {
        SCOPED_TRACE(m.id);
        const MarkFind f = s.find_mark(m.id);
        EXPECT_TRUE(f.is_new);
        // The 25 shards are reported with each new mark but not credited here, whereas stones go
        // straight to the balance. A caller that drops this value loses the player's shards.
        EXPECT_EQ(f.shards, 25);
        whispers.insert(f.whisper);
        bonus += f.shards;
        EXPECT_EQ(f.zone_done, m.zone_done);
        EXPECT_EQ(f.stones, m.stones);
        // The tale comes with the stones: both are given by the find that completes a zone and by
        // no other.
        EXPECT_EQ(f.zone_tale.empty(), m.stones == 0);
        // Compared as a string_view, because comparing two char pointers would compare addresses
        // and not text.
        EXPECT_EQ(f.all_done, std::string_view(m.id) == "dr4");
        stones += m.stones;
        EXPECT_EQ(s.spirit_stones, stones) << "a zone's stones are paid as it completes";
        EXPECT_EQ(saved_file()["marks_found"].back(), m.id);
    }
    // A set drops repeats, so a size of eleven means that each mark has a whisper of its own.
    EXPECT_EQ(whispers.size(), 11u);
    EXPECT_EQ(bonus, 11 * 25);
    EXPECT_EQ(s.bone_shards, 0) << "the mark bonus is paid by the run, not here";
    // The three zones pay 1 + 2 + 3.
    EXPECT_EQ(s.spirit_stones, 6);
    EXPECT_EQ(s.total_stones_earned, 6);
    EXPECT_EQ(s.mark_fragments, 11);
    EXPECT_TRUE(s.all_marks_found());
    for (const char* zone : {"threshold", "deep_dark", "morvaths_door"}) EXPECT_TRUE(s.zone_complete(zone));
    EXPECT_EQ(s.marks_by_zone(), (std::map<std::string, std::int64_t>{{"deep_dark", 4}, {"morvaths_door", 4}, {"threshold", 3}}));
    EXPECT_TRUE(detail::contains(s.skins_owned, "marked_by_morvath"));
    EXPECT_EQ(s.skin, "default") << "granted, not worn";
    // The title was empty until now, so the last find also puts it on.
    EXPECT_EQ(s.player_title, "he_who_sees");
    // There are no resets on this profile, so the whole gain of five percent comes from the full
    // set of marks.
    EXPECT_NEAR(s.shard_gain_mult(), 1.05, 1e-12);

    const std::uint64_t saves = s.save_count();
    const MarkFind again = s.find_mark("th1");
    // A mark found before and an id that does not exist look alike to the caller: is_new is false
    // and nothing is paid.
    EXPECT_FALSE(again.is_new);
    EXPECT_EQ(again.whisper, "");
    EXPECT_EQ(again.shards, 0);
    EXPECT_FALSE(s.find_mark("zz9").is_new);
    EXPECT_EQ(s.save_count(), saves) << "nothing new, nothing written";
    expect_saved();
}

TEST_F(ProfileTest, MarksOutOfOrderCompleteTheirZoneOnTheLastOne) {
    SaveData& s = save();
    // Set before the marks are found, to show that the last find fills in he_who_sees only where
    // no title is worn.
    s.player_title = "bane_of_cairnel";
    // Three of the four marks of one zone and one of the three of another, so no zone can be
    // complete yet.
    for (const char* id : {"dd4", "th2", "dd1", "dd3"}) {
        const MarkFind f = s.find_mark(id);
        EXPECT_TRUE(f.is_new) << id;
        EXPECT_EQ(f.zone_done, "") << id;
    }
    EXPECT_EQ(s.marks_by_zone(), (std::map<std::string, std::int64_t>{{"deep_dark", 3}, {"morvaths_door", 0}, {"threshold", 1}}));
    // dd2 is second in the table but the fourth one found here. Completion depends on none being
    // left, not on which mark comes last in the table.
    const MarkFind f = s.find_mark("dd2");
    EXPECT_EQ(f.zone_done, "The Deep Dark");
    EXPECT_EQ(f.stones, 2);
    EXPECT_EQ(s.spirit_stones, 2);
    for (const char* id : {"th1", "th3", "dr1", "dr2", "dr3", "dr4"}) s.find_mark(id);
    EXPECT_TRUE(s.all_marks_found());
    EXPECT_EQ(s.player_title, "bane_of_cairnel") << "a chosen title stays";
    // An unknown zone has no marks at all, and must not count as complete merely because none is
    // missing.
    EXPECT_FALSE(s.zone_complete("no_zone"));
    EXPECT_EQ(s.marks_in_zone("threshold").size(), 3u);
    EXPECT_TRUE(s.marks_in_zone("no_zone").empty());
}

TEST_F(ProfileTest, StrayMarkIdsInAFileDoNotCountAsFound) {
    // Eleven ids, as many as there are marks, but only th1 is a real one. A check that merely
    // compared the counts would take this for the full set and grant the 1.05 factor.
    write_text(user_file(), R"({"marks_found": ["th1", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10"]})");
    EXPECT_FALSE(save().all_marks_found());
    EXPECT_NEAR(save().shard_gain_mult(), 1.0, 1e-12);
}

}  // namespace
}  // namespace mirk::test
