// Deeds, titles, names, the codex and the hidden marks.
#include "tests/scripts/save_data_fixture.hpp"

namespace mirk::test {
namespace {

TEST_F(ProfileTest, EveryDeedPaysOnceWithItsSave) {
    SaveData& s = save();
    std::int64_t shards = 0, stones = 0;
    for (std::string_view id : ACHIEVEMENT_ORDER) {
        SCOPED_TRACE(std::string(id));
        const DeedInfo* info = nullptr;
        for (const auto& d : ACHIEVEMENTS)
            if (d.id == id) info = &d;
        ASSERT_NE(info, nullptr) << "the order list names only table deeds";

        const std::uint64_t saves = s.save_count();
        DeedRecord r = s.award_achievement(id);
        EXPECT_EQ(r.id, id);
        EXPECT_EQ(r.name, info->name);
        EXPECT_EQ(r.shards, info->shards);
        EXPECT_EQ(r.stones, info->stones);
        shards += info->shards;
        stones += info->stones;
        EXPECT_EQ(s.bone_shards, shards);
        EXPECT_EQ(s.total_shards_earned, shards);
        EXPECT_EQ(s.spirit_stones, stones);
        EXPECT_EQ(s.total_stones_earned, stones);
        EXPECT_EQ(s.save_count(), saves + 1);
        EXPECT_EQ(saved_file()["achievements"][std::string(id)], "2026-01-01");

        EXPECT_TRUE(s.award_achievement(id).empty());
        EXPECT_EQ(s.bone_shards, shards);
        EXPECT_EQ(s.save_count(), saves + 1) << "a repeat award writes nothing";
    }
    EXPECT_EQ(s.achievements.size(), ACHIEVEMENTS.size());
    for (const auto& [id, date] : s.achievements) EXPECT_EQ(date, "2026-01-01") << id;
}

TEST_F(ProfileTest, AnUnknownDeedWritesNothing) {
    EXPECT_TRUE(save().award_achievement("fly_to_the_moon").empty());
    EXPECT_TRUE(save().award_achievement("").empty());
    EXPECT_EQ(save().bone_shards, 0);
    EXPECT_FALSE(fs::exists(user_file()));
}

TEST_F(ProfileTest, TitlesAreEarnedByTheirRules) {
    SaveData& s = save();
    EXPECT_TRUE(s.titles_earned().empty());
    EXPECT_FALSE(s.set_title("ragnarok_born")) << "no reset yet";
    EXPECT_FALSE(s.set_title("no_such_title"));
    EXPECT_FALSE(fs::exists(user_file()));

    const struct {
        std::function<void(SaveData&)> earn;
        const char* title;
    } steps[] = {
        {[](SaveData& p) { p.ragnarok_resets = 1; }, "ragnarok_born"},
        {[](SaveData& p) { p.achievements["streak_7"] = "2026-01-01"; }, "oath_keeper"},
        {[](SaveData& p) { p.skins_owned.push_back("morvaths_chosen"); }, "morvaths_chosen_t"},
        {[](SaveData& p) { p.achievements["perfect_run"] = "2026-01-01"; }, "bane_of_cairnel"},
        {[](SaveData& p) { p.achievements["blood_moon_win"] = "2026-01-01"; }, "blood_moon_hunter"},
        {[](SaveData& p) { for (const auto& m : MARKS) p.marks_found.emplace_back(m.id); }, "he_who_sees"},
    };
    std::vector<std::string> earned;
    for (const auto& step : steps) {
        step.earn(s);
        earned.push_back(step.title);
        auto got = s.titles_earned();
        EXPECT_EQ(got.size(), earned.size());
        for (const auto& t : earned) EXPECT_NE(std::find(got.begin(), got.end(), t), got.end()) << t;
        EXPECT_TRUE(s.set_title(step.title));
        EXPECT_EQ(saved_file()["player_title"], step.title);
    }
    std::vector<std::string> table_order;
    for (const auto& t : TITLES) table_order.emplace_back(t.id);
    EXPECT_EQ(s.titles_earned(), table_order);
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
                {"Leif", "no_such_title", "Leif"}};
    for (const auto& r : rows) {
        s.viking_name = r.name;
        s.player_title = r.title;
        EXPECT_EQ(s.display_name(), r.shown);
    }
}

TEST_F(ProfileTest, GeneratedNamesAreAGivenNameAndAnEpithet) {
    SaveData& s = save();
    std::set<std::string> firsts, epithets;
    for (int i = 0; i < 400; ++i) {
        const std::string name = s.generate_viking_name();
        const auto space = name.find(' ');
        ASSERT_NE(space, std::string::npos) << name;
        const std::string first = name.substr(0, space), epithet = name.substr(space + 1);
        EXPECT_NE(std::find(NAME_FIRST.begin(), NAME_FIRST.end(), first), NAME_FIRST.end()) << name;
        EXPECT_NE(std::find(NAME_EPITHET.begin(), NAME_EPITHET.end(), epithet), NAME_EPITHET.end()) << name;
        firsts.insert(first);
        epithets.insert(epithet);
    }
    EXPECT_EQ(firsts.size(), NAME_FIRST.size());
    EXPECT_EQ(epithets.size(), NAME_EPITHET.size());
    EXPECT_EQ(s.viking_name, "") << "drawing a name changes nothing";
    EXPECT_FALSE(fs::exists(user_file()));
    for (std::string_view e : NAME_EPITHET) {
        const auto dash = e.find('-');
        ASSERT_NE(dash, std::string_view::npos) << e;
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
    for (const auto& run : runs) {
        std::vector<std::string> ids;
        for (const CodexEntry& e : s.check_codex(run.run_m)) ids.emplace_back(e.id);
        EXPECT_EQ(ids, run.unlocked) << run.run_m;
    }
    EXPECT_EQ(saved_file()["codex_unlocked"].size(), 6u);
    EXPECT_FALSE(detail::contains(s.codex_unlocked, "blood_moon_hunt")) << "only a won hunt unlocks it";
    EXPECT_TRUE(s.unlock_codex("blood_moon_hunt"));
    EXPECT_FALSE(s.unlock_codex("blood_moon_hunt"));
    EXPECT_FALSE(s.unlock_codex("atlantis"));
    EXPECT_EQ(saved_file()["codex_unlocked"].back(), "blood_moon_hunt");
    ASSERT_NE(s.codex_entry("borley"), nullptr);
    EXPECT_EQ(s.codex_entry("borley")->name, "Borley Rectory");
    EXPECT_EQ(s.codex_entry("atlantis"), nullptr);
}

TEST_F(ProfileTest, FindingEveryMarkPaysZonesAndTheLegend) {
    SaveData& s = save();
    std::set<std::string> whispers;
    std::int64_t bonus = 0;
    for (const MarkInfo& m : MARKS) {
        SCOPED_TRACE(std::string(m.id));
        const MarkFind f = s.find_mark(m.id);
        EXPECT_TRUE(f.is_new);
        EXPECT_EQ(f.shards, 25);
        whispers.insert(f.whisper);
        bonus += f.shards;
        const bool last_of_zone = m.id == "th3" || m.id == "dd4" || m.id == "dr4";
        EXPECT_EQ(!f.zone_done.empty(), last_of_zone);
        EXPECT_EQ(f.all_done, m.id == "dr4");
        if (last_of_zone) {
            EXPECT_EQ(f.zone_done, std::string(detail::find_id(MARK_ZONES, m.zone)->name));
            EXPECT_FALSE(f.zone_tale.empty());
        }
        EXPECT_EQ(saved_file()["marks_found"].back(), m.id);
    }
    EXPECT_EQ(whispers.size(), 11u);
    EXPECT_EQ(bonus, 11 * 25);
    EXPECT_EQ(s.bone_shards, 0) << "the mark bonus is paid by the run, not here";
    EXPECT_EQ(s.spirit_stones, 6);
    EXPECT_EQ(s.total_stones_earned, 6);
    EXPECT_EQ(s.mark_fragments, 11);
    EXPECT_TRUE(s.all_marks_found());
    for (const auto& z : MARK_ZONES) EXPECT_TRUE(s.zone_complete(z.id));
    EXPECT_EQ(s.marks_by_zone(), (std::map<std::string, std::int64_t>{{"deep_dark", 4}, {"morvaths_door", 4}, {"threshold", 3}}));
    EXPECT_TRUE(detail::contains(s.skins_owned, "marked_by_morvath"));
    EXPECT_EQ(s.skin, "default") << "granted, not worn";
    EXPECT_EQ(s.player_title, "he_who_sees");
    EXPECT_NEAR(s.shard_gain_mult(), 1.05, 1e-12);

    const std::uint64_t saves = s.save_count();
    const MarkFind again = s.find_mark("th1");
    EXPECT_FALSE(again.is_new);
    EXPECT_EQ(again.whisper, "");
    EXPECT_EQ(again.shards, 0);
    EXPECT_FALSE(s.find_mark("zz9").is_new);
    EXPECT_EQ(s.save_count(), saves) << "nothing new, nothing written";
    expect_saved();
}

TEST_F(ProfileTest, MarksOutOfOrderCompleteTheirZoneOnTheLastOne) {
    SaveData& s = save();
    s.player_title = "bane_of_cairnel";
    for (const char* id : {"dd4", "th2", "dd1", "dd3"}) {
        const MarkFind f = s.find_mark(id);
        EXPECT_TRUE(f.is_new) << id;
        EXPECT_EQ(f.zone_done, "") << id;
    }
    EXPECT_EQ(s.marks_by_zone(), (std::map<std::string, std::int64_t>{{"deep_dark", 3}, {"morvaths_door", 0}, {"threshold", 1}}));
    const MarkFind f = s.find_mark("dd2");
    EXPECT_EQ(f.zone_done, "The Deep Dark");
    EXPECT_EQ(f.stones, 2);
    EXPECT_EQ(s.spirit_stones, 2);
    for (const char* id : {"th1", "th3", "dr1", "dr2", "dr3", "dr4"}) s.find_mark(id);
    EXPECT_TRUE(s.all_marks_found());
    EXPECT_EQ(s.player_title, "bane_of_cairnel") << "a chosen title stays";
    EXPECT_FALSE(s.zone_complete("no_zone"));
    EXPECT_EQ(s.marks_in_zone("threshold").size(), 3u);
    EXPECT_TRUE(s.marks_in_zone("no_zone").empty());
}

TEST_F(ProfileTest, StrayMarkIdsInAFileDoNotCountAsFound) {
    write_text(user_file(), R"({"marks_found": ["th1", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10"]})");
    EXPECT_FALSE(save().all_marks_found());
    EXPECT_NEAR(save().shard_gain_mult(), 1.0, 1e-12);
}

}  // namespace
}  // namespace mirk::test
