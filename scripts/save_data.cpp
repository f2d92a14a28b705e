// SaveData: the profile's fields, the save file and the date operations.
#include "scripts/save_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <set>

#include "platform/os/files.hpp"
#include "platform/os/json_store.hpp"
#include "platform/os/log.hpp"
#include "scripts/save_data_util.hpp"

namespace mirk {

namespace detail {

// Formats into a stack buffer first and allocates a larger one only when the result does not fit.
// A formatting error gives an empty string.
std::string strf(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return {};
    // vsnprintf returns the full length without the terminator, so 255 characters still fit in the
    // buffer and 256 do not.
    if (std::size_t(n) < sizeof buf) return std::string(buf, std::size_t(n));
    std::string out(std::size_t(n) + 1, '\0');
    // The first call used up the argument list, so it must be started again before the second
    // pass. The extra byte in out holds the terminator and is cut off afterwards.
    va_start(ap, fmt);
    std::vsnprintf(out.data(), out.size(), fmt, ap);
    va_end(ap);
    out.resize(std::size_t(n));
    return out;
}

// Accepts exactly ten characters in the form YYYY-MM-DD. A character that is not a digit makes its
// part -1, which the range checks then refuse.
std::optional<std::int64_t> date_key_days(std::string_view key) {
    if (key.size() != 10 || key[4] != '-' || key[7] != '-') return std::nullopt;
    auto digits = [&](std::size_t at, std::size_t len) -> int {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) {
            if (key[i] < '0' || key[i] > '9') return -1;
            v = v * 10 + (key[i] - '0');
        }
        return v;
    };
    int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    if (y < 0 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    // The conversion does not reject a day its month lacks, so the date is turned back and
    // compared: 2023-02-29 comes back as 1 March and is refused, while 2024-02-29 returns
    // unchanged.
    std::int64_t days = plat::Clock::days_from_civil(y, m, d);
    int yy, mm, dd;
    plat::Clock::civil_from_days(days, yy, mm, dd);
    if (yy != y || mm != m || dd != d) return std::nullopt;  // 31 April and the like
    return days;
}

std::string date_key_of_days(std::int64_t days) {
    plat::CivilTime t;
    plat::Clock::civil_from_days(days, t.year, t.month, t.day);
    return t.date_key();
}

// Adds a gain to a total without passing WHOLE_MAX. A zero or negative b changes nothing, so this
// cannot be used to subtract.
std::int64_t add_capped(std::int64_t a, std::int64_t b) {
    if (b <= 0) return a;
    b = std::min(b, WHOLE_MAX);
    // Compares by subtraction because a + b could overflow. With a at WHOLE_MAX - 3 and b at 5 the
    // result is WHOLE_MAX, and a total already above the cap is kept rather than lowered.
    if (a > WHOLE_MAX - b) return std::max(a, WHOLE_MAX);
    return a + b;
}

void warn(const std::string& line) { plat::error_line(line); }

}  // namespace detail

using nlohmann::json;
using nlohmann::ordered_json;

nlohmann::json DeedRecord::to_json() const {
    // An empty record is written as {} and not as null, so a reader that expects an object still
    // gets one.
    if (empty()) return nlohmann::json::object();
    return {{"id", id}, {"name", name}, {"shards", shards}, {"stones", stones}};
}

SaveData::SaveData(plat::Files& files, plat::Clock& clock, plat::WebHost* web)
    : files_(files), clock_(clock), web_(web), rng_(std::random_device{}()) {}

// ------------------------------------------------------------------ dates

std::string SaveData::_today() const { return clock_.now_local().date_key(); }

std::string SaveData::_yesterday() const {
    // Pure calendar arithmetic on today's local date: no clock change can shift it.
    plat::CivilTime t = clock_.now_local();
    // Going through the day number takes care of month and year ends: 2024-03-01 gives 2024-02-29.
    return detail::date_key_of_days(plat::Clock::days_from_civil(t.year, t.month, t.day) - 1);
}

std::string SaveData::_date_of(std::int64_t unix) const { return clock_.local_time(unix).date_key(); }

// ------------------------------------------------------------------ writing

namespace {

// The key names the value, "d" for distances and "s" for shards, and board_list must be given the
// same one to read the entries back.
ordered_json board_json(const std::vector<BoardEntry>& board, const char* key) {
    ordered_json a = ordered_json::array();
    for (const auto& e : board) a.push_back({{key, e.value}, {"date", e.date}});
    return a;
}

}  // namespace

// These keys are the ones _load_from looks up. A new field needs a line in both, and a renamed key
// leaves the value in older saves unread, so the field keeps its default. The ordered type writes
// the keys in the order they are set here.
ordered_json SaveData::to_save_json() const {
    ordered_json j;
    j["bone_shards"] = bone_shards;
    j["spirit_stones"] = spirit_stones;
    j["linked_oskrel_id"] = linked_oskrel_id;
    j["last_synced_shards"] = last_synced_shards;
    j["best_distance_m"] = best_distance_m;
    j["best_shards_run"] = best_shards_run;
    j["daily_best"] = daily_best;
    j["upgrades"] = upgrades;
    j["wards"] = wards;
    j["raven"] = raven;
    j["raven_skin"] = raven_skin;
    j["raven_skins_owned"] = raven_skins_owned;
    j["skins_owned"] = skins_owned;
    j["skin"] = skin;
    j["runs_completed"] = runs_completed;
    j["total_shards_earned"] = total_shards_earned;
    j["total_stones_earned"] = total_stones_earned;
    j["total_distance_m"] = total_distance_m;
    j["active_play_seconds"] = active_play_seconds;
    j["gifts_sent_total"] = gifts_sent_total;
    j["gift_rowan"] = gift_rowan;
    j["gift_salt"] = gift_salt;
    j["last_daily_claim"] = last_daily_claim;
    j["daily_streak"] = daily_streak;
    j["mercy_used"] = mercy_used;
    j["colorblind"] = colorblind;
    j["frame_cap_30"] = frame_cap_30;
    j["haptics"] = haptics;
    j["muted"] = muted;
    j["brightness"] = brightness;
    j["ragnarok_resets"] = ragnarok_resets;
    j["redeemed_codes"] = redeemed_codes;
    j["codex_unlocked"] = codex_unlocked;
    j["marks_found"] = marks_found;
    j["mark_fragments"] = mark_fragments;
    j["viking_name"] = viking_name;
    j["player_title"] = player_title;
    j["last_cache_claim"] = last_cache_claim;
    j["trial_skin"] = trial_skin;
    j["trial_expiry"] = trial_expiry;
    j["last_winback"] = last_winback;
    j["achievements"] = achievements;
    j["board_distance"] = board_json(board_distance, "d");
    j["board_shards"] = board_json(board_shards, "s");
    j["ghost"] = ordered_json(ghost);
    j["tutorial_seen"] = tutorial_seen;
    j["fx_high"] = fx_high;
    j["hall_address"] = hall_address;
    j["version"] = SAVE_VERSION;
    return j;
}

bool SaveData::save_game() {
    // An atomic replace that keeps the previous file as .bak; on failure it prints one
    // line and leaves the old file, and the profile stays in memory for the next save.
    bool ok = plat::JsonStore(files_, clock_, std::string(SAVE_FILE)).save(to_save_json());
    // Counts successful writes only.
    if (ok) ++save_count_;
    if (ok) {
        save_error_.clear();
    } else {
        save_error_ = files_.last_error().empty() ? "the file could not be written" : files_.last_error();
    }
    // Runs whether or not the file was written, as the profile in memory is current either way.
    mirror_to_web();
    return ok;
}

// ------------------------------------------------------------------ reading

namespace {

// The whole text has to be a number, apart from trailing blanks: "12.5 " gives 12.5, while "12x"
// gives nothing. strtod also reads "inf" and "nan", which the finite check turns away.
std::optional<double> parse_real_text(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == s.c_str() || !end || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

/// A JSON value as a real: numbers, truth values and numeric texts; nullopt otherwise.
std::optional<double> as_real(const json& v) {
    if (v.is_number()) {
        double d = v.get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_string()) return parse_real_text(v.get<std::string>());
    return std::nullopt;
}

/// A JSON value as a whole number, a fraction cut toward zero, kept within 0..WHOLE_MAX.
std::optional<std::int64_t> as_whole(const json& v) {
    // A JSON number is passed on as it is, so a large integer is not rounded by a trip through a
    // double. Truth values and texts go through as_real first: true becomes 1 and "12.9" becomes
    // 12.
    if (v.is_number()) return detail::number_whole(v);
    if (auto r = as_real(v)) return detail::number_whole(json(*r));
    return std::nullopt;
}

// Numbers and truth values are taken in their JSON spelling, so an id stored as 123 loads as
// "123". Null, arrays and objects give nothing.
std::optional<std::string> as_text(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number() || v.is_boolean()) return v.dump();
    return std::nullopt;
}

// Any number but 0 counts as true. Texts are refused, even "true", and the caller's field then
// stays as it was.
std::optional<bool> as_truth(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    return std::nullopt;
}

/// The texts of a JSON array, without repeats; other elements are dropped.
std::vector<std::string> text_list(const json& a) {
    std::vector<std::string> out;
    // The set only answers whether a text was met before, while out keeps the order of first
    // appearance: ["b", "a", "b"] gives b, a.
    std::set<std::string> seen;
    for (const auto& e : a)
        if (e.is_string() && seen.insert(e.get<std::string>()).second) out.push_back(e.get<std::string>());
    return out;
}

// An entry without a usable value is skipped and the rest still load. An entry without a usable
// date is kept with an empty one.
std::vector<BoardEntry> board_list(const json& a, const char* key) {
    std::vector<BoardEntry> out;
    for (const auto& e : a) {
        if (!e.is_object() || !e.contains(key)) continue;
        auto value = as_whole(e[key]);
        if (!value) continue;
        BoardEntry b{*value, {}};
        if (auto it = e.find("date"); it != e.end())
            if (auto d = as_text(*it)) b.date = *d;
        out.push_back(std::move(b));
    }
    // A board holds its five best, best first, whatever a file says.
    std::stable_sort(out.begin(), out.end(), [](const BoardEntry& x, const BoardEntry& y) { return x.value > y.value; });
    // Cut only after the sort, so what goes is the lowest values. Among equal values the one later
    // in the file goes first, because the sort is stable.
    if (out.size() > BOARD_SIZE) out.resize(BOARD_SIZE);
    return out;
}

/// The tier-map merge: fixed keys only, each the saved whole number (0 where missing),
/// kept within 0..max_tier; a saved value that is not an object leaves the defaults.
void load_dict(std::map<std::string, std::int64_t>& dict, const json& root, const char* key,
               std::int64_t max_tier) {
    auto it = root.find(key);
    if (it == root.end() || !it->is_object()) return;
    // Walks the profile's own ids, so an unknown id in the file cannot add an entry. A tier above
    // the limit is lowered to max_tier, and one that cannot be read becomes 0.
    for (auto& [id, tier] : dict) {
        auto v = it->find(id);
        std::int64_t t = v == it->end() ? 0 : as_whole(*v).value_or(0);
        tier = std::clamp<std::int64_t>(t, 0, max_tier);
    }
}

}  // namespace

// Reads each field on its own, so one bad value does not spoil the others. A key that is missing
// or of an unusable type leaves the field as it stands. Nothing is reset first, so the defaults
// are only there if the profile has not been changed before loading.
void SaveData::_load_from(const json& root) {
    auto whole = [&](const char* key, std::int64_t& field) {
        if (auto it = root.find(key); it != root.end())
            if (auto v = as_whole(*it)) field = *v;
    };
    auto text = [&](const char* key, std::string& field) {
        if (auto it = root.find(key); it != root.end())
            if (auto v = as_text(*it)) field = *v;
    };
    auto truth = [&](const char* key, bool& field) {
        if (auto it = root.find(key); it != root.end())
            if (auto v = as_truth(*it)) field = *v;
    };
    auto real = [&](const char* key, double& field) {
        if (auto it = root.find(key); it != root.end())
            if (auto v = as_real(*it)) field = *v;
    };
    // The pointer leads into root and is null when the key is missing or of another type, so
    // callers test it before use.
    auto array = [&](const char* key) -> const json* {
        auto it = root.find(key);
        return it != root.end() && it->is_array() ? &*it : nullptr;
    };
    auto object = [&](const char* key) -> const json* {
        auto it = root.find(key);
        return it != root.end() && it->is_object() ? &*it : nullptr;
    };

    whole("bone_shards", bone_shards);
    whole("spirit_stones", spirit_stones);
    text("linked_oskrel_id", linked_oskrel_id);
    whole("last_synced_shards", last_synced_shards);
    whole("best_distance_m", best_distance_m);
    whole("best_shards_run", best_shards_run);
    if (auto o = object("daily_best")) {
        // Cleared so that the file's days replace the ones held instead of mixing with them. This
        // happens only once an object is found, and an empty object leaves no days.
        daily_best.clear();
        for (auto it = o->begin(); it != o->end(); ++it)
            if (auto v = as_whole(it.value())) daily_best[it.key()] = *v;
    }
    load_dict(upgrades, root, "upgrades", MAX_TIER);
    load_dict(wards, root, "wards", MAX_TIER);
    load_dict(raven, root, "raven", RAVEN_MAX_TIER);
    text("raven_skin", raven_skin);
    // An empty list is ignored here so the profile keeps the skins it starts with. The lists of
    // codes, codex entries and marks below do accept an empty array.
    if (auto a = array("raven_skins_owned"))
        if (auto list = text_list(*a); !list.empty()) raven_skins_owned = std::move(list);
    if (auto a = array("skins_owned"))
        if (auto list = text_list(*a); !list.empty()) skins_owned = std::move(list);
    text("skin", skin);
    whole("runs_completed", runs_completed);
    whole("total_shards_earned", total_shards_earned);
    whole("total_stones_earned", total_stones_earned);
    whole("total_distance_m", total_distance_m);
    real("active_play_seconds", active_play_seconds);
    // as_real sets no range, so a negative or huge time is brought within bounds here, which
    // as_whole does by itself for the whole numbers.
    active_play_seconds = std::clamp(active_play_seconds, 0.0, double(WHOLE_MAX));
    whole("gifts_sent_total", gifts_sent_total);
    whole("gift_rowan", gift_rowan);
    whole("gift_salt", gift_salt);
    text("last_daily_claim", last_daily_claim);
    whole("daily_streak", daily_streak);
    // Only the upper end needs a limit, since as_whole does not give values below 0.
    daily_streak = std::min<std::int64_t>(daily_streak, STREAK_MAX_BETWEEN_CLAIMS);
    truth("mercy_used", mercy_used);
    truth("colorblind", colorblind);
    truth("frame_cap_30", frame_cap_30);
    truth("haptics", haptics);
    truth("muted", muted);
    real("brightness", brightness);
    brightness = std::clamp(brightness, BRIGHTNESS_MIN, BRIGHTNESS_MAX);
    whole("ragnarok_resets", ragnarok_resets);
    if (auto a = array("redeemed_codes")) redeemed_codes = text_list(*a);
    if (auto a = array("codex_unlocked")) codex_unlocked = text_list(*a);
    if (auto a = array("marks_found")) marks_found = text_list(*a);
    whole("mark_fragments", mark_fragments);
    text("viking_name", viking_name);
    text("player_title", player_title);
    text("last_cache_claim", last_cache_claim);
    text("trial_skin", trial_skin);
    whole("trial_expiry", trial_expiry);
    text("last_winback", last_winback);
    if (auto o = object("achievements")) {
        achievements.clear();
        for (auto it = o->begin(); it != o->end(); ++it)
            if (auto v = as_text(it.value())) achievements[it.key()] = *v;
    }
    if (auto a = array("board_distance")) board_distance = board_list(*a, "d");
    if (auto a = array("board_shards")) board_shards = board_list(*a, "s");
    // Only checks that it is an object and copies it whole, so code that reads the ghost cannot
    // count on any field being present.
    if (auto o = object("ghost")) ghost = *o;
    truth("tutorial_seen", tutorial_seen);
    truth("fx_high", fx_high);
    text("hall_address", hall_address);

    // Ownership: an equipped skin the profile does not own (a loan that ran out) falls back.
    if (!detail::contains(raven_skins_owned, raven_skin)) raven_skin = "huginn";
    // These two checks come last because they need both the equipped skin and the owned list as
    // loaded, whichever of them the file held.
    if (!detail::contains(skins_owned, skin)) skin = "default";
}

void SaveData::load_game() {
    // A damaged file is never overwritten: the store keeps it aside, tries the backup and
    // says so on stderr; without a usable document the defaults stand.
    plat::JsonLoad loaded = plat::JsonStore(files_, clock_, std::string(SAVE_FILE)).load();
    // Does not save, so values corrected while loading reach the file only with the next
    // save_game.
    if (loaded.found()) _load_from(loaded.doc);
}

}  // namespace mirk
