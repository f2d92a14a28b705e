// SaveData: the 30-day streak with its mercy, the daily cache and the return reward.
#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"

namespace mirk {

using detail::contains;
using detail::strf;

namespace {

constexpr bool full_cycle_pays(std::int64_t shards, std::int64_t stones) {
    std::int64_t s = 0, st = 0;
    for (const auto& row : STREAK_TABLE) s += row.shards, st += row.stones;
    return s == shards && st == stones;
}
// Checked at compile time: raising day 1 from 25 to 30 makes 10780 and stops the build, so these
// sums have to change together with the table.
static_assert(full_cycle_pays(10775, 11), "a full streak cycle pays 10775 shards and 11 stones");

// The day is brought into 1..30 before indexing: 0 reads row 1 and 31 reads row 30.
const StreakReward& streak_row(std::int64_t day) {
    return STREAK_TABLE[std::size_t(std::clamp<std::int64_t>(day, 1, STREAK_DAYS) - 1)];
}

bool is_raven_skin(std::string_view skin) { return skin.starts_with(RAVEN_SKIN_PREFIX); }

}  // namespace

RewardPreview SaveData::_reward_preview(std::int64_t day) const {
    const StreakReward& row = streak_row(day);
    RewardPreview p;
    p.shards = row.shards;
    p.stones = row.stones;
    p.skin = std::string(row.skin);
    p.milestone = row.milestone;
    p.thanks = std::string(MORVATH_THANKS[std::size_t(row.day - 1)]);
    if (is_raven_skin(row.skin)) {
        // Raven skins carry no prefix in their own table, so "raven:oathbound" is looked up as
        // "oathbound". A name not found stays at its default.
        if (const SkinInfo* s = raven_skin_info(row.skin.substr(RAVEN_SKIN_PREFIX.size()))) p.skin_name = s->name;
    } else if (!row.skin.empty()) {
        if (const SkinInfo* s = skin_info(row.skin)) p.skin_name = s->name;
    }
    return p;
}

// The single judge of the streak: claim_daily, apply_mercy and use_mercy_stone all act on its
// answer. It changes nothing itself, so a reset reported here takes effect only when the claim is
// made.
StreakStatus SaveData::daily_status() const {
    StreakStatus st;
    st.day = daily_streak;
    st.mercy_used = mercy_used;
    const std::string today = _today();
    if (last_daily_claim == today) return st;  // already claimed: no preview

    const std::int64_t next = std::min<std::int64_t>(daily_streak + 1, STREAK_DAYS);
    // Claimed yesterday, or not at all so far. A streak of 6 claimed yesterday leads to day 7;
    // after a finished cycle the streak is 0 and the next day is 1.
    if (last_daily_claim.empty() || last_daily_claim == _yesterday()) {
        st.available = true;
        st.day = last_daily_claim.empty() ? 1 : next;
    } else if (!mercy_used && daily_streak >= 2) {
        // A day was missed (or the last claim lies after today): mercy may mend it.
        st.mercy_offer = true;
        // Mercy keeps the count: a streak of 9 last claimed three days ago is offered day 10.
        // claim_daily refuses while the offer stands.
        st.day = next;
    } else {
        st.available = true;
        st.reset = true;
        // With mercy already used, the same 9 days are reported as lost and day 1 is due. A streak
        // of 0 or 1 also ends here, being too short for mercy.
        st.lost = daily_streak;
        st.day = 1;
    }
    st.preview = _reward_preview(st.day);
    return st;
}

OpResult SaveData::claim_daily() {
    const StreakStatus st = daily_status();
    if (st.mercy_offer) return OpResult::refuse("a day was missed: use Morvath's Mercy or start over");
    if (!st.available) return OpResult::refuse();
    if (st.reset) {
        daily_streak = 0;
        mercy_used = false;
    }
    const StreakReward& row = streak_row(st.day);
    add_shards(row.shards);
    add_stones(row.stones);

    std::string extra;
    if (!row.skin.empty()) {
        const bool raven_skin_row = is_raven_skin(row.skin);
        const std::string id(raven_skin_row ? row.skin.substr(RAVEN_SKIN_PREFIX.size()) : row.skin);
        std::vector<std::string>& owned = raven_skin_row ? raven_skins_owned : skins_owned;
        // If day 7 finds oath_mark already owned, it pays its 200 shards and 1 stone plus 150
        // shards. The shards field of the result still holds the row's 200; extra stands for the
        // rest.
        if (contains(owned, id)) {
            add_shards(DUPLICATE_SKIN_SHARDS);
            extra = "shards150";
        } else {
            owned.push_back(id);  // granted, not equipped
            extra = id;
        }
    }

    // The day is marked claimed before the deed's own save, so no saved state pays a day twice.
    daily_streak = st.day;
    last_daily_claim = _today();
    // Day 30 closes the cycle: the count returns to 0, so tomorrow's claim is day 1 again, with a
    // fresh mercy.
    const bool cycle_complete = st.day >= STREAK_DAYS;
    if (cycle_complete) {
        daily_streak = 0;
        mercy_used = false;
    }
    DeedRecord deed;
    // Pays in the first cycle that gets here; later the deed is already held, the record is empty
    // and the save below is needed.
    if (st.day == 7) deed = award_achievement("streak_7");
    if (deed.empty()) save_game();  // an award has saved already

    return OpResult::success({{"day", st.day},
                              {"shards", row.shards},
                              {"stones", row.stones},
                              {"extra", extra},
                              {"milestone", row.milestone},
                              {"thanks", std::string(MORVATH_THANKS[std::size_t(row.day - 1)])},
                              {"achievement", deed.to_json()},
                              {"cycle_complete", cycle_complete}});
}

// Grants no reward. Moving the last claim to yesterday makes daily_status take its consecutive
// branch, so a following claim_daily gives the day the offer named.
OpResult SaveData::apply_mercy() {
    if (!daily_status().mercy_offer) return OpResult::refuse("no mercy to grant");
    mercy_used = true;
    last_daily_claim = _yesterday();
    save_game();
    return OpResult::success();
}

OpResult SaveData::use_mercy_stone() {
    if (!daily_status().mercy_offer) return OpResult::refuse("no mercy to grant");
    if (spirit_stones < MERCY_STONE_COST) return OpResult::refuse("not enough spirit stones");
    // Not saved here: the save in apply_mercy stores the payment and the mended streak together.
    spirit_stones -= MERCY_STONE_COST;
    return apply_mercy();
}

void SaveData::debug_set_last_claim(std::int64_t unix) {
    // The local date, like every streak rule compares.
    last_daily_claim = _date_of(unix);
    save_game();
}

// ------------------------------------------------------------------ cache

CacheStatus SaveData::cache_status() const { return {last_cache_claim != _today()}; }

// trial_skin keeps its id after the trial; the time test is what ends it, from the second
// trial_expiry is reached.
bool SaveData::trial_active() const { return !trial_skin.empty() && clock_.unix_time() < trial_expiry; }

OpResult SaveData::claim_cache() {
    if (!cache_status().available) return OpResult::refuse("the cache is empty until dawn");
    last_cache_claim = _today();
    std::string kind, detail_text;
    // One roll of 1 to 100 picks the gift: up to 55 gives shards (55%), 56 to 80 a charm (25%,
    // split evenly between salt and rowan), 81 to 100 a trial (20%).
    const int roll = std::uniform_int_distribution<int>(1, 100)(rng_);
    if (roll <= 55) {
        const std::int64_t amount = std::uniform_int_distribution<std::int64_t>(50, 150)(rng_);
        add_shards(amount);
        kind = "shards";
        detail_text = strf("+%lld BONE SHARDS", static_cast<long long>(amount));
    } else if (roll <= 80) {
        if (std::uniform_int_distribution<int>(0, 1)(rng_) == 0) {
            gift_salt = detail::add_capped(gift_salt, 1);
            kind = "salt";
            detail_text = "SALT WARD: a shield for your next run";
        } else {
            gift_rowan = detail::add_capped(gift_rowan, 1);
            kind = "rowan";
            detail_text = "ROWAN CHARM: it will burn for you once";
        }
    } else {
        const auto pick = std::uniform_int_distribution<std::size_t>(0, CACHE_TRIAL_SKINS.size() - 1)(rng_);
        trial_skin = std::string(CACHE_TRIAL_SKINS[pick]);
        // A new trial replaces an earlier one; the times are not added up.
        trial_expiry = clock_.unix_time() + TRIAL_SECONDS;
        kind = "trial";
        const SkinInfo* s = skin_info(trial_skin);
        detail_text = "24-HOUR TRIAL: " + std::string(s ? s->name : trial_skin);
    }
    save_game();
    return OpResult::success({{"kind", kind}, {"detail", detail_text}});
}

// ------------------------------------------------------------------ return reward

WinbackStatus SaveData::winback_status() const {
    const std::string today = _today();
    // Without a first claim there is no absence to measure, and last_winback limits the reward to
    // one a day. The absence runs from the last daily claim, so taking the daily reward first
    // brings it to 0 and closes this one.
    if (last_daily_claim.empty() || last_winback == today) return {};
    auto last = detail::date_key_days(last_daily_claim);
    auto now = detail::date_key_days(today);
    if (!last || !now) return {};
    const std::int64_t days = *now - *last;
    // A last claim dated after today gives a negative count and ends here as well.
    if (days < WINBACK_MIN_DAYS) return {};
    return {true, days};
}

OpResult SaveData::claim_winback() {
    const WinbackStatus st = winback_status();
    if (!st.available) return OpResult::refuse();
    last_winback = _today();
    add_shards(WINBACK_SHARDS);
    gift_rowan = detail::add_capped(gift_rowan, 1);
    save_game();
    const std::string line = strf(
        "You left me in the dark for %lld days. I counted every one. Take these: and do not wander again.",
        static_cast<long long>(st.days));
    return OpResult::success({{"days", st.days}, {"shards", WINBACK_SHARDS}, {"line", line}});
}

}  // namespace mirk
