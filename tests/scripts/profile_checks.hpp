#pragma once
// What a sound profile looks like, as a list of problems: each value within
// the range the game keeps it in, no balance below zero, no id twice in a list,
// what is equipped owned. Used by the property test, the fuzz targets and the
// soaks, so that all of them hold a profile to the same rules.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "scripts/save_data.hpp"

namespace mirk::test {

/// One line per rule the profile breaks; empty when it is sound.
inline std::vector<std::string> profile_problems(const SaveData& s) {
    std::vector<std::string> out;
    auto whole = [&](const char* name, std::int64_t v) {
        if (v < 0 || v > WHOLE_MAX) out.push_back(std::string(name) + " = " + std::to_string(v));
    };
    auto unique = [&](const char* name, const std::vector<std::string>& list) {
        std::set<std::string> seen;
        for (const auto& id : list)
            if (!seen.insert(id).second) out.push_back(std::string(name) + " holds " + id + " twice");
    };
    auto owned = [](const std::vector<std::string>& list, const std::string& id) {
        for (const auto& x : list)
            if (x == id) return true;
        return false;
    };
    whole("bone_shards", s.bone_shards);
    whole("spirit_stones", s.spirit_stones);
    whole("last_synced_shards", s.last_synced_shards);
    whole("best_distance_m", s.best_distance_m);
    whole("best_shards_run", s.best_shards_run);
    whole("runs_completed", s.runs_completed);
    whole("total_shards_earned", s.total_shards_earned);
    whole("total_stones_earned", s.total_stones_earned);
    whole("total_distance_m", s.total_distance_m);
    whole("gifts_sent_total", s.gifts_sent_total);
    whole("gift_rowan", s.gift_rowan);
    whole("gift_salt", s.gift_salt);
    whole("ragnarok_resets", s.ragnarok_resets);
    whole("mark_fragments", s.mark_fragments);
    if (!(s.active_play_seconds >= 0 && std::isfinite(s.active_play_seconds)))
        out.push_back("active_play_seconds = " + std::to_string(s.active_play_seconds));
    if (!(s.brightness >= BRIGHTNESS_MIN && s.brightness <= BRIGHTNESS_MAX))
        out.push_back("brightness = " + std::to_string(s.brightness));
    if (s.daily_streak < 0 || s.daily_streak > STREAK_MAX_BETWEEN_CLAIMS)
        out.push_back("daily_streak = " + std::to_string(s.daily_streak));
    auto track = [&](const char* name, const std::map<std::string, std::int64_t>& t, std::size_t size, int max) {
        if (t.size() != size) out.push_back(std::string(name) + " has " + std::to_string(t.size()) + " tracks");
        for (const auto& [id, tier] : t)
            if (tier < 0 || tier > max) out.push_back(std::string(name) + "." + id + " = " + std::to_string(tier));
    };
    track("upgrades", s.upgrades, 4, MAX_TIER);
    track("wards", s.wards, 4, MAX_TIER);
    track("raven", s.raven, 3, RAVEN_MAX_TIER);
    unique("skins_owned", s.skins_owned);
    unique("raven_skins_owned", s.raven_skins_owned);
    unique("redeemed_codes", s.redeemed_codes);
    unique("codex_unlocked", s.codex_unlocked);
    unique("marks_found", s.marks_found);
    // A file's own lists are kept as they are (they may lack the default skins); what is
    // equipped is owned, on loan, or the default.
    if (s.skin != "default" && !owned(s.skins_owned, s.skin) && !(s.skin == s.trial_skin && s.trial_active()))
        out.push_back("skin " + s.skin + " is neither owned nor on loan");
    if (s.raven_skin != "huginn" && !owned(s.raven_skins_owned, s.raven_skin))
        out.push_back("raven_skin " + s.raven_skin + " is not owned");
    if (s.board_distance.size() > BOARD_SIZE) out.push_back("board_distance is too long");
    if (s.board_shards.size() > BOARD_SIZE) out.push_back("board_shards is too long");
    for (const auto* board : {&s.board_distance, &s.board_shards})
        for (const auto& e : *board) whole("board entry", e.value);
    for (const auto& [date, m] : s.daily_best) whole(("daily_best " + date).c_str(), m);
    if (!s.ghost.is_object()) out.push_back("ghost is not an object");
    return out;
}

}  // namespace mirk::test
