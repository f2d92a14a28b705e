// Upgrade, ward and raven tracks: effect values, texts, prices, purchases.
#include "tests/scripts/save_data_fixture.hpp"

namespace mirk::test {
namespace {

// Checks the upgrade, ward and raven tracks from three sides: the effect each tier gives, the
// wording and price the store shows, and what a purchase does to tiers, balances, deeds and the
// save file. The effect and text tests write tiers straight into the profile's maps, while the
// purchase tests go through the purchase calls and compare the result with expected balances.
// Upgrades and wards run from tier 0 to 5, raven skills from 0 to 3. Each EffectRow gives the
// values expected with all upgrades and wards at tier t.
struct EffectRow {
    int t;
    double speed, jump;
    int charm;
    double greed, iron_gain, iron_decay, salt;
    int rowan;
    double lantern;
};

TEST_F(ProfileTest, EffectValuesPerTier) {
    // Most columns grow evenly: speed is 1 + 0.08t, greed 1 + 0.5t, iron_gain 1 - 0.08t. Salt and
    // lantern are different: they are 0 at tier 0 and then start with a jump, as 1.5 + 0.5t and
    // 200 + 150t, so tier 1 gives 2.0 and 350.
    const EffectRow rows[] = {
        {0, 1.0, 1.0, 0, 1.0, 1.0, 1.0, 0.0, 0, 0.0},      {1, 1.08, 1.1, 1, 1.5, 0.92, 1.15, 2.0, 1, 350.0},
        {2, 1.16, 1.2, 2, 2.0, 0.84, 1.3, 2.5, 2, 500.0},   {3, 1.24, 1.3, 3, 2.5, 0.76, 1.45, 3.0, 3, 650.0},
        {4, 1.32, 1.4, 4, 3.0, 0.68, 1.6, 3.5, 4, 800.0},   {5, 1.4, 1.5, 5, 3.5, 0.6, 1.75, 4.0, 5, 950.0},
    };
    SaveData& s = save();
    for (const auto& r : rows) {
        // The effect getters take no id, so the whole map is set to one tier. Only the keys that
        // the loaded profile already holds are touched.
        for (auto& [id, tier] : s.upgrades) tier = r.t;
        for (auto& [id, tier] : s.wards) tier = r.t;
        EXPECT_NEAR(s.speed_mult(), r.speed, 1e-9) << r.t;
        EXPECT_NEAR(s.jump_mult(), r.jump, 1e-9) << r.t;
        EXPECT_EQ(s.charm_charges(), r.charm);
        EXPECT_NEAR(s.greed_mult(), r.greed, 1e-9);
        EXPECT_NEAR(s.iron_gain_factor(), r.iron_gain, 1e-9);
        EXPECT_NEAR(s.iron_decay_mult(), r.iron_decay, 1e-9);
        EXPECT_NEAR(s.salt_shield_duration(), r.salt, 1e-9);
        EXPECT_EQ(s.rowan_charges(), r.rowan);
        EXPECT_NEAR(s.lantern_radius(), r.lantern, 1e-9);
    }
    // Tier 0 of the raven is not zero: it scouts 320 and fetches within 60 before anything is
    // bought. Each tier adds 130 and 40, so tier 3 gives 710 and 180.
    const struct {
        int t;
        double scout, fetch;
        int warn;
    } raven_rows[] = {{0, 320, 60, 0}, {1, 450, 100, 1}, {2, 580, 140, 2}, {3, 710, 180, 3}};
    for (const auto& r : raven_rows) {
        for (auto& [id, tier] : s.raven) tier = r.t;
        EXPECT_DOUBLE_EQ(s.scout_range(), r.scout);
        EXPECT_DOUBLE_EQ(s.fetch_radius(), r.fetch);
        EXPECT_EQ(s.warn_level(), r.warn);
    }
}

// The store's wording for one track at one tier: effect describes the tier owned, next the one
// after it, or "MAXED" at the top.
struct TextRow {
    char family;  // 'u' upgrade, 'w' ward, 'r' raven
    const char* id;
    int tier;
    const char* effect;
    const char* next;
};

TEST_F(ProfileTest, StoreTextsPerTier) {
    // The percentages follow from the multipliers. Greed at tier 2 is 2.0, shown as +100%. Iron
    // nails at tier 3 are 0.76 and 1.45, shown as 76% and 45%; since 1.45 has no exact binary
    // form, cutting (1.45 - 1) * 100 to a whole number would show 44, so the text has to be
    // rounded.
    const TextRow rows[] = {
        {'u', "speed", 0, "Run speed +0%", "Run speed +8%"},
        {'u', "leap", 3, "Jump height +30%", "Jump height +40%"},
        {'u', "charm", 1, "1 stumble-save(s) per run", "2 stumble-save(s) per run"},
        {'u', "greed", 2, "+100% shards from pickups", "+150% shards from pickups"},
        {'u', "greed", 5, "+250% shards from pickups", "MAXED"},
        {'w', "iron_nails", 1, "Stumble feeds him 92%; gain fades 15% faster", "Stumble feeds him 84%; gain fades 30% faster"},
        {'w', "iron_nails", 3, "Stumble feeds him 76%; gain fades 45% faster", "Stumble feeds him 68%; gain fades 60% faster"},
        {'w', "iron_nails", 5, "Stumble feeds him 60%; gain fades 75% faster", "MAXED"},
        {'w', "salt_lines", 0, "No shield yet", "2.0s shield after each stumble"},
        {'w', "salt_lines", 4, "3.5s shield after each stumble", "4.0s shield after each stumble"},
        {'w', "rowan_charms", 2, "2 auto-save(s) from a catch per run", "3 auto-save(s) from a catch per run"},
        {'w', "seidr_lantern", 0, "Unlit", "350px seer-sight"},
        {'r', "scout", 2, "580px warning range", "710px warning range"},
        {'r', "fetch", 0, "60px magnet radius", "100px magnet radius"},
        {'r', "warn", 0, "Silent", "Cries at danger level 1"},
        {'r', "warn", 3, "Cries at danger level 3", "MAXED"},
    };
    SaveData& s = save();
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.id) + " tier " + std::to_string(r.tier));
        if (r.family == 'u') {
            s.upgrades[r.id] = r.tier;
            EXPECT_EQ(s.effect_text(r.id), r.effect);
            EXPECT_EQ(s.next_effect_text(r.id), r.next);
            EXPECT_EQ(s.tier_text(r.id), "TIER " + std::to_string(r.tier) + " / 5");
        } else if (r.family == 'w') {
            s.wards[r.id] = r.tier;
            EXPECT_EQ(s.ward_effect_text(r.id), r.effect);
            EXPECT_EQ(s.ward_next_text(r.id), r.next);
            EXPECT_EQ(s.ward_tier_text(r.id), "TIER " + std::to_string(r.tier) + " / 5");
        } else {
            s.raven[r.id] = r.tier;
            EXPECT_EQ(s.raven_effect_text(r.id), r.effect);
            EXPECT_EQ(s.raven_next_text(r.id), r.next);
        }
    }
    // An unknown id gives an empty text. The count below guards against a lookup with operator[],
    // which would insert the id into the map and so change the profile.
    EXPECT_EQ(s.effect_text("turbo"), "");
    EXPECT_EQ(s.upgrades.count("turbo"), 0u) << "reading a text adds no key";
}

