#pragma once
// HirdProvider: the warband ("Hird") service: a small team with a shared weekly
// goal of bone shards, a weekly rivalry, a ladder, collective unlocks and a
// feed of preset war cries. The program reaches the warband only through this
// interface (the global `Hirds`); this base answers as a service that has
// nothing. LocalHirdProvider simulates the whole warband on the device.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/op_result.hpp"

namespace mirk {

/// The player's warband; empty (no code) when the player has none.
struct HirdInfo {
    std::string name;
    std::string emblem;
    std::string code;
    std::int64_t created = 0;  ///< Unix seconds
    bool joined = false;       ///< joined by code rather than founded
    bool empty() const { return code.empty() && name.empty(); }
    nlohmann::json to_json() const;
};

struct HirdMember {
    std::string name;
    bool is_you = false;
    std::int64_t weekly = 0;
};

/// The current week's goal; an empty `id` means no week record (right after leaving).
struct WeeklyGoal {
    std::string id;
    std::int64_t target = 0;
    std::int64_t progress = 0;  ///< the whole warband's shards this week
    bool claimed = false;
    std::int64_t mine = 0;      ///< the player's own shards this week
    bool empty() const { return id.empty(); }
    nlohmann::json to_json() const;
};

struct FeedEntry {
    std::string name, text;
    std::int64_t t = 0;  ///< Unix seconds
};

/// A simulated rival warband.
struct DemoHird {
    std::string name, emblem;
    std::int64_t weekly = 0, lifetime = 0;
};

/// This week's rival; an empty `rival` means no rivalry yet.
struct Rivalry {
    std::string week, rival, rival_emblem;
    std::int64_t ours = 0, theirs = 0;
    std::string last_result;
    bool empty() const { return rival.empty(); }
};

struct LadderRow {
    std::string name, emblem;
    std::int64_t weekly = 0;
    bool is_you = false;
};

struct UnlockInfo {
    std::string_view id, name;
    std::int64_t at;
    std::string_view desc;
};

struct UnlockRow {
    std::string id, name, desc;
    std::int64_t at = 0;
    bool unlocked = false;
    std::int64_t progress = 0;  ///< the warband's lifetime shards
};

class HirdProvider {
public:
    static constexpr std::array<std::string_view, 4> EMBLEMS{"raven", "axes", "serpent", "helm"};
    static constexpr std::array<std::string_view, 4> EMBLEM_NAMES{"Raven Banner", "Crossed Axes", "Serpent", "Helm"};
    static constexpr std::array<std::string_view, 5> CALLOUTS{"To Valhalla!", "The Morvath stirs...",
                                                              "Shards for the hoard!", "The Hird stands as one.",
                                                              "Odin watches over us."};
    static constexpr std::int64_t WEEKLY_TARGET = 10000;
    static constexpr std::int64_t GOAL_STONE_REWARD = 2;
    static constexpr std::array<UnlockInfo, 2> UNLOCKS{{
        {"braziers", "Ember Braziers", 50000, "Twin braziers burn at the hall's gate."},
        {"pillars", "Carved Oath-Ring Pillars", 150000, "Pillars carved with the hird's oath-rings."},
    }};
    static constexpr std::array<std::string_view, 10> CODE_WORDS{"AXE",  "RAVEN", "WOLF",  "SERPENT", "HELM",
                                                                 "OATH", "STONE", "BLOOD", "FJORD",   "RUNE"};

    virtual ~HirdProvider() = default;

    /// Founds a warband: ok with "hird", or a refusal.
    virtual OpResult create_hird(const std::string& name, const std::string& emblem);
    /// Joins the warband of a code: ok with "hird" ("own" true for the player's own warband).
    virtual OpResult join_hird(const std::string& code);
    virtual void leave_hird() {}
    virtual bool has_hird() const { return false; }
    virtual const HirdInfo& get_hird() const;
    virtual const std::vector<HirdMember>& get_members() const;
    virtual const WeeklyGoal& get_weekly() const;
    /// Adds a run's shards to the warband (nothing without a warband or for n <= 0).
    virtual void contribute(std::int64_t /*shards*/) {}
    /// Pays the week's goal once it is reached: ok with "stones", or a refusal.
    virtual OpResult claim_goal() { return OpResult::refuse(); }
    /// The player's warband and the rivals, highest weekly shards first.
    virtual std::vector<LadderRow> get_leaderboard() { return {}; }
    virtual std::vector<UnlockRow> get_unlocks() const { return {}; }
    /// Posts a preset war cry as the player; any other text is ignored.
    virtual void send_callout(const std::string& /*text*/) {}
    /// The feed, oldest first.
    virtual const std::vector<FeedEntry>& get_feed() const;
    /// Starts a new week when the week id moved on.
    virtual void check_reset() {}
    /// This week's rivalry (chosen on the first ask of a week), or an empty record.
    virtual Rivalry get_rivalry() { return {}; }

    /// The week id of a Unix time: "w" + floor((floor(now / 86400) + 3) / 7); weeks begin
    /// on Monday at 00:00 UTC.
    static std::string week_id(std::int64_t unix_seconds);
    /// Whether a trimmed, upper-cased code reads "HIRD-", letters A-Z, "-", four digits.
    static bool is_valid_code(std::string_view code);
    /// The emblem's display name ("Raven Banner"), or the id itself when unknown.
    static std::string_view emblem_name(std::string_view emblem);
};

}  // namespace mirk
