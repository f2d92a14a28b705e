#pragma once
// SaveData: the player's profile and every rule that changes it. It is the
// single owner of progress: other modules read the public fields, change them
// through the operations below (each changing operation saves before it
// returns, except add_shards/add_stones) or set a field and call save_game().
//
// The constructor does not read the file: the owner calls load_game() once,
// right after creating the object (tests prepare the user folder first).
// Time and the calendar come only from the Clock; files only from Files.
//
// Rules live by domain: save_data.cpp (fields, load, save, dates),
// save_data_upgrades.cpp, save_data_cosmetics.cpp, save_data_streak.cpp,
// save_data_deeds.cpp, save_data_economy.cpp, save_data_events.cpp.
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/os/clock.hpp"
#include "scripts/op_result.hpp"
#include "scripts/save_data_tables.hpp"
#include "scripts/web_bridge.hpp"

namespace plat {
class Files;
class WebHost;
class Display;
}  // namespace plat

namespace mirk {

inline constexpr std::string_view SAVE_FILE = "mirkhaven_save.json";
inline constexpr int SAVE_VERSION = 2;
inline constexpr std::string_view EVENTS_FILE = "data/events.json";
inline constexpr std::string_view RUNE_CODES_FILE = "data/rune_codes.json";
inline constexpr double BRIGHTNESS_MIN = 0.55, BRIGHTNESS_MAX = 1.2;
inline constexpr int STREAK_MAX_BETWEEN_CLAIMS = 29;  ///< `daily_streak` between claims is 0..29
/// Whole numbers read from a file are kept within 0..WHOLE_MAX, so sums never overflow.
inline constexpr std::int64_t WHOLE_MAX = 1'000'000'000'000'000;  // 1e15

// Economy constants.
inline constexpr std::int64_t RAGNAROK_THRESHOLD = 5000;  ///< best distance (m) needed for a prestige reset
inline constexpr std::size_t BOARD_SIZE = 5;               ///< entries kept on each local board
inline constexpr double RAGNAROK_GAIN = 1.1;              ///< prestige factor, compounded per reset
inline constexpr double RAGNAROK_CAP = 2.0;               ///< upper bound of the prestige factor
inline constexpr double LEGENDARY_SKIN_MULT = 1.1;        ///< while `morvaths_chosen` is equipped
inline constexpr double ALL_MARKS_MULT = 1.05;            ///< once every hidden mark is found

// Full-moon reckoning.
inline constexpr std::int64_t FULL_MOON_REF_UNIX = 947182440;  ///< a new moon, 2000-01-06 18:14 UTC
inline constexpr double SYNODIC_MONTH_DAYS = 29.530588853;
inline constexpr double FULL_MOON_PHASE_DAYS = 14.765294;
inline constexpr double FULL_MOON_TOLERANCE_DAYS = 1.0;
/// Upper bound of each stacked event modifier: a calendar with absurd factors cannot make a
/// run's pay or pace overflow.
inline constexpr double EVENT_MODIFIER_MAX = 100.0;

/// The result of an award: empty (no id) when nothing was awarded.
struct DeedRecord {
    std::string id, name;
    std::int64_t shards = 0, stones = 0;
    bool empty() const { return id.empty(); }
    /// {"id","name","shards","stones"}, or {} when empty.
    nlohmann::json to_json() const;
};

/// One row of a local board: `value` is metres (distance board, key "d") or shards (key "s").
struct BoardEntry {
    std::int64_t value = 0;
    std::string date;  ///< DateKey of the run
    bool operator==(const BoardEntry&) const = default;
};

/// The reward of one streak day as the streak screen previews it.
struct RewardPreview {
    std::int64_t shards = 0, stones = 0;
    std::string skin;       ///< the row's skin value ("raven:<id>" for a raven skin) or empty
    std::string skin_name;  ///< display name of that skin, or empty
    bool milestone = false;
    std::string thanks;
};

/// daily_status(): where the streak stands today.
struct StreakStatus {
    std::int64_t day = 0;      ///< the streak day concerned
    bool available = false;    ///< a claim can be made now
    bool mercy_used = false;   ///< the cycle's mercy is spent
    bool mercy_offer = false;  ///< a day was missed and mercy can mend it
    bool reset = false;        ///< the streak is broken: the claim starts again at day 1
    std::int64_t lost = 0;     ///< with `reset`: the streak day that was lost
    std::optional<RewardPreview> preview;  ///< absent when today is already claimed
};

struct CacheStatus {
    bool available = false;
};

struct WinbackStatus {
    bool available = false;
    std::int64_t days = 0;  ///< whole days since the last streak claim, when available
};

/// find_mark(): what finding a mark gave. `is_new` is the record's "new".
struct MarkFind {
    bool is_new = false;
    std::string whisper;
    std::int64_t shards = 0;  ///< the mark bonus, paid by the run (not credited here)
    std::int64_t stones = 0;  ///< the zone's stones, already credited
    std::string zone_done;    ///< the zone's name when this find completed it
    std::string zone_tale;
    bool all_done = false;
};

/// An event-only runner skin; `event` is its event's name.
struct EventSkin {
    std::string id, name, desc;
    std::int64_t shards = 0, stones = 0;
    std::string event;
};

/// One event of the packaged calendar.
struct GameEvent {
    std::string id, name, blurb;
    std::optional<MonthDay> window_start, window_end;  ///< both set or both absent
    std::string recurring;                             ///< "full_moon", "friday_13th" or empty
    double shard_mult = 1.0, morvath_gain_mult = 1.0, obstacle_density = 1.0;
    bool blood_moon = false;
    std::vector<EventSkin> skins;  ///< `event` filled with this event's name
};

/// event_modifiers(): the active events' effects stacked.
struct EventModifiers {
    double shard_mult = 1.0;
    double morvath_gain_mult = 1.0;
    double obstacle_density = 1.0;
    bool blood_moon = false;
    std::string blurb;  ///< "<name>: <blurb>" of the last active event with a blurb
};

/// A rune code's reward.
struct RuneCode {
    std::int64_t shards = 0;
    std::string label;
};

class SaveData {
public:
    /// `web` is the page bridge when running in a web page, else null (mirroring does nothing).
    SaveData(plat::Files& files, plat::Clock& clock, plat::WebHost* web = nullptr);
    SaveData(const SaveData&) = delete;
    SaveData& operator=(const SaveData&) = delete;

