// SaveData: credits, the shard gain factor, run recording, boards, daily bests,
// the ghost, the prestige reset, rune codes, the exported record and settings values.
#include <algorithm>
#include <cctype>

#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "platform/os/web_host.hpp"
#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"

namespace mirk {

using detail::contains;
using detail::strf;
using detail::warn;

// The lifetime total is kept apart from the balance, and it is what the deeds shards_100 to
// shards_10000 test.
void SaveData::add_shards(std::int64_t n) {
    bone_shards = detail::add_capped(bone_shards, n);
    total_shards_earned = detail::add_capped(total_shards_earned, n);
}

void SaveData::add_stones(std::int64_t n) {
    spirit_stones = detail::add_capped(spirit_stones, n);
    total_stones_earned = detail::add_capped(total_stones_earned, n);
}

double SaveData::ragnarok_mult() const {
    double m = 1.0;
    // Stops once the product reaches the cap, so a large reset count costs few steps; the min
    // below trims the overshoot of the last one.
    for (std::int64_t i = 0; i < ragnarok_resets && m < RAGNAROK_CAP; ++i) m *= RAGNAROK_GAIN;
    return std::min(m, RAGNAROK_CAP);
}

// The factors multiply. record_run does not apply this value; it credits the shards as passed.
double SaveData::shard_gain_mult() const {
    double m = ragnarok_mult() * event_modifiers().shard_mult;
    // The worn skin counts, not ownership, and trial_skin is not consulted.
    if (skin == "morvaths_chosen") m *= LEGENDARY_SKIN_MULT;
    if (all_marks_found()) m *= ALL_MARKS_MULT;
    return m;
}

void SaveData::_submit_board(std::vector<BoardEntry>& board, std::int64_t value) {
    // Appended before the sort, so a tie with the last place of a full board puts the new result
    // behind the older one, where the cut below drops it.
    board.push_back({value, _today()});
    // Larger first; a stable sort keeps earlier results ahead of equal later ones.
    std::stable_sort(board.begin(), board.end(), [](const BoardEntry& a, const BoardEntry& b) { return a.value > b.value; });
    if (board.size() > BOARD_SIZE) board.resize(BOARD_SIZE);
}

std::vector<DeedRecord> SaveData::record_run(std::int64_t score_m, std::int64_t shards, std::int64_t stones) {
    // Negative input counts as 0, so a run cannot record less than nothing.
    score_m = std::max<std::int64_t>(score_m, 0);
    shards = std::max<std::int64_t>(shards, 0);
    stones = std::max<std::int64_t>(stones, 0);
    runs_completed = detail::add_capped(runs_completed, 1);
    add_shards(shards);
    add_stones(stones);
    total_distance_m = detail::add_capped(total_distance_m, score_m);
    best_distance_m = std::max(best_distance_m, score_m);
    best_shards_run = std::max(best_shards_run, shards);
    _submit_board(board_distance, score_m);
    _submit_board(board_shards, shards);
    // The run is saved before any deed is judged, and each new deed saves again by itself. The
    // totals must be updated by now because check_milestones reads them: 950 m plus a run of 60 m
    // makes 1010 and earns dist_1000.
    save_game();
    return check_milestones();
}

bool SaveData::record_daily_best(const std::string& date_key, std::int64_t score_m) {
    // A date without an entry reads as 0, so a score of 0 or less is not stored.
    if (score_m <= get_daily_best(date_key)) return false;
    daily_best[date_key] = std::min(score_m, WHOLE_MAX);
    save_game();
    return true;
}

std::int64_t SaveData::get_daily_best(const std::string& date_key) const {
    auto it = daily_best.find(date_key);
    return it == daily_best.end() ? 0 : it->second;
}

// At 990 lifetime shards, a first dist_1000 pays 50 and makes 1040, yet shards_1000 waits for the
// next call. Play time is compared in seconds, so 5 hours is 18000.
std::vector<DeedRecord> SaveData::check_milestones() {
    // All conditions are taken on the totals as they stand, before any of these awards pays.
    const struct {
        std::string_view id;
        bool holds;
    } rules[] = {
        {"dist_100", total_distance_m >= 100},         {"dist_1000", total_distance_m >= 1000},
        {"dist_10000", total_distance_m >= 10000},     {"shards_100", total_shards_earned >= 100},
        {"shards_1000", total_shards_earned >= 1000},  {"shards_10000", total_shards_earned >= 10000},
        {"play_15m", active_play_seconds >= 900},      {"play_1h", active_play_seconds >= 3600},
        {"play_5h", active_play_seconds >= 18000},
    };
    std::vector<DeedRecord> out;
    for (const auto& rule : rules)
        if (rule.holds)
            if (DeedRecord r = award_achievement(rule.id); !r.empty()) out.push_back(std::move(r));
    return out;
}

void SaveData::save_ghost(const nlohmann::json& data) {
    // Data that is not an object is stored as an empty one, the same state clear_ghost leaves.
    ghost = data.is_object() ? data : nlohmann::json::object();
    save_game();
}

void SaveData::clear_ghost() {
    ghost = nlohmann::json::object();
    save_game();
}

// Tests the best single run, which do_ragnarok leaves as it is, so a player who once qualified
// keeps qualifying.
bool SaveData::can_ragnarok() const { return best_distance_m >= RAGNAROK_THRESHOLD; }

OpResult SaveData::do_ragnarok() {
    if (!can_ragnarok())
        return OpResult::refuse(strf("best distance has not reached %lldm", static_cast<long long>(RAGNAROK_THRESHOLD)));
    // Tiers go back to 0 with their keys kept; shards, stones and skins are not touched.
    for (auto* track : {&upgrades, &wards, &raven})
        for (auto& [id, tier] : *track) tier = 0;
    ragnarok_resets = detail::add_capped(ragnarok_resets, 1);
    save_game();
    // The count is already raised here, so mult is the factor in force from now on.
    return OpResult::success({{"resets", ragnarok_resets}, {"mult", ragnarok_mult()}});
}

// ------------------------------------------------------------------ rune codes

namespace {

/// The rune-code table from the packaged file, or nullopt (with one line on stderr) when
/// the file is missing or not in the expected form.
std::optional<std::map<std::string, RuneCode>> read_rune_codes(const plat::Files& files) {
    const std::string file(RUNE_CODES_FILE);
    auto text = files.read_package(file);
    if (!text) {
        warn(file + ": not found; rune codes cannot be redeemed");
        return std::nullopt;
    }
    // With exceptions switched off, bad text gives a discarded value to test instead of a throw.
    auto root = nlohmann::json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        warn(file + (root.is_discarded() ? ": not valid JSON" : ": not a JSON object") + "; rune codes cannot be redeemed");
        return std::nullopt;
    }
    auto codes = root.find("codes");
    if (codes == root.end() || !codes->is_object()) {
        warn(file + ": has no \"codes\" object; rune codes cannot be redeemed");
        return std::nullopt;
    }
    std::map<std::string, RuneCode> table;
    for (auto it = codes->begin(); it != codes->end(); ++it) {
        const std::string& key = it.key();
        // normalise_code upper-cases the input before the lookup, so a key with a small letter is
        // reported, yet it stays in the table.
        if (std::any_of(key.begin(), key.end(), [](unsigned char c) { return std::islower(c); }))
            warn(file + ": code \"" + key + "\" is not in upper case and can never match");
        RuneCode code;
        if (const auto& v = it.value(); v.is_object()) {
            // An amount that number_whole cannot take becomes 0; the code itself can still be
            // redeemed.
            if (auto s = v.find("shards"); s != v.end()) code.shards = detail::number_whole(*s).value_or(0);
            if (auto l = v.find("label"); l != v.end() && l->is_string()) code.label = l->get<std::string>();
        }
        table.emplace(key, std::move(code));
    }
    return table;
}

/// White space removed at both ends, letters in upper case. The result is only ever
/// compared with the table's keys and stored as text.
std::string normalise_code(std::string_view raw) {
    // Taking unsigned char matters: isspace on a negative value other than EOF is undefined, and
    // bytes above 127 are negative where char is signed. The cast for toupper below has the same
    // reason.
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!raw.empty() && space(raw.front())) raw.remove_prefix(1);
    while (!raw.empty() && space(raw.back())) raw.remove_suffix(1);
    std::string code(raw);
    for (char& c : code) c = char(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

}  // namespace

OpResult SaveData::redeem_code(std::string_view raw) {
    const std::string code = normalise_code(raw);
    if (!rune_codes_) rune_codes_ = read_rune_codes(files_);  // looked for again while missing
    const RuneCode* entry = nullptr;
    if (rune_codes_)
        if (auto it = rune_codes_->find(code); it != rune_codes_->end()) entry = &it->second;
    if (!entry) return OpResult::refuse("the runes say nothing: unknown code");
    // Tested after the table lookup, so a spent code since removed from the table is answered as
    // unknown. The normalised form is what gets stored, so " abc " and "ABC" are one code.
    if (contains(redeemed_codes, code)) return OpResult::refuse("this code has already been spent");
    redeemed_codes.push_back(code);
    add_shards(entry->shards);
    save_game();
    return OpResult::success({{"shards", entry->shards}, {"label", entry->label}});
}

// ------------------------------------------------------------------ exported record

std::string SaveData::build_ecosystem_json() const {
    // The ordered type writes the keys in the order they are set here instead of sorting them by
    // name.
    nlohmann::ordered_json j;
    j["game"] = "mirkhaven";
    j["runs_completed"] = runs_completed;
    j["best_distance"] = best_distance_m;
    j["total_bone_shards"] = total_shards_earned;
    j["total_spirit_stones"] = total_stones_earned;
    j["upgrades"] = upgrades;
    j["wards"] = wards;
    j["raven"] = raven;
    j["skin"] = skin;
    j["daily_streak"] = daily_streak;
    auto ids = nlohmann::ordered_json::array();
    for (const auto& [id, date] : achievements) ids.push_back(id);
    j["achievements"] = std::move(ids);
    j["mark_fragments"] = mark_fragments;
    j["marks_by_zone"] = marks_by_zone();
    j["marks_complete"] = all_marks_found();
    j["viking_name"] = viking_name;
    j["player_title"] = player_title;
    j["display_name"] = display_name();
    j["active_play_seconds"] = static_cast<std::int64_t>(active_play_seconds);
    j["total_distance_m"] = total_distance_m;
    return detail::dump_text(j);
}

void SaveData::mirror_to_web() const {
    if (web_.in_page()) web_.store_progress(build_ecosystem_json());
}

// ------------------------------------------------------------------ settings values

double SaveData::ambient_floor() const {
    // Maps brightness in a straight line: BRIGHTNESS_MIN gives 0.62, 0.65 above it gives 0.62 +
    // 0.53 = 1.15, and halfway, 0.325 above, gives 0.885. The clamp holds values outside that span
    // to its ends.
    return std::clamp(0.62 + (brightness - BRIGHTNESS_MIN) / 0.65 * 0.53, 0.62, 1.15);
}

void SaveData::apply_frame_cap(plat::Display& display) const { display.set_frame_cap(frame_cap_30 ? 30 : 60); }

}  // namespace mirk
