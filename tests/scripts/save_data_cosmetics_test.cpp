// Runner and raven skins: prices, seasons, refusal order, equipping, loans.
#include "tests/scripts/save_data_fixture.hpp"

namespace mirk::test {
namespace {

// Checks the profile's skin store against tables of expected results, with a clock the tests can
// set. A purchase test puts balances and ownership into a profile, makes one purchase, and
// compares the result, the balances and what is worn; a refusal has to leave the profile's JSON as
// it was. The catalogue tests compare names, prices and kinds row by row. The season and loan
// tests move the clock to the days, or the second, at which the answer changes, and do so before
// the call, since the answer depends on the time at that moment.
constexpr const char* STREAK_TEXT = "the Morvath grants this one only: login streak";
// Compared letter by letter with the reason purchase_skin gives. STREAK_TEXT serves the raven
// table as well.
constexpr const char* MARKS_TEXT = "the marks choose who wears this: find them all";

// One purchase: the date and balances before it, then the expected reason and the balances after
// it. For a refusal, the balances after must equal those before.
struct SkinBuy {
    const char* name;
    const char* id;
    int month, day;
    std::int64_t shards, stones;
    bool owned_already;
    const char* reason;  // "" for success
    std::int64_t shards_after, stones_after;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of the struct's raw bytes.
void PrintTo(const SkinBuy& c, std::ostream* os) { *os << c.name; }

class SkinPurchase : public ProfileTest, public ::testing::WithParamInterface<SkinBuy> {};

// The rows fix the order of the checks: unknown id, already owned, gift only, season, currency. An
// owned yule_tide in January is thus "already owned", not out of season, and hunt_moon in March
// with an empty purse is refused for its season.
TEST_P(SkinPurchase, FollowsTheRefusalOrder) {
    const SkinBuy& c = GetParam();
    clock.set_local(2026, c.month, c.day, 12);
    SaveData& s = save();
    // A bought runner skin earns first_upgrade, as the last test in this file shows. Holding it
    // already keeps that deed out of this purchase.
    s.achievements["first_upgrade"] = "2025-01-01";
    s.bone_shards = c.shards;
    s.spirit_stones = c.stones;
    if (c.owned_already) s.skins_owned.push_back(c.id);
    // Taken after the setup, so it differs from the later dump only by what purchase_skin itself
    // does.
    const auto before = s.to_save_json().dump();

    OpResult r = s.purchase_skin(c.id);
    // The table has no flag for success: an empty reason stands for it.
    const bool ok = std::string_view(c.reason).empty();
    EXPECT_EQ(r.ok, ok);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(s.bone_shards, c.shards_after);
    EXPECT_EQ(s.spirit_stones, c.stones_after);
    if (ok) {
        EXPECT_EQ(s.skin, c.id) << "a bought skin is worn at once";
        // Bought means listed exactly once, so a second entry for the same id fails too.
        EXPECT_EQ(std::count(s.skins_owned.begin(), s.skins_owned.end(), c.id), 1);
        expect_saved();
    } else {
        // Comparing the whole JSON also catches changes outside the balances, such as a skin put
        // on or listed despite the refusal.
        EXPECT_EQ(s.to_save_json().dump(), before);
    }
}

// clang-format off
const SkinBuy SKIN_BUYS[] = {
    {"unknown", "pink_frills", 6, 1, 9999, 9, false, "unknown skin", 9999, 9},
    {"event_skin_is_not_a_table_skin", "wight_shroud", 10, 27, 9999, 9, false, "unknown skin", 9999, 9},
    {"starter_already_owned", "default", 6, 1, 9999, 9, false, "already owned", 9999, 9},
    {"owned_seasonal_out_of_season", "yule_tide", 1, 10, 9999, 9, true, "already owned", 9999, 9},
    {"streak_only", "morvaths_chosen", 6, 1, 9999, 9, false, STREAK_TEXT, 9999, 9},
    {"streak_only_before_currency", "mound_king", 6, 1, 0, 0, false, STREAK_TEXT, 0, 0},
    {"marks_only", "marked_by_morvath", 6, 1, 9999, 9, false, MARKS_TEXT, 9999, 9},
    {"shards_short", "blood_raven", 6, 1, 199, 5, false, "not enough bone shards", 199, 5},
    {"shards_exact", "blood_raven", 6, 1, 200, 0, false, "", 0, 0},
    {"stones_short", "einherji", 6, 1, 5000, 1, false, "not enough spirit stones", 5000, 1},
    {"stones_exact", "einherji", 6, 1, 5000, 2, false, "", 5000, 0},
    {"yule_on_dec_31", "yule_tide", 12, 31, 400, 0, false, "", 0, 0},
    {"yule_on_jan_6", "yule_tide", 1, 6, 400, 0, false, "", 0, 0},
    {"yule_on_jan_7", "yule_tide", 1, 7, 400, 0, false, "season has passed", 400, 0},
    {"yule_on_jan_10", "yule_tide", 1, 10, 400, 0, false, "season has passed", 400, 0},
    {"yule_on_nov_30", "yule_tide", 11, 30, 400, 0, false, "season has passed", 400, 0},
    {"hunt_moon_on_oct_25", "hunt_moon", 10, 25, 300, 0, false, "", 0, 0},
    {"hunt_moon_on_oct_31", "hunt_moon", 10, 31, 300, 0, false, "", 0, 0},
    {"hunt_moon_on_nov_1", "hunt_moon", 11, 1, 300, 0, false, "season has passed", 300, 0},
    {"season_before_currency", "hunt_moon", 3, 1, 0, 0, false, "season has passed", 0, 0},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Table, SkinPurchase, ::testing::ValuesIn(SKIN_BUYS),
                         [](const auto& info) { return std::string(info.param.name); });

// Expected texts and prices are written out here instead of being read from the game's own table,
// so an accidental change there shows up. The gift skins carry -1 shards, which sets them apart
// from the starter's 0.
struct CatalogueRow {
    const char* id;
    const char* name;
    const char* desc;
    std::int64_t shards, stones;
    char kind;         // 's' sold, 'k' streak only, 'm' marks only, 'y' seasonal, '-' owned from the start
    const char* cost;  // as the store shows it
};

// Every runner skin, as the store and the showcase name and price it.
// clang-format off
const CatalogueRow RUNNER_SKINS[] = {
    {"default", "Traveler Garb", "A villager's worn cloak. Visual only.", 0, 0, '-', "Free"},
    {"blood_raven", "Blood Raven War-Paint", "Crimson war-paint streaks. Visual only.", 200, 0, 's', "200 bone shards"},
    {"sea_wolf", "Sea-Wolf Cloak", "Storm-grey sea cloak. Visual only.", 350, 0, 's', "350 bone shards"},
    {"einherji", "Einherji Gold", "Gold-trimmed champion's cloak. Visual only.", 0, 2, 's', "2 spirit stones"},
    {"storm_crow", "Storm-Crow Cloak", "Black-blue night cloak. Visual only.", 250, 0, 's', "250 bone shards"},
    {"ember_paint", "Ember War-Paint", "Burnt-orange war-paint. Visual only.", 250, 0, 's', "250 bone shards"},
    {"oath_mark", "Oath-Mark War-Paint", "Ice-blue oath-marks. Day-7 streak gift, never sold. Visual only.", -1, 0, 'k', "Free"},
    {"mound_king", "Mound-King's Cloak", "Royal dusk-purple with gold trim. Day-21 streak gift, never sold. Visual only.", -1, 0, 'k', "Free"},
    {"morvaths_chosen", "Morvath's Chosen", "LEGENDARY. Day-30 streak gift, never sold. +10% Bone Shard gains while worn.", -1, 0, 'k', "Free"},
    {"marked_by_morvath", "Marked by the Morvath", "LEGENDARY. Explorer-exclusive: find every hidden mark. Never sold. Faint red bind-rune glow.", -1, 0, 'm', "Free"},
    {"hunt_moon", "Hunt-Moon War-Paint", "Pale as the harvest moon. Visual only. LIMITED: vanishes Nov 1.", 300, 0, 'y', "300 bone shards"},
    {"yule_tide", "Yule-Tide Cloak", "Deep spruce with gold trim. Visual only. LIMITED: vanishes Jan 7.", 400, 0, 'y', "400 bone shards"},
};
// The cost is "?" throughout, because skin_cost_text knows runner skins only and answers a raven
// id as it does an unknown one.
const CatalogueRow RAVEN_SKIN_ROWS[] = {
    {"huginn", "Huginn", "Thought. Odin's raven, as ever. Visual only.", 0, 0, '-', "?"},
    {"muninn", "Muninn", "Memory. The dark twin. Visual only.", 150, 0, 's', "?"},
    {"bloodwing", "Bloodwing", "Red-tipped wings. Visual only.", 300, 0, 's', "?"},
    {"spectral", "Spectral", "A ghost of a raven, ice-blue. Visual only.", 0, 1, 's', "?"},
    {"oathbound", "Oathbound", "The Morvath's own thanks. Day-14 streak gift, unobtainable any other way. Visual only.", -1, 0, 'k', "?"},
};
// clang-format on

void expect_row(const SkinInfo* s, const CatalogueRow& row) {
    SCOPED_TRACE(row.id);
    // Ends the helper on an id that was not found, before the pointer is used below; the trace
    // names the row.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, row.name);
    EXPECT_EQ(s->desc, row.desc);
    EXPECT_EQ(s->shards, row.shards);
    EXPECT_EQ(s->stones, row.stones);
    // One letter settles three flags. For 's' and '-' all three must be false, so a sold skin that
    // turns seasonal by mistake fails here.
    EXPECT_EQ(s->streak_only(), row.kind == 'k');
    EXPECT_EQ(s->marks_only(), row.kind == 'm');
    EXPECT_EQ(s->seasonal(), row.kind == 'y');
}

TEST_F(ProfileTest, TheCatalogueNamesAndPricesEverySkin) {
    for (const CatalogueRow& row : RUNNER_SKINS) {
        expect_row(save().skin_info(row.id), row);
        // Both the starter at 0 and the gift skins at -1 read "Free", so a negative price never
        // reaches the store's text.
        EXPECT_EQ(save().skin_cost_text(row.id), row.cost) << row.id;
    }
    for (const CatalogueRow& row : RAVEN_SKIN_ROWS) {
        expect_row(save().raven_skin_info(row.id), row);
        EXPECT_EQ(save().skin_cost_text(row.id), row.cost) << row.id << " is no runner skin";
    }
    // The empty id is treated like any unknown one: no entry, and "?" as the cost.
    for (const char* id : {"pink_frills", ""}) {
        EXPECT_EQ(save().skin_info(id), nullptr);
        EXPECT_EQ(save().skin_cost_text(id), "?");
    }
}

TEST_F(ProfileTest, SeasonalSkinsOnSaleFollowTheirWindows) {
    // The days lie on both sides of each edge: hunt_moon starts on October 25 and is gone on
    // November 1, while yule_tide runs from December 1 across the new year to January 6.
    const struct {
        int m, d;
        std::vector<std::string> on_sale;
    } days[] = {{10, 24, {}}, {10, 25, {"hunt_moon"}}, {10, 31, {"hunt_moon"}}, {11, 1, {}}, {11, 30, {}},
                {12, 1, {"yule_tide"}}, {1, 1, {"yule_tide"}}, {1, 6, {"yule_tide"}}, {1, 7, {}}, {2, 29, {}}};
    for (const auto& d : days) {
        // February 29 needs a leap year, so that row is set in 2028 and the others in 2026.
        clock.set_local(d.m == 2 ? 2028 : 2026, d.m, d.d, 12);
        std::vector<std::string> ids;
        for (const SkinInfo& s : save().active_seasonal_skins()) ids.emplace_back(s.id);
        // Compares the whole list, so a skin on sale outside its window fails as much as one that
        // is missing.
        EXPECT_EQ(ids, d.on_sale) << d.m << "-" << d.d;
        // Asks for each seasonal skin singly, so that the list and seasonal_active cannot drift
        // apart.
        for (const char* id : {"hunt_moon", "yule_tide"})
            EXPECT_EQ(save().seasonal_active(id), detail::contains(d.on_sale, id)) << id << " " << d.m << "-" << d.d;
        for (const char* id : {"sea_wolf", "default", "nope", ""})
            EXPECT_FALSE(save().seasonal_active(id)) << id << " has no season";
    }
}

TEST_F(ProfileTest, ALoanedSkinCanBeWornOnlyWhileTheLoanRuns) {
    SaveData& s = save();
    s.trial_skin = "sea_wolf";
    // The loan is set in the fields directly, an hour long by the test's clock, and skins_owned
    // stays without sea_wolf.
    s.trial_expiry = clock.unix_time() + 3600;
    EXPECT_TRUE(s.can_equip_skin("sea_wolf"));
    EXPECT_FALSE(s.can_equip_skin("storm_crow"));
    EXPECT_TRUE(s.equip_skin("sea_wolf"));
    EXPECT_EQ(saved_file()["skin"], "sea_wolf");
    // The file does name sea_wolf, as the line before shows; it is loading that puts the default
    // back. The profile in s is not touched by this and goes on wearing the loan.
    EXPECT_EQ(reload()->skin, "default") << "a loan is not ownership: at load it falls back";

    // Sets the clock to the expiry second itself, which no longer belongs to the loan.
    clock.set_unix(s.trial_expiry);
    EXPECT_FALSE(s.trial_active());
    const std::uint64_t saves = s.save_count();
    EXPECT_FALSE(s.equip_skin("sea_wolf"));
    // A refused change must not write the file.
    EXPECT_EQ(s.save_count(), saves);
    EXPECT_TRUE(s.equip_skin("default"));
    EXPECT_EQ(saved_file()["skin"], "default");
}

TEST_F(ProfileTest, OwnedSeasonalSkinIsWornAllYear) {
    clock.set_local(2026, 12, 24, 12);
    SaveData& s = save();
    s.bone_shards = 400;
    ASSERT_TRUE(s.purchase_skin("yule_tide").ok);
    // Buying puts the skin on at once, so it is taken off here to make the later equip_skin a real
    // change.
    s.equip_skin("default");
    // July lies far outside the sale window: the season limits buying, not wearing.
    clock.set_local(2027, 7, 1, 12);
    EXPECT_TRUE(s.equip_skin("yule_tide"));
}

// Like SkinBuy but without a date, as none of these rows depends on a season.
struct RavenBuy {
    const char* name;
    const char* id;
    std::int64_t shards, stones;
    bool owned_already;
    const char* reason;  // "" for success
    std::int64_t shards_after, stones_after;
};

// Same purpose as the PrintTo for SkinBuy, which does not accept this type.
void PrintTo(const RavenBuy& c, std::ostream* os) { *os << c.name; }

class RavenSkinPurchase : public ProfileTest, public ::testing::WithParamInterface<RavenBuy> {};

// Here the gift check comes before ownership, so an owned oathbound still gets the streak text,
// whereas an owned muninn is "already owned". A raven purchase also looks up raven ids only:
// sea_wolf is unknown to it.
TEST_P(RavenSkinPurchase, FollowsTheRefusalOrder) {
    const RavenBuy& c = GetParam();
    SaveData& s = save();
    s.bone_shards = c.shards;
    s.spirit_stones = c.stones;
    if (c.owned_already) s.raven_skins_owned.push_back(c.id);
    const auto before = s.to_save_json().dump();
    OpResult r = s.purchase_raven_skin(c.id);
    const bool ok = std::string_view(c.reason).empty();
    EXPECT_EQ(r.ok, ok);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(s.bone_shards, c.shards_after) << "the skin's price in shards";
    EXPECT_EQ(s.spirit_stones, c.stones_after) << "the skin's price in stones";
    if (ok) {
        EXPECT_EQ(s.raven_skin, c.id);
        EXPECT_EQ(std::count(s.raven_skins_owned.begin(), s.raven_skins_owned.end(), c.id), 1);
        // No deed is put in beforehand, unlike in the runner test, so an empty list proves that
        // the purchase earned none.
        EXPECT_TRUE(s.achievements.empty()) << "raven skins earn no deed";
        expect_saved();
    } else {
        EXPECT_EQ(s.to_save_json().dump(), before);
    }
}

// clang-format off
const RavenBuy RAVEN_BUYS[] = {
    {"unknown", "crow", 999, 9, false, "unknown raven skin", 999, 9},
    {"runner_skin_id", "sea_wolf", 999, 9, false, "unknown raven skin", 999, 9},
    {"streak_only", "oathbound", 999, 9, false, STREAK_TEXT, 999, 9},
    {"owned_streak_skin_gets_streak_text", "oathbound", 999, 9, true, STREAK_TEXT, 999, 9},
    {"starter_owned", "huginn", 999, 9, false, "already owned", 999, 9},
    {"bought_one_owned", "muninn", 999, 9, true, "already owned", 999, 9},
    {"shards_short", "bloodwing", 299, 9, false, "not enough bone shards", 299, 9},
    {"stones_short", "spectral", 999, 0, false, "not enough spirit stones", 999, 0},
    {"bought_for_shards", "muninn", 150, 0, false, "", 0, 0},
    {"bought_for_shards_keeps_the_rest", "bloodwing", 420, 3, false, "", 120, 3},
    {"bought_for_a_stone", "spectral", 0, 1, false, "", 0, 0},
    {"bought_for_a_stone_keeps_the_rest", "spectral", 75, 4, false, "", 75, 3},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Table, RavenSkinPurchase, ::testing::ValuesIn(RAVEN_BUYS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, RavenSkinEquipNeedsOwnership) {
    SaveData& s = save();
    EXPECT_FALSE(s.equip_raven_skin("muninn"));
    // Ownership is put in by hand, which tests equipping apart from prices and buying.
    s.raven_skins_owned.push_back("muninn");
    EXPECT_TRUE(s.equip_raven_skin("muninn"));
    EXPECT_EQ(saved_file()["raven_skin"], "muninn");
}

TEST_F(ProfileTest, TheFifthRunnerSkinEarnsWellClad) {
    SaveData& s = save();
    // More than the four purchases cost, 800 shards and 2 stones, so that none is refused for want
    // of currency.
    s.bone_shards = 5000;
    s.spirit_stones = 5;
    const char* buys[] = {"blood_raven", "sea_wolf", "storm_crow"};
    // Together with the starter these make four owned skins, one short of the deed.
    for (const char* id : buys) ASSERT_TRUE(s.purchase_skin(id).ok) << id;
    EXPECT_EQ(s.achievements.count("first_upgrade"), 1u);
    EXPECT_EQ(s.achievements.count("skins_5"), 0u) << "four skins, counting the starter";
    s.trial_skin = "ember_paint";
    s.trial_expiry = clock.unix_time() + 100;
    // Wearing ember_paint puts a fifth skin into use but not into skins_owned, and the next line
    // shows that only owned ones are counted.
    s.equip_skin("ember_paint");
    EXPECT_TRUE(s.check_collection().empty()) << "a loan does not count";
    // The fifth owned skin: the purchase itself grants the deed, without a further call to
    // check_collection.
    ASSERT_TRUE(s.purchase_skin("einherji").ok);
    EXPECT_EQ(s.achievements.count("skins_5"), 1u);
    // The deed must be in the saved file too, not just in memory.
    EXPECT_EQ(saved_file()["achievements"].count("skins_5"), 1u);
}

}  // namespace
}  // namespace mirk::test