    // ------------------------------------------------------------ profile fields (save order)
    std::int64_t bone_shards = 0;
    std::int64_t spirit_stones = 0;
    std::string linked_oskrel_id;
    std::int64_t last_synced_shards = 0;
    std::int64_t best_distance_m = 0;
    std::int64_t best_shards_run = 0;
    std::map<std::string, std::int64_t> daily_best;  ///< DateKey -> best daily distance (m)
    std::map<std::string, std::int64_t> upgrades{{"speed", 0}, {"leap", 0}, {"charm", 0}, {"greed", 0}};
    std::map<std::string, std::int64_t> wards{
        {"iron_nails", 0}, {"salt_lines", 0}, {"rowan_charms", 0}, {"seidr_lantern", 0}};
    std::map<std::string, std::int64_t> raven{{"scout", 0}, {"fetch", 0}, {"warn", 0}};
    std::string raven_skin = "huginn";
    std::vector<std::string> raven_skins_owned{"huginn"};
    std::vector<std::string> skins_owned{"default"};
    std::string skin = "default";
    std::int64_t runs_completed = 0;
    std::int64_t total_shards_earned = 0;
    std::int64_t total_stones_earned = 0;
    std::int64_t total_distance_m = 0;
    double active_play_seconds = 0.0;
    std::int64_t gifts_sent_total = 0;
    std::int64_t gift_rowan = 0;
    std::int64_t gift_salt = 0;
    std::string last_daily_claim;
    std::int64_t daily_streak = 0;
    bool mercy_used = false;
    bool colorblind = false;
    bool frame_cap_30 = false;
    bool haptics = true;
    bool muted = false;
    double brightness = 1.0;
    std::int64_t ragnarok_resets = 0;
    std::vector<std::string> redeemed_codes;
    std::vector<std::string> codex_unlocked;
    std::vector<std::string> marks_found;
    std::int64_t mark_fragments = 0;
    std::string viking_name;
    std::string player_title;
    std::string last_cache_claim;
    std::string trial_skin;
    std::int64_t trial_expiry = 0;
    std::string last_winback;
    std::map<std::string, std::string> achievements;  ///< earned deed id -> DateKey of the day earned
    std::vector<BoardEntry> board_distance;
    std::vector<BoardEntry> board_shards;
    nlohmann::json ghost = nlohmann::json::object();  ///< the saved ghost record, or {} for none
    bool tutorial_seen = false;
    bool fx_high = true;
    std::string hall_address;  ///< the online hall's address (settings); empty: the game stays offline

    // ------------------------------------------------------------ runtime only (never saved)
    bool debug_halloween = false;  ///< set from --halloween: "seven_nights" is active on any date

