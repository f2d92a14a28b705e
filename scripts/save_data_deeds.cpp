// SaveData: deeds, titles, the runner's name, the codex and the hidden marks.
#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"

namespace mirk {

using detail::contains;
using detail::find_id;

// Pays a deed once. An unknown id or a deed already held gives back a default record, which
// callers read through empty() as nothing new. The id is noted before the credits and one save
// covers both: a first call for dist_10000 pays 150 shards and 1 stone, a second pays nothing.
DeedRecord SaveData::award_achievement(std::string_view id) {
    const DeedInfo* deed = find_id(ACHIEVEMENTS, id);
    if (!deed || achievements.contains(std::string(id))) return {};
    achievements[std::string(id)] = _today();
    add_shards(deed->shards);
    add_stones(deed->stones);
    save_game();
    return {std::string(deed->id), std::string(deed->name), deed->shards, deed->stones};
}

std::vector<DeedRecord> SaveData::check_collection() {
    const bool skins_5 = skins_owned.size() >= 5;
    bool stat_master = false;
    for (const auto* track : {&upgrades, &wards})
        for (const auto& [id, tier] : *track) stat_master = stat_master || tier >= MAX_TIER;
    bool raven_master = true;
    for (const auto& [id, tier] : raven) raven_master = raven_master && tier >= RAVEN_MAX_TIER;

    std::vector<DeedRecord> out;
    auto award_if = [&](bool cond, std::string_view id) {
        if (!cond) return;
        // Deeds already held come back empty and are dropped, so repeated calls report only what
        // is new.
        if (DeedRecord r = award_achievement(id); !r.empty()) out.push_back(std::move(r));
    };
    award_if(skins_5, "skins_5");
    award_if(stat_master, "stat_master");
    award_if(raven_master, "raven_master");
    return out;
}

// ------------------------------------------------------------------ titles and names

std::vector<std::string> SaveData::titles_earned() const {
    auto earned = [&](std::string_view deed) { return achievements.contains(std::string(deed)); };
    // Read in step with TITLES by index, so a title added or moved there needs its rule at the
    // same place. A rule too many does not compile; one too few leaves the last title false.
    const bool rules[TITLES.size()] = {
        all_marks_found(),               // he_who_sees
        earned("perfect_run"),           // bane_of_cairnel
        earned("blood_moon_win"),        // blood_moon_hunter
        earned("streak_7"),              // oath_keeper
        _owns_skin("morvaths_chosen"),   // morvaths_chosen_t
        ragnarok_resets >= 1,            // ragnarok_born
    };
    std::vector<std::string> out;
    for (std::size_t i = 0; i < TITLES.size(); ++i)
        if (rules[i]) out.emplace_back(TITLES[i].id);
    return out;
}

bool SaveData::set_title(std::string_view id) {
    // An empty id passes and takes the title off.
    if (!id.empty() && !contains(titles_earned(), id)) return false;
    player_title = std::string(id);
    save_game();
    return true;
}

std::string SaveData::display_name() const {
    std::string name = viking_name.empty() ? std::string(NAMELESS_RUNNER) : viking_name;
    // An empty player_title matches no table id, so the bare name stands. With oath_keeper set,
    // Astrid becomes "Astrid, Oath-Keeper".
    if (const TitleInfo* t = find_id(TITLES, player_title)) name += ", " + std::string(t->name);
    return name;
}

std::string SaveData::generate_viking_name() {
    auto pick = [&](const auto& list) {
        return std::string(list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(rng_)]);
    };
    // Drawn in its own statement because the order in which the operands of + are evaluated is
    // unspecified; joined in one expression, the same generator state could give different names.
    std::string first = pick(NAME_FIRST);
    return first + " " + pick(NAME_EPITHET);
}

// ------------------------------------------------------------------ codex

const CodexEntry* SaveData::codex_entry(std::string_view id) const { return find_id(CODEX_ENTRIES, id); }

bool SaveData::unlock_codex(std::string_view id) {
    // The unlock distance is not looked at, so this is the way in for blood_moon_hunt, whose -1
    // check_codex skips.
    if (!codex_entry(id) || contains(codex_unlocked, id)) return false;
    codex_unlocked.emplace_back(id);
    save_game();
    return true;
}

std::vector<CodexEntry> SaveData::check_codex(std::int64_t score_m) {
    std::vector<CodexEntry> out;
    for (const CodexEntry& e : CODEX_ENTRIES) {
        if (e.unlock_m <= 0 || e.unlock_m > score_m || contains(codex_unlocked, e.id)) continue;
        codex_unlocked.emplace_back(e.id);
        out.push_back(e);
    }
    // One save for the whole batch: a first run of 2600 m opens sutton_hoo, oseberg and borre
    // together.
    if (!out.empty()) save_game();
    return out;
}

// ------------------------------------------------------------------ marks

std::vector<MarkInfo> SaveData::marks_in_zone(std::string_view zone) const {
    std::vector<MarkInfo> out;
    for (const MarkInfo& m : MARKS)
        if (m.zone == zone) out.push_back(m);
    return out;
}

bool SaveData::zone_complete(std::string_view zone) const {
    // Without this test an unknown zone would match no mark, fall through the loop and count as
    // complete.
    if (!find_id(MARK_ZONES, zone)) return false;
    for (const MarkInfo& m : MARKS)
        if (m.zone == zone && !contains(marks_found, m.id)) return false;
    return true;
}

bool SaveData::all_marks_found() const {
    // Every mark of the table, not merely as many ids: a stray id in a file counts for nothing.
    for (const MarkInfo& m : MARKS)
        if (!contains(marks_found, m.id)) return false;
    return true;
}

std::map<std::string, std::int64_t> SaveData::marks_by_zone() const {
    std::map<std::string, std::int64_t> out;
    // Zones start at 0 so that one without finds still appears in the exported record.
    for (const MarkZone& z : MARK_ZONES) out[std::string(z.id)] = 0;
    for (const MarkInfo& m : MARKS)
        if (contains(marks_found, m.id)) ++out[std::string(m.zone)];
    return out;
}

MarkFind SaveData::find_mark(std::string_view id) {
    MarkFind find;
    const MarkInfo* mark = find_id(MARKS, id);
    if (!mark || contains(marks_found, id)) return find;

    // Must come before the two completeness tests below, which read marks_found; otherwise the
    // last mark of a zone would not finish it.
    marks_found.emplace_back(id);
    mark_fragments = detail::add_capped(mark_fragments, 1);
    find.is_new = true;
    find.whisper = std::string(mark->whisper);
    find.shards = MARK_SHARD_BONUS;  // paid with the run's shards by record_run

    // Repeats have returned above, so only the mark that fills the zone gets here: th3 after th1
    // and th2 pays 1 stone. A complete zone is also known to MARK_ZONES, so the lookup below
    // cannot be null.
    if (zone_complete(mark->zone)) {
        const MarkZone* zone = find_id(MARK_ZONES, mark->zone);
        find.zone_done = std::string(zone->name);
        find.zone_tale = std::string(zone->tale);
        find.stones = zone->stones;
        add_stones(zone->stones);
    }
    if (all_marks_found()) {
        find.all_done = true;
        if (!_owns_skin("marked_by_morvath")) skins_owned.emplace_back("marked_by_morvath");
        if (player_title.empty()) player_title = "he_who_sees";
    }
    save_game();
    return find;
}

}  // namespace mirk