TEST_F(ProfileTest, CostTextsAndAffordability) {
    SaveData& s = save();
    // tier is the tier already owned, so the text is the price of the next one. The price changes
    // from shards to stones at tier 4, and at or above max there is nothing left to buy.
    const struct {
        int tier, max;
        const char* text;
    } costs[] = {{0, 5, "150 bone shards"}, {1, 5, "450 bone shards"}, {2, 5, "1200 bone shards"},
                 {3, 5, "3000 bone shards"}, {4, 5, "2 spirit stones"}, {5, 5, "MAX"}, {6, 5, "MAX"}};
    for (const auto& c : costs) EXPECT_EQ(s.cost_text_for(c.tier, c.max), c.text) << c.tier;

    // Pairs either side of each limit: 149 and 150 shards at tier 0, 2999 and 3000 at tier 3. At
    // tier 4 only stones count, so 10000 shards with 1 stone fail while 2 stones alone are enough.
    // At tier 5 no balance helps.
    const struct {
        std::int64_t shards, stones;
        int tier;
        bool affordable;
    } afford[] = {{149, 9, 0, false}, {150, 0, 0, true}, {2999, 0, 3, false}, {3000, 0, 3, true},
                  {10000, 1, 4, false}, {0, 2, 4, true}, {99999, 99, 5, false}};
    for (const auto& a : afford) {
        s.bone_shards = a.shards;
        s.spirit_stones = a.stones;
        EXPECT_EQ(s.can_afford_tier(a.tier, 5), a.affordable) << a.shards << "/" << a.stones << " at " << a.tier;
    }
}