    // ------------------------------------------------------------ file and dates
    /// Writes the whole profile (compact JSON, "version" 2), then mirror_to_web(). False when
    /// the write failed (one line on stderr; the profile stays in memory for the next save).
    bool save_game();
    /// Reads the save file into the profile. A file that does not parse is kept aside as
    /// "mirkhaven_save.json.corrupt-<unix seconds>" and the .bak is tried (plat::JsonStore).
    void load_game();
    /// The whole profile as the save record.
    nlohmann::ordered_json to_save_json() const;
    /// Why the last save failed, the system's text ("No space left on device"); empty while
    /// saves succeed.
    const std::string& save_error() const { return save_error_; }
    /// Number of successful saves since construction.
    std::uint64_t save_count() const { return save_count_; }
    /// Today's local DateKey.
    std::string _today() const;
    /// The local calendar day before today.
    std::string _yesterday() const;
    /// The local DateKey of a Unix time.
    std::string _date_of(std::int64_t unix) const;
    /// Seeds the cosmetic random source (cache draws, names); unseeded otherwise.
    void seed_random(std::uint64_t seed) { rng_.seed(seed); }

    // ------------------------------------------------------------ upgrade tracks
    std::int64_t upgrade_tier(std::string_view id) const;  ///< 0 for an unknown id
    std::int64_t ward_tier(std::string_view id) const;
    std::int64_t raven_tier(std::string_view id) const;
    double speed_mult() const;            ///< 1 + 0.08 t
    double jump_mult() const;             ///< 1 + 0.1 t
    int charm_charges() const;            ///< stumbles negated per run
    double greed_mult() const;            ///< 1 + 0.5 t, pickup shard factor
    double iron_gain_factor() const;      ///< 1 - 0.08 t, on the Morvath's gain per stumble
    double iron_decay_mult() const;       ///< 1 + 0.15 t, on the decay of that gain
    double salt_shield_duration() const;  ///< 0 at tier 0, else 1.5 + 0.5 t seconds
    int rowan_charges() const;            ///< catches turned away per run
    double lantern_radius() const;        ///< 0 at tier 0, else 200 + 150 t px
    double scout_range() const;           ///< 320 + 130 t px
    double fetch_radius() const;          ///< 60 + 40 t px
    int warn_level() const;               ///< raven warning tier
    std::string effect_text(std::string_view stat) const;
    std::string next_effect_text(std::string_view stat) const;
    std::string tier_text(std::string_view stat) const;
    std::string ward_effect_text(std::string_view ward) const;
    std::string ward_next_text(std::string_view ward) const;
    std::string ward_tier_text(std::string_view ward) const;
    std::string raven_effect_text(std::string_view aid) const;
    std::string raven_next_text(std::string_view aid) const;
    /// "MAX", "2 spirit stones" for the last step of a 5-tier track, else "%d bone shards".
    std::string cost_text_for(std::int64_t tier, std::int64_t max_tier) const;
    bool can_afford_tier(std::int64_t tier, std::int64_t max_tier) const;
    OpResult purchase_upgrade(std::string_view stat);
    OpResult purchase_ward(std::string_view ward);
    OpResult purchase_raven(std::string_view aid);

    // ------------------------------------------------------------ cosmetics
    /// The runner skin, else the seasonal skin with that id; null when neither.
    const SkinInfo* skin_info(std::string_view id) const;
    const SkinInfo* raven_skin_info(std::string_view id) const;  ///< null when not a raven skin
    std::string skin_cost_text(std::string_view id) const;
    OpResult purchase_skin(std::string_view id);
    /// Equips an owned (or currently loaned) runner skin and saves; false otherwise.
    bool equip_skin(std::string_view id);
    bool can_equip_skin(std::string_view id) const;
    bool seasonal_active(std::string_view id) const;
    /// The seasonal skins on sale today, in table order.
    std::vector<SkinInfo> active_seasonal_skins() const;
    OpResult purchase_raven_skin(std::string_view id);
    bool equip_raven_skin(std::string_view id);

    // ------------------------------------------------------------ streak, mercy, cache, winback
    StreakStatus daily_status() const;
    /// Payload: day, shards, stones, extra, milestone, thanks, achievement, cycle_complete.
    OpResult claim_daily();
    OpResult apply_mercy();
    OpResult use_mercy_stone();
    /// Sets `last_daily_claim` to the local date of a Unix time and saves (diagnostics).
    void debug_set_last_claim(std::int64_t unix);
    /// The preview of a streak day, 1..30.
    RewardPreview _reward_preview(std::int64_t day) const;
    CacheStatus cache_status() const;
    /// Payload: kind ("shards", "salt", "rowan", "trial"), detail.
    OpResult claim_cache();
    bool trial_active() const;
    WinbackStatus winback_status() const;
    /// Payload: days, shards, line.
    OpResult claim_winback();

