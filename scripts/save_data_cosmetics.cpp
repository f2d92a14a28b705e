// SaveData: runner and raven skins, seasonal windows, buying and equipping.
#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"

namespace mirk {

using detail::contains;
using detail::find_id;
using detail::strf;

namespace {

constexpr std::string_view STREAK_ONLY_REASON = "the Morvath grants this one only: login streak";
constexpr std::string_view MARKS_ONLY_REASON = "the marks choose who wears this: find them all";

// Compares month first and day only within the same month, with no year involved. Equal dates
// count as "on or after", which makes both ends of a window inclusive.
constexpr bool on_or_after(MonthDay a, MonthDay b) { return a.month != b.month ? a.month > b.month : a.day >= b.day; }

}  // namespace

// For 10/25..11/2, the date 10/31 passes: 31 >= 25 within October, then November > October. If
// start lies after end, no date can satisfy both tests, so a window across the new year must be
// handled before calling this.
bool in_window(MonthDay md, MonthDay start, MonthDay end) {
    return on_or_after(md, start) && on_or_after(end, md);
}

const SkinInfo* SaveData::skin_info(std::string_view id) const {
    if (const SkinInfo* s = find_id(SKINS, id)) return s;
    return find_id(SEASONAL_SKINS, id);
}

const SkinInfo* SaveData::raven_skin_info(std::string_view id) const { return find_id(RAVEN_SKINS, id); }

bool SaveData::_owns_skin(std::string_view id) const { return contains(skins_owned, id); }

// Both balances are tested before either is reduced, so a refusal leaves the profile untouched. An
// empty result means paid, but nothing is saved here: the caller adds the item and then calls
// save_game().
std::optional<OpResult> SaveData::_pay(std::int64_t shards, std::int64_t stones) {
    // Without the clamp, subtracting a price of -1 would add a shard to the balance.
    shards = std::max<std::int64_t>(shards, 0);  // -1 marks a skin never sold
    stones = std::max<std::int64_t>(stones, 0);
    if (bone_shards < shards) return OpResult::refuse("not enough bone shards");
    if (spirit_stones < stones) return OpResult::refuse("not enough spirit stones");
    bone_shards -= shards;
    spirit_stones -= stones;
    return std::nullopt;
}

std::string SaveData::skin_cost_text(std::string_view id) const {
    const SkinInfo* s = skin_info(id);
    if (!s) return "?";
    if (s->shards > 0) return strf("%lld bone shards", static_cast<long long>(s->shards));
    if (s->stones > 0) return strf("%lld spirit stones", static_cast<long long>(s->stones));
    return "Free";
}

// Gives false for an id outside the seasonal table, so purchase_skin() asks seasonal() first and
// ordinary skins are not refused as out of season.
bool SaveData::seasonal_active(std::string_view id) const {
    const SkinInfo* s = find_id(SEASONAL_SKINS, id);
    if (!s) return false;
    plat::CivilTime now = clock_.now_local();
    // For a window 12/20..1/5, January 3 fails the start test but passes the end test, so either
    // one is enough when the window wraps.
    MonthDay today{now.month, now.day};
    // A window whose start month lies after its end month spans the year's end.
    if (s->window_start.month > s->window_end.month)
        return on_or_after(today, s->window_start) || on_or_after(s->window_end, today);
    return in_window(today, s->window_start, s->window_end);
}

std::vector<SkinInfo> SaveData::active_seasonal_skins() const {
    std::vector<SkinInfo> out;
    for (const SkinInfo& s : SEASONAL_SKINS)
        if (seasonal_active(s.id)) out.push_back(s);
    return out;
}

OpResult SaveData::purchase_skin(std::string_view id) {
    const SkinInfo* s = skin_info(id);
    if (!s) return OpResult::refuse("unknown skin");
    if (_owns_skin(id)) return OpResult::refuse("already owned");
    if (s->seasonal() && !seasonal_active(id)) return OpResult::refuse("season has passed");
    if (s->streak_only()) return OpResult::refuse(std::string(STREAK_ONLY_REASON));
    if (s->marks_only()) return OpResult::refuse(std::string(MARKS_ONLY_REASON));
    // Payment comes after every other refusal, so a purchase that is turned down never costs
    // anything.
    if (auto refusal = _pay(s->shards, s->stones)) return *refusal;
    skins_owned.emplace_back(id);
    skin = std::string(id);
    // Saved before the deeds, because award_achievement() does nothing when the deed is already
    // earned and cannot be relied on to store the purchase.
    save_game();
    award_achievement("first_upgrade");
    // Must follow the addition to skins_owned so that the skin count includes this purchase.
    check_collection();
    return OpResult::success();
}

bool SaveData::can_equip_skin(std::string_view id) const {
    // A loaned skin is never added to skins_owned; it can be equipped only while the trial runs.
    return _owns_skin(id) || (trial_active() && id == trial_skin);
}

bool SaveData::equip_skin(std::string_view id) {
    if (!can_equip_skin(id)) return false;
    skin = std::string(id);
    save_game();
    return true;
}

OpResult SaveData::purchase_raven_skin(std::string_view id) {
    const SkinInfo* s = raven_skin_info(id);
    if (!s) return OpResult::refuse("unknown raven skin");
    // The streak test comes first: an owned streak skin is still refused with the streak text.
    if (s->streak_only()) return OpResult::refuse(std::string(STREAK_ONLY_REASON));
    if (contains(raven_skins_owned, id)) return OpResult::refuse("already owned");
    if (auto refusal = _pay(s->shards, s->stones)) return *refusal;
    raven_skins_owned.emplace_back(id);
    raven_skin = std::string(id);
    save_game();
    return OpResult::success();
}

bool SaveData::equip_raven_skin(std::string_view id) {
    // Ownership is the only way in: raven skins have no trial loan.
    if (!contains(raven_skins_owned, id)) return false;
    raven_skin = std::string(id);
    save_game();
    return true;
}

}  // namespace mirk