// One purchase: tier and balances before it, the expected answer, and the balances after it. A
// refused row repeats its starting balances.
struct BuyCase {
    const char* name;
    char family;
    const char* id;
    int tier;
    std::int64_t shards, stones;
    bool ok;
    const char* reason;
    std::int64_t shards_after, stones_after;
};

void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class TrackPurchase : public ProfileTest, public ::testing::WithParamInterface<BuyCase> {};

// A maxed track is reported before an empty purse: greed at tier 5 with nothing to spend says
// "already at max tier". An id counts only within its own family, so iron_nails is an "unknown
// stat" to purchase_upgrade.
TEST_P(TrackPurchase, PaysOrRefuses) {
    const BuyCase& c = GetParam();
    SaveData& s = save();
    for (const char* deed : {"first_upgrade", "stat_master", "raven_master"})
        s.achievements[deed] = "2025-01-01";  // keep the deeds' pay out of the balances
    // The three maps share one type, so the conditional yields a reference to the profile's own
    // map and the checks below see what the purchase changed.
    auto& track = c.family == 'u' ? s.upgrades : c.family == 'w' ? s.wards : s.raven;
    // An unknown id must not be written here, as operator[] would create the very key whose
    // absence is tested at the end.
    if (track.count(c.id)) track[c.id] = c.tier;
    s.bone_shards = c.shards;
    s.spirit_stones = c.stones;
    // Taken after the setup, so a refusal is measured against exactly the state the purchase call
    // received.
    const auto before = s.to_save_json().dump();
    const std::uint64_t saves = s.save_count();

    OpResult r = c.family == 'u' ? s.purchase_upgrade(c.id) : c.family == 'w' ? s.purchase_ward(c.id) : s.purchase_raven(c.id);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(s.bone_shards, c.shards_after);
    EXPECT_EQ(s.spirit_stones, c.stones_after);
    if (c.ok) {
        EXPECT_EQ(track.at(c.id), c.tier + 1);
        EXPECT_TRUE(r.payload.empty());
        // Requires at least one save but allows several, so the test does not fix how often a
        // purchase writes the file.
        EXPECT_GT(s.save_count(), saves);
        expect_saved();
    } else {
        EXPECT_EQ(s.to_save_json().dump(), before) << "a refusal changes nothing";
        EXPECT_EQ(s.save_count(), saves);
    }
    // Refusing an unknown id must leave no entry behind: "garlic" counts 0 after the call, while a
    // known id keeps its single key whether it was bought or refused.
    EXPECT_EQ(track.count(c.id), std::string_view(c.reason).starts_with("unknown") ? 0u : 1u);
}

