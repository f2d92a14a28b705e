// SaveData: upgrade, ward and raven tracks: effect values, store texts, purchases.
#include <cmath>

#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"

namespace mirk {

using detail::strf;

namespace {

// Turns the stored tiers of three tracks (upgrades, wards, raven skills) into gameplay numbers,
// store texts and purchases. Every reading starts from a tier lookup in which an id missing from
// its map counts as tier 0. Ward and raven values and their texts share the per-tier formulas
// below, so the store shows what the game applies. A purchase checks the id, the cap and the
// balance in that order, and only then takes the currency, raises the tier, saves and reports
// achievements.
std::int64_t tier_of(const std::map<std::string, std::int64_t>& track, std::string_view id) {
    auto it = track.find(std::string(id));
    return it == track.end() ? 0 : it->second;
}

// Effect values of one tier, shared by the live values and the "next tier" texts.
double salt_at(std::int64_t t) { return t <= 0 ? 0.0 : 1.5 + 0.5 * double(t); }
// Tier 0 is a special case, not the start of the line: the formula alone would give 200, but an
// unlit lantern must give 0. Tier 1 gives 350, tier 2 gives 500.
double lantern_at(std::int64_t t) { return t <= 0 ? 0.0 : 200.0 + 150.0 * double(t); }
// A factor that shrinks with the tier: tier 3 gives 1.0 - 0.24 = 0.76.
double iron_gain_at(std::int64_t t) { return 1.0 - 0.08 * double(t); }
double iron_decay_at(std::int64_t t) { return 1.0 + 0.15 * double(t); }
double scout_at(std::int64_t t) { return 320.0 + 130.0 * double(t); }
double fetch_at(std::int64_t t) { return 60.0 + 40.0 * double(t); }

// The percentages here repeat the rates in speed_mult, jump_mult and greed_mult instead of sharing
// a formula, so a change to one must be made in both places. An unknown id gives an empty string.
std::string upgrade_text_at(std::string_view id, std::int64_t t) {
    const long long n = t;
    if (id == "speed") return strf("Run speed +%lld%%", 8 * n);
    if (id == "leap") return strf("Jump height +%lld%%", 10 * n);
    if (id == "charm") return strf("%lld stumble-save(s) per run", n);
    if (id == "greed") return strf("+%lld%% shards from pickups", 50 * n);
    return {};
}

std::string ward_text_at(std::string_view id, std::int64_t t) {
    // Rounding matters because 1.15 - 1.0 lands just under 0.15 in floating point, and truncation
    // would show 14% instead of 15%. Tier 2 reads "Stumble feeds him 84%; gain fades 30% faster".
    if (id == "iron_nails")
        return strf("Stumble feeds him %ld%%; gain fades %ld%% faster", std::lround(100.0 * iron_gain_at(t)),
                    std::lround(100.0 * (iron_decay_at(t) - 1.0)));
    if (id == "salt_lines") return t <= 0 ? "No shield yet" : strf("%.1fs shield after each stumble", salt_at(t));
    if (id == "rowan_charms") return strf("%lld auto-save(s) from a catch per run", static_cast<long long>(t));
    if (id == "seidr_lantern") return t <= 0 ? "Unlit" : strf("%.0fpx seer-sight", lantern_at(t));
    return {};
}

std::string raven_text_at(std::string_view id, std::int64_t t) {
    if (id == "scout") return strf("%.0fpx warning range", scout_at(t));
    if (id == "fetch") return strf("%.0fpx magnet radius", fetch_at(t));
    if (id == "warn") return t <= 0 ? "Silent" : strf("Cries at danger level %lld", static_cast<long long>(t));
    return {};
}

std::string tier_line(std::int64_t t) { return strf("TIER %lld / %d", static_cast<long long>(t), MAX_TIER); }

}  // namespace

std::int64_t SaveData::upgrade_tier(std::string_view id) const { return tier_of(upgrades, id); }
std::int64_t SaveData::ward_tier(std::string_view id) const { return tier_of(wards, id); }
std::int64_t SaveData::raven_tier(std::string_view id) const { return tier_of(raven, id); }

// Tier 3 gives 1.24, matching the "+24%" that upgrade_text_at prints.
double SaveData::speed_mult() const { return 1.0 + 0.08 * double(upgrade_tier("speed")); }
double SaveData::jump_mult() const { return 1.0 + 0.1 * double(upgrade_tier("leap")); }
int SaveData::charm_charges() const { return int(upgrade_tier("charm")); }
double SaveData::greed_mult() const { return 1.0 + 0.5 * double(upgrade_tier("greed")); }
double SaveData::iron_gain_factor() const { return iron_gain_at(ward_tier("iron_nails")); }
double SaveData::iron_decay_mult() const { return iron_decay_at(ward_tier("iron_nails")); }
double SaveData::salt_shield_duration() const { return salt_at(ward_tier("salt_lines")); }
int SaveData::rowan_charges() const { return int(ward_tier("rowan_charms")); }
double SaveData::lantern_radius() const { return lantern_at(ward_tier("seidr_lantern")); }
double SaveData::scout_range() const { return scout_at(raven_tier("scout")); }
double SaveData::fetch_radius() const { return fetch_at(raven_tier("fetch")); }
int SaveData::warn_level() const { return int(raven_tier("warn")); }

std::string SaveData::effect_text(std::string_view stat) const { return upgrade_text_at(stat, upgrade_tier(stat)); }
std::string SaveData::next_effect_text(std::string_view stat) const {
    std::int64_t t = upgrade_tier(stat);
    // The cap is tested first so that no text is made for a tier that can't be bought. With
    // "speed" at tier 2 this previews tier 3, "Run speed +24%".
    return t >= MAX_TIER ? "MAXED" : upgrade_text_at(stat, t + 1);
}
std::string SaveData::tier_text(std::string_view stat) const { return tier_line(upgrade_tier(stat)); }

std::string SaveData::ward_effect_text(std::string_view ward) const { return ward_text_at(ward, ward_tier(ward)); }
std::string SaveData::ward_next_text(std::string_view ward) const {
    std::int64_t t = ward_tier(ward);
    return t >= MAX_TIER ? "MAXED" : ward_text_at(ward, t + 1);
}
std::string SaveData::ward_tier_text(std::string_view ward) const { return tier_line(ward_tier(ward)); }

std::string SaveData::raven_effect_text(std::string_view aid) const { return raven_text_at(aid, raven_tier(aid)); }
std::string SaveData::raven_next_text(std::string_view aid) const {
    std::int64_t t = raven_tier(aid);
    // Raven skills have their own cap, so this compares with RAVEN_MAX_TIER, not MAX_TIER.
    return t >= RAVEN_MAX_TIER ? "MAXED" : raven_text_at(aid, t + 1);
}

namespace {

/// Whether the step from `tier` is the stone-priced last step of a 5-tier track.
bool stone_step(std::int64_t tier, std::int64_t max_tier) { return max_tier == MAX_TIER && tier == max_tier - 1; }

/// The shard price of the step from `tier`; a tier outside the table costs its nearest step.
std::int64_t shard_step(std::int64_t tier) {
    // Clamping keeps the index inside the table: tier -2 is priced as step 0, and a tier past the
    // end as the last entry.
    return SHARD_COSTS[std::size_t(std::clamp<std::int64_t>(tier, 0, SHARD_COSTS.size() - 1))];
}

}  // namespace

std::string SaveData::cost_text_for(std::int64_t tier, std::int64_t max_tier) const {
    // Must come before the price lookup, since shard_step clamps and would still quote a price for
    // a finished track.
    if (tier >= max_tier) return "MAX";
    if (stone_step(tier, max_tier)) return strf("%lld spirit stones", static_cast<long long>(STONE_COST_T5));
    return strf("%lld bone shards", static_cast<long long>(shard_step(tier)));
}

// Follows the same branches as cost_text_for, so the price shown and the price tested agree.
bool SaveData::can_afford_tier(std::int64_t tier, std::int64_t max_tier) const {
    if (tier >= max_tier) return false;
    if (stone_step(tier, max_tier)) return spirit_stones >= STONE_COST_T5;
    return bone_shards >= shard_step(tier);
}

// Shared by upgrades and wards, whose prices and cap are the same. Each refusal returns before
// anything is changed.
OpResult SaveData::_purchase_track(std::map<std::string, std::int64_t>& track, std::string_view id,
                                   std::string_view unknown_reason) {
    // Uses find rather than operator[], which would insert an unknown id into the track as a new
    // entry.
    auto it = track.find(std::string(id));
    if (it == track.end()) return OpResult::refuse(std::string(unknown_reason));
    std::int64_t& tier = it->second;
    if (tier >= MAX_TIER) return OpResult::refuse("already at max tier");
    if (!can_afford_tier(tier, MAX_TIER)) return OpResult::refuse("not enough currency");
    // The price depends on the tier before the raise, so the payment has to come before the
    // increment.
    if (stone_step(tier, MAX_TIER))
        spirit_stones -= STONE_COST_T5;
    else
        bone_shards -= shard_step(tier);
    // A negative stored tier counts as 0, as in shard_step: tier -3 pays for the first step and
    // becomes 1. The reference writes straight into the track's map.
    tier = std::max<std::int64_t>(tier, 0) + 1;
    // Comes after both the payment and the raise, so neither is saved without the other.
    save_game();
    // Called after each successful purchase; nothing here checks whether it is the first.
    award_achievement("first_upgrade");
    check_collection();
    return OpResult::success();
}

OpResult SaveData::purchase_upgrade(std::string_view stat) { return _purchase_track(upgrades, stat, "unknown stat"); }
OpResult SaveData::purchase_ward(std::string_view ward) { return _purchase_track(wards, ward, "unknown ward"); }

// Kept apart from _purchase_track because raven skills have their own cap and cost table and are
// paid for in bone shards at each step, the last included.
OpResult SaveData::purchase_raven(std::string_view aid) {
    auto it = raven.find(std::string(aid));
    if (it == raven.end()) return OpResult::refuse("unknown raven skill");
    std::int64_t& tier = it->second;
    if (tier >= RAVEN_MAX_TIER) return OpResult::refuse("already at max tier");
    const std::int64_t step = std::max<std::int64_t>(tier, 0);
    // The index is in range only if RAVEN_COSTS has an entry for each tier below RAVEN_MAX_TIER;
    // the cap check and the lift to 0 above bound the step. Raising the cap means extending the
    // table.
    const std::int64_t cost = RAVEN_COSTS[std::size_t(step)];
    if (bone_shards < cost) return OpResult::refuse("not enough bone shards");
    bone_shards -= cost;
    tier = step + 1;
    save_game();
    award_achievement("first_upgrade");
    check_collection();
    return OpResult::success();
}

}  // namespace mirk
