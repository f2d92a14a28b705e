#include "scripts/save_data.hpp"

#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "platform/os/web_host.hpp"

// Placeholder bodies: the interface is fixed, the rules follow.
namespace mirk {

nlohmann::json DeedRecord::to_json() const {
    if (empty()) return nlohmann::json::object();
    return {{"id", id}, {"name", name}, {"shards", shards}, {"stones", stones}};
}

SaveData::SaveData(plat::Files& files, plat::Clock& clock, plat::WebHost* web)
    : files_(files), clock_(clock), web_(web), rng_(std::random_device{}()) {}

bool SaveData::save_game() { return false; }
void SaveData::load_game() {}
nlohmann::ordered_json SaveData::to_save_json() const { return nlohmann::ordered_json::object(); }
std::string SaveData::_today() const { return clock_.now_local().date_key(); }
std::string SaveData::_yesterday() const { return {}; }
std::string SaveData::_date_of(std::int64_t unix) const { return clock_.local_time(unix).date_key(); }
void SaveData::_load_from(const nlohmann::ordered_json&) {}

std::int64_t SaveData::upgrade_tier(std::string_view) const { return 0; }
std::int64_t SaveData::ward_tier(std::string_view) const { return 0; }
std::int64_t SaveData::raven_tier(std::string_view) const { return 0; }
double SaveData::speed_mult() const { return 1.0; }
double SaveData::jump_mult() const { return 1.0; }
int SaveData::charm_charges() const { return 0; }
double SaveData::greed_mult() const { return 1.0; }
double SaveData::iron_gain_factor() const { return 1.0; }
double SaveData::iron_decay_mult() const { return 1.0; }
double SaveData::salt_shield_duration() const { return 0.0; }
int SaveData::rowan_charges() const { return 0; }
double SaveData::lantern_radius() const { return 0.0; }
double SaveData::scout_range() const { return 320.0; }
double SaveData::fetch_radius() const { return 60.0; }
int SaveData::warn_level() const { return 0; }
std::string SaveData::effect_text(std::string_view) const { return {}; }
std::string SaveData::next_effect_text(std::string_view) const { return {}; }
std::string SaveData::tier_text(std::string_view) const { return {}; }
std::string SaveData::ward_effect_text(std::string_view) const { return {}; }
std::string SaveData::ward_next_text(std::string_view) const { return {}; }
std::string SaveData::ward_tier_text(std::string_view) const { return {}; }
std::string SaveData::raven_effect_text(std::string_view) const { return {}; }
std::string SaveData::raven_next_text(std::string_view) const { return {}; }
std::string SaveData::cost_text_for(std::int64_t, std::int64_t) const { return {}; }
bool SaveData::can_afford_tier(std::int64_t, std::int64_t) const { return false; }
OpResult SaveData::purchase_upgrade(std::string_view) { return OpResult::refuse(); }
OpResult SaveData::purchase_ward(std::string_view) { return OpResult::refuse(); }
OpResult SaveData::purchase_raven(std::string_view) { return OpResult::refuse(); }
OpResult SaveData::_purchase_track(std::map<std::string, std::int64_t>&, std::string_view, std::string_view) {
    return OpResult::refuse();
}

const SkinInfo* SaveData::skin_info(std::string_view) const { return nullptr; }
const SkinInfo* SaveData::raven_skin_info(std::string_view) const { return nullptr; }
std::string SaveData::skin_cost_text(std::string_view) const { return "?"; }
OpResult SaveData::purchase_skin(std::string_view) { return OpResult::refuse(); }
bool SaveData::equip_skin(std::string_view) { return false; }
bool SaveData::can_equip_skin(std::string_view) const { return false; }
bool SaveData::seasonal_active(std::string_view) const { return false; }
std::vector<SkinInfo> SaveData::active_seasonal_skins() const { return {}; }
OpResult SaveData::purchase_raven_skin(std::string_view) { return OpResult::refuse(); }
bool SaveData::equip_raven_skin(std::string_view) { return false; }
bool SaveData::_owns_skin(std::string_view) const { return false; }

StreakStatus SaveData::daily_status() const { return {}; }
OpResult SaveData::claim_daily() { return OpResult::refuse(); }
OpResult SaveData::apply_mercy() { return OpResult::refuse(); }
OpResult SaveData::use_mercy_stone() { return OpResult::refuse(); }
void SaveData::debug_set_last_claim(std::int64_t) {}
RewardPreview SaveData::_reward_preview(std::int64_t) const { return {}; }
CacheStatus SaveData::cache_status() const { return {}; }
OpResult SaveData::claim_cache() { return OpResult::refuse(); }
bool SaveData::trial_active() const { return false; }
WinbackStatus SaveData::winback_status() const { return {}; }
OpResult SaveData::claim_winback() { return OpResult::refuse(); }

DeedRecord SaveData::award_achievement(std::string_view) { return {}; }
std::vector<DeedRecord> SaveData::check_collection() { return {}; }
std::vector<std::string> SaveData::titles_earned() const { return {}; }
bool SaveData::set_title(std::string_view) { return false; }
std::string SaveData::display_name() const { return std::string(NAMELESS_RUNNER); }
std::string SaveData::generate_viking_name() { return "Astrid Barrow-Born"; }
const CodexEntry* SaveData::codex_entry(std::string_view) const { return nullptr; }
bool SaveData::unlock_codex(std::string_view) { return false; }
std::vector<CodexEntry> SaveData::check_codex(std::int64_t) { return {}; }
std::vector<MarkInfo> SaveData::marks_in_zone(std::string_view) const { return {}; }
bool SaveData::zone_complete(std::string_view) const { return false; }
bool SaveData::all_marks_found() const { return false; }
std::map<std::string, std::int64_t> SaveData::marks_by_zone() const { return {}; }
MarkFind SaveData::find_mark(std::string_view) { return {}; }

void SaveData::add_shards(std::int64_t) {}
void SaveData::add_stones(std::int64_t) {}
double SaveData::shard_gain_mult() const { return 1.0; }
std::vector<DeedRecord> SaveData::record_run(std::int64_t, std::int64_t, std::int64_t) { return {}; }
bool SaveData::record_daily_best(const std::string&, std::int64_t) { return false; }
std::int64_t SaveData::get_daily_best(const std::string&) const { return 0; }
std::vector<DeedRecord> SaveData::check_milestones() { return {}; }
void SaveData::save_ghost(const nlohmann::json&) {}
void SaveData::clear_ghost() {}
double SaveData::ragnarok_mult() const { return 1.0; }
bool SaveData::can_ragnarok() const { return false; }
OpResult SaveData::do_ragnarok() { return OpResult::refuse(); }
OpResult SaveData::redeem_code(std::string_view) { return OpResult::refuse(); }
std::string SaveData::build_ecosystem_json() const { return "{}"; }
void SaveData::mirror_to_web() const {}
double SaveData::ambient_floor() const { return 0.9869; }
void SaveData::apply_frame_cap(plat::Display& display) const { display.set_frame_cap(frame_cap_30 ? 30 : 60); }
void SaveData::_submit_board(std::vector<BoardEntry>&, std::int64_t) {}

std::vector<GameEvent> SaveData::active_events() const { return {}; }
bool SaveData::halloween_active() const { return false; }
EventModifiers SaveData::event_modifiers() const { return {}; }
std::vector<EventSkin> SaveData::event_skins() const { return {}; }
OpResult SaveData::purchase_event_skin(std::string_view) { return OpResult::refuse(); }
plat::CivilTime SaveData::event_date() const { return clock_.now_local(); }
const std::vector<GameEvent>& SaveData::_calendar() const {
    if (!calendar_) calendar_.emplace();
    return *calendar_;
}
bool SaveData::_event_active(const GameEvent&, const plat::CivilTime&) const { return false; }

bool is_full_moon_day(int, int, int) { return false; }
bool in_window(MonthDay, MonthDay, MonthDay) { return false; }

}  // namespace mirk
