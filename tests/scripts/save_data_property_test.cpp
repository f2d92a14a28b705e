// Random sequences of profile operations keep the profile sound and the file loadable.
#include "tests/scripts/profile_checks.hpp"
#include "tests/scripts/save_data_fixture.hpp"

namespace mirk::test {
namespace {

// Drives one profile per seed through 300 random operations and checks it after each step. The id
// lists mix real, foreign and meaningless ids, the random helpers draw the arguments, and
// profile_problems reports broken rules. Once a save file exists, each step also loads it into a
// second SaveData and compares the two as JSON text, so both the state in memory and what reached
// the disk are tested. Eight seeds run in turn, each from an emptied user folder.
template <class Table>
std::vector<std::string> ids_of(const Table& table) {
    std::vector<std::string> out;
    for (const auto& row : table) out.emplace_back(row.id);
    return out;
}

/// Ids worth throwing at the operations: every table id plus some that name nothing.
std::vector<std::string> some_ids() {
    // "DEFAULT" and " huginn " differ from the ids "default" and "huginn" only by case and by
    // outer spaces; the empty string stands in for a missing id.
    std::vector<std::string> ids = {"", "nope", "DEFAULT", "wight_shroud", "moon_bitten", "omen_eye", "frost_jarl",
                                    "MIRKHAVEN", " huginn ", "cairnel", "bogus"};
    auto add = [&](const auto& table) {
        for (const auto& row : table) ids.emplace_back(row.id);
    };
    add(UPGRADE_INFO), add(WARD_INFO), add(RAVEN_INFO), add(SKINS), add(SEASONAL_SKINS), add(RAVEN_SKINS);
    add(ACHIEVEMENTS), add(TITLES), add(CODEX_ENTRIES), add(MARKS), add(MARK_ZONES);
    return ids;
}

// ASSERT_TRUE leaves only this helper, not the test, so a caller that must stop has to ask
// HasFatalFailure() afterwards. The message is built only when the assertion fails, so front() is
// not reached with an empty list.
void expect_sound(const SaveData& s, const std::string& where) {
    const std::vector<std::string> problems = profile_problems(s);
    ASSERT_TRUE(problems.empty()) << where << ": " << problems.front();
}

TEST_F(ProfileTest, RandomOperationsKeepTheProfileSound) {
    const std::vector<std::string> ids = some_ids();
    const std::vector<std::string> upgrade_ids = ids_of(UPGRADE_INFO), ward_ids = ids_of(WARD_INFO),
                                   raven_ids = ids_of(RAVEN_INFO), raven_skin_ids = ids_of(RAVEN_SKINS),
                                   mark_ids = ids_of(MARKS), title_ids = ids_of(TITLES);
    std::vector<std::string> skin_ids = ids_of(SKINS);
    for (const char* id : {"hunt_moon", "yule_tide", "wight_shroud", "bone_crown", "moon_bitten", "omen_eye", "frost_jarl"})
        skin_ids.emplace_back(id);
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        auto roll = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // Mostly an id of the operation's own table, sometimes any id at all.
        auto pick_in = [&](const std::vector<std::string>& family) {
            // One draw in four takes the mixed list, which also holds the family's own ids.
            // Neither list may be empty, since size() - 1 would then wrap to the largest
            // std::size_t.
            const auto& from = roll(0, 3) == 0 ? ids : family;
            return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
        };
        auto pick = [&] { return pick_in(ids); };
        // The folder is emptied and the objects dropped before save() runs again, so the new seed
        // finds no file to load. The reference s has to be taken after reopen(), which destroys
        // the old profile.
        fs::remove_all(user_);
        reopen();
        clock.set_local(2026, roll(1, 12), roll(1, 28), roll(0, 23));
        SaveData& s = save();
        s.debug_halloween = seed % 2 == 0;

        for (int step = 0; step < 300; ++step) {
            // The upper bound must match the last case label; a new case 25 would not be drawn
            // until this becomes 25.
            const int op = roll(0, 24);
            switch (op) {
            case 0: s.purchase_upgrade(pick_in(upgrade_ids)); break;
            case 1: s.purchase_ward(pick_in(ward_ids)); break;
            case 2: s.purchase_raven(pick_in(raven_ids)); break;
            case 3: s.purchase_skin(pick_in(skin_ids)); break;
            case 4: s.purchase_raven_skin(pick_in(raven_skin_ids)); break;
            case 5: s.purchase_event_skin(pick_in(skin_ids)); break;
            case 6: s.equip_skin(pick_in(skin_ids)); break;
            case 7: s.equip_raven_skin(pick_in(raven_skin_ids)); break;
            case 8: s.claim_daily(); break;
            case 9: s.apply_mercy(); break;
            case 10: s.use_mercy_stone(); break;
            case 11: s.claim_cache(); break;
            case 12: s.claim_winback(); break;
            case 13: s.record_run(roll(0, 6000), roll(0, 800), roll(0, 1)); break;
            case 14: s.record_daily_best(s._today(), roll(0, 3000)); break;
            case 15: s.find_mark(pick_in(mark_ids)); break;
            case 16: s.award_achievement(pick()); break;
            case 17: s.check_codex(roll(0, 12000)); break;
            case 18: s.redeem_code(pick()); break;
            // The extra roll makes this about one step in a hundred (1/25 times 1/4), roughly
            // three per seed, leaving other operations time to build up a profile.
            case 19: if (roll(0, 3) == 0) s.do_ragnarok(); break;
            case 20: s.set_title(pick_in(title_ids)); break;
            case 21: s.debug_set_last_claim(clock.unix_time() - roll(-2, 6) * 86400); break;
            case 22: s.add_shards(roll(0, 5000)), s.add_stones(roll(0, 3)), s.save_game(); break;
            // Moves the clock by anything from two days back to one second short of five days
            // ahead.
            case 23: clock.advance(double(roll(-2, 4)) * 86400.0 + roll(0, 86399)); break;  // also backwards
            case 24: s.active_play_seconds += roll(0, 4000), s.save_game(), s.check_milestones(); break;
            }
            expect_sound(s, "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " + std::to_string(op));
            if (HasFatalFailure()) return;
            // Every operation that changes the profile has saved it before returning.
            if (fs::exists(user_file())) {
                auto back = reload();
                nlohmann::ordered_json mine = s.to_save_json();
                // If a lent skin is worn but not owned, memory still names it while the reloaded
                // profile wears "default", so the expected JSON is adjusted before the comparison.
                if (!detail::contains(s.skins_owned, s.skin)) mine["skin"] = "default";  // a loan is not kept
                ASSERT_EQ(back->to_save_json().dump(), mine.dump()) << "seed " << seed << " step " << step;
                expect_sound(*back, "reloaded");
            }
        }
    }
}

}  // namespace
}  // namespace mirk::test