// clang-format off
const BuyCase BUYS[] = {
    {"speed_149_short", 'u', "speed", 0, 149, 0, false, "not enough currency", 149, 0},
    {"speed_150_exact", 'u', "speed", 0, 150, 0, true, "", 0, 0},
    {"leap_t3_3000", 'u', "leap", 3, 3500, 0, true, "", 500, 0},
    {"charm_t4_stones_not_shards", 'u', "charm", 4, 10000, 1, false, "not enough currency", 10000, 1},
    {"ward_t4_two_stones", 'w', "salt_lines", 4, 0, 2, true, "", 0, 0},
    {"ward_t4_shards_only", 'w', "iron_nails", 4, 10000, 1, false, "not enough currency", 10000, 1},
    {"ward_maxed", 'w', "rowan_charms", 5, 10000, 10, false, "already at max tier", 10000, 10},
    {"upgrade_unknown_before_max", 'u', "turbo", 0, 10000, 10, false, "unknown stat", 10000, 10},
    {"ward_unknown", 'w', "garlic", 0, 10000, 10, false, "unknown ward", 10000, 10},
    {"ward_id_is_not_an_upgrade", 'u', "iron_nails", 0, 10000, 10, false, "unknown stat", 10000, 10},
    {"maxed_before_currency", 'u', "greed", 5, 0, 0, false, "already at max tier", 0, 0},
    {"raven_t0_75", 'r', "scout", 0, 75, 0, true, "", 0, 0},
    {"raven_t2_499", 'r', "fetch", 2, 499, 9, false, "not enough bone shards", 499, 9},
    {"raven_t2_500", 'r', "warn", 2, 600, 0, true, "", 100, 0},
    {"raven_maxed", 'r', "warn", 3, 9999, 0, false, "already at max tier", 9999, 0},
    {"raven_unknown", 'r', "peck", 0, 9999, 0, false, "unknown raven skill", 9999, 0},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Table, TrackPurchase, ::testing::ValuesIn(BUYS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, FullTracksCostWhatTheTablesSay) {
    SaveData& s = save();
    // An upgrade or ward track costs 150 + 450 + 1200 + 3000 = 4800 shards and 2 stones; the raven
    // track costs 775 shards. The balances cover two such tracks and one raven track exactly, so
    // any wrong price shows in what is left.
    s.bone_shards = 4800 + 4800 + 775;
    s.spirit_stones = 4;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.purchase_upgrade("speed").ok) << i;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.purchase_ward("iron_nails").ok) << i;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.purchase_raven("fetch").ok) << i;
    // What is left is the pay of the deeds the purchases earned: first_upgrade and stat_master.
    EXPECT_EQ(s.bone_shards, 25 + 150);
    EXPECT_EQ(s.spirit_stones, 1);
    // Balances written directly do not count as earned, so the totals hold only the deeds' pay.
    // Both the upgrade and the ward track reach tier 5, yet stat_master pays once.
    EXPECT_EQ(s.total_shards_earned, 175) << "spending never lowers the totals";
    EXPECT_EQ(s.total_stones_earned, 1);
}

TEST_F(ProfileTest, PurchasesAwardTheirDeedsOnce) {
    SaveData& s = save();
    s.bone_shards = 100000;
    s.spirit_stones = 10;
    ASSERT_TRUE(s.purchase_upgrade("leap").ok);
    EXPECT_EQ(s.achievements.count("first_upgrade"), 1u);
    // Read from the raw file rather than through a reload, which shows that the deed was written
    // by the time the purchase returned.
    EXPECT_EQ(saved_file()["achievements"].count("first_upgrade"), 1u) << "awarded with its save";
    const std::int64_t after_first = s.total_shards_earned;
    ASSERT_TRUE(s.purchase_upgrade("leap").ok);
    EXPECT_EQ(s.total_shards_earned, after_first) << "first_upgrade pays once";

    // Three purchases bring the lantern to tier 3, where stat_master must still be missing; the
    // two below bring it to tier 5.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.purchase_ward("seidr_lantern").ok);
    EXPECT_EQ(s.achievements.count("stat_master"), 0u);
    ASSERT_TRUE(s.purchase_ward("seidr_lantern").ok);
    ASSERT_TRUE(s.purchase_ward("seidr_lantern").ok);
    EXPECT_EQ(s.achievements.count("stat_master"), 1u) << "a ward tree at tier 5";

    // With scout and fetch at tier 3 and warn at tier 2, raven_master must not be awarded yet; it
    // needs all three skills at their top tier, not just one.
    for (const char* aid : {"scout", "fetch"})
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.purchase_raven(aid).ok);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(s.purchase_raven("warn").ok);
    EXPECT_EQ(s.achievements.count("raven_master"), 0u);
    ASSERT_TRUE(s.purchase_raven("warn").ok);
    EXPECT_EQ(s.achievements.count("raven_master"), 1u) << "the last raven aid reaches tier 3";
    expect_saved();
}

}  // namespace
}  // namespace mirk::test