    // ------------------------------------------------------------ deeds, titles, codex, marks
    /// Awards a deed once, pays it and saves; an empty record when already earned or unknown.
    DeedRecord award_achievement(std::string_view id);
    /// skins_5, stat_master, raven_master, each when newly earned.
    std::vector<DeedRecord> check_collection();
    std::vector<std::string> titles_earned() const;
    /// Empty clears the title; an earned id sets it; both save. False for an id not earned.
    bool set_title(std::string_view id);
    std::string display_name() const;
    /// A given name and an epithet joined by a space; changes nothing.
    std::string generate_viking_name();
    const CodexEntry* codex_entry(std::string_view id) const;  ///< null when no entry has that id
    bool unlock_codex(std::string_view id);
    /// Unlocks every entry whose distance is reached by this single run; gives the new ones.
    std::vector<CodexEntry> check_codex(std::int64_t score_m);
    std::vector<MarkInfo> marks_in_zone(std::string_view zone) const;
    bool zone_complete(std::string_view zone) const;
    bool all_marks_found() const;
    std::map<std::string, std::int64_t> marks_by_zone() const;
    MarkFind find_mark(std::string_view id);

    // ------------------------------------------------------------ run recording and economy
    /// Credits shards to the balance and the total; does not save (the caller saves).
    void add_shards(std::int64_t n);
    /// Credits stones to the balance and the total; does not save.
    void add_stones(std::int64_t n);
    /// Prestige x event x legendary skin x all marks.
    double shard_gain_mult() const;
    /// Records a finished run (bests, boards, totals), saves, gives the milestone deeds.
    std::vector<DeedRecord> record_run(std::int64_t score_m, std::int64_t shards, std::int64_t stones);
    bool record_daily_best(const std::string& date_key, std::int64_t score_m);
    std::int64_t get_daily_best(const std::string& date_key) const;
    /// Distance, shard and play-time deeds newly earned, in table order.
    std::vector<DeedRecord> check_milestones();
    void save_ghost(const nlohmann::json& data);
    void clear_ghost();
    double ragnarok_mult() const;
    bool can_ragnarok() const;
    /// Payload: resets, mult.
    OpResult do_ragnarok();
    /// Payload: shards, label.
    OpResult redeem_code(std::string_view raw);
    /// The exported progress record as JSON text.
    std::string build_ecosystem_json() const;
    /// Stores the exported record in the page's storage; does nothing outside a page.
    void mirror_to_web() const;
    double ambient_floor() const;
    /// 30 fps when `frame_cap_30`, else 60.
    void apply_frame_cap(plat::Display& display) const;

    // ------------------------------------------------------------ seasonal events
    /// Active events for today, in file order (the calendar is read on first use).
    std::vector<GameEvent> active_events() const;
    bool halloween_active() const;
    EventModifiers event_modifiers() const;
    std::vector<EventSkin> event_skins() const;
    /// An event skin of any event of the calendar, running or not (the name of an owned
    /// skin whose event has ended); nullopt when the calendar has none of that id.
    std::optional<EventSkin> calendar_skin(std::string_view id) const;
    OpResult purchase_event_skin(std::string_view id);
    /// Today's local date (year, month, day, weekday).
    plat::CivilTime event_date() const;

private:
    void _load_from(const nlohmann::json& root);
    OpResult _purchase_track(std::map<std::string, std::int64_t>& track, std::string_view id,
                             std::string_view unknown_reason);
    void _submit_board(std::vector<BoardEntry>& board, std::int64_t value);
    const std::vector<GameEvent>& _calendar() const;
    bool _event_active(const GameEvent& e, const plat::CivilTime& date) const;
    bool _owns_skin(std::string_view id) const;
    /// Pays both prices, or gives the refusal naming what is short (shards tested first).
    std::optional<OpResult> _pay(std::int64_t shards, std::int64_t stones);

    plat::Files& files_;
    plat::Clock& clock_;
    mutable WebBridge web_;  ///< the page's progress store (does nothing outside a page)
    std::mt19937_64 rng_;
    std::uint64_t save_count_ = 0;
    std::string save_error_;
    mutable std::optional<std::vector<GameEvent>> calendar_;      ///< read once per program run
    std::optional<std::map<std::string, RuneCode>> rune_codes_;  ///< read on first redeem that finds it
};

/// Whether a date is a full-moon day (noon of the date, read as UTC).
bool is_full_moon_day(int year, int month, int day);
/// Whether (month, day) lies in the window start..end, both ends included, not wrapping the year.
bool in_window(MonthDay md, MonthDay start, MonthDay end);

}  // namespace mirk
