// SaveData: the seasonal events calendar, its modifiers and event skins.
#include <algorithm>
#include <cmath>

#include "platform/os/files.hpp"
#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"

namespace mirk {

using detail::warn;
using nlohmann::json;

// The phase is the age in days since the last new moon, found as the remainder after whole lunar
// months. A day counts when that age lies within the tolerance of the full phase.
bool is_full_moon_day(int year, int month, int day) {
    // Noon of the date read as UTC, measured in days from a known new moon.
    const std::int64_t noon = plat::Clock::days_from_civil(year, month, day) * 86400 + 43200;
    double phase = std::fmod(double(noon - FULL_MOON_REF_UNIX) / 86400.0, SYNODIC_MONTH_DAYS);
    // fmod keeps the sign of its first operand, so a date before the reference gives a negative
    // remainder: 2 days before it becomes SYNODIC_MONTH_DAYS minus 2.
    if (phase < 0) phase += SYNODIC_MONTH_DAYS;
    return std::abs(phase - FULL_MOON_PHASE_DAYS) <= FULL_MOON_TOLERANCE_DAYS;
}

namespace {

// A missing key and a value of the wrong type both read as empty, where get on a non-string would
// throw.
std::string text_or_empty(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/// [month, day] with month 1..12 and day 1..31.
std::optional<MonthDay> month_day(const json& v) {
    // Size is tested before indexing and type before get; 10.0 is a floating number to the parser
    // and is refused.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) return std::nullopt;
    MonthDay md{v[0].get<int>(), v[1].get<int>()};
    if (md.month < 1 || md.month > 12 || md.day < 1 || md.day > 31) return std::nullopt;
    return md;
}

/// One event from its object; nullopt (with one line on stderr) when it cannot be used.
std::optional<GameEvent> parse_event(const json& o, std::size_t index, const std::string& file) {
    // Counted from 1 for the reader of the message. Once an id is known, label names the event by
    // it instead.
    const std::string where = file + ": event " + std::to_string(index + 1);
    if (!o.is_object()) {
        warn(where + " is not an object; skipped");
        return std::nullopt;
    }
    GameEvent e;
    e.id = text_or_empty(o, "id");
    e.name = text_or_empty(o, "name");
    e.blurb = text_or_empty(o, "blurb");
    e.recurring = text_or_empty(o, "recurring");
    const std::string label = e.id.empty() ? where : file + ": event \"" + e.id + "\"";
    // A window takes precedence over recurring, here as in _event_active. When it is present but
    // unusable the whole event is dropped, even if it also has a recurring rule.
    if (auto w = o.find("window"); w != o.end()) {
        std::optional<MonthDay> start, end;
        // contains comes first because o is const, and operator[] on a const object with a missing
        // key is undefined in nlohmann::json.
        if (w->is_object() && w->contains("start") && w->contains("end")) {
            start = month_day((*w)["start"]);
            end = month_day((*w)["end"]);
        }
        if (!start || !end) {
            warn(label + ": window is not {\"start\": [month, day], \"end\": [month, day]}; skipped");
            return std::nullopt;
        }
        e.window_start = start;
        e.window_end = end;
    } else if (!e.recurring.empty() && e.recurring != "full_moon" && e.recurring != "friday_13th") {
        // The event is still kept, so calendar_skin can find its skins.
        warn(label + ": unknown recurring rule \"" + e.recurring + "\"; it is never active");
    }
    if (auto m = o.find("modifiers"); m != o.end() && m->is_object()) {
        // An absent modifier leaves the default in silence; a wrong one warns and leaves it too. 0
        // is accepted and makes the whole product in event_modifiers 0.
        auto factor = [&](const char* key, double& out) {
            auto it = m->find(key);
            if (it == m->end()) return;
            if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0)
                out = it->get<double>();
            else
                warn(label + ": modifier " + key + " is not a number of 0 or more; 1.0 used");
        };
        factor("shard_mult", e.shard_mult);
        factor("morvath_gain_mult", e.morvath_gain_mult);
        factor("obstacle_density", e.obstacle_density);
        if (auto b = m->find("blood_moon"); b != m->end() && b->is_boolean()) e.blood_moon = b->get<bool>();
    }
    if (auto skins = o.find("skins"); skins != o.end() && skins->is_array()) {
        for (const json& s : *skins) {
            const std::string id = s.is_object() ? text_or_empty(s, "id") : std::string();
            if (id.empty()) {
                warn(label + ": a skin without an id; skipped");
                continue;
            }
            // Prices start at 0, so one left out of the file asks nothing in that currency. The
            // event's name travels with the skin because event_skins hands skins out without their
            // event.
            EventSkin skin{id, text_or_empty(s, "name"), text_or_empty(s, "desc"), 0, 0, e.name};
            if (auto v = s.find("shards"); v != s.end()) skin.shards = detail::number_whole(*v).value_or(0);
            if (auto v = s.find("stones"); v != s.end()) skin.stones = detail::number_whole(*v).value_or(0);
            e.skins.push_back(std::move(skin));
        }
    }
    return e;
}

}  // namespace

const std::vector<GameEvent>& SaveData::_calendar() const {
    if (calendar_) return *calendar_;
    // Filling the optional first means the early returns below hand back a valid empty list, and a
    // failed read is neither repeated nor reported again.
    calendar_.emplace();  // read once per program run, even when missing
    const std::string file(EVENTS_FILE);
    auto text = files_.read_package(file);
    if (!text) {
        warn(file + ": not found; no seasonal events");
        return *calendar_;
    }
    json root = json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        warn(file + (root.is_discarded() ? ": not valid JSON" : ": not a JSON object") + "; no seasonal events");
        return *calendar_;
    }
    auto events = root.find("events");
    if (events == root.end()) return *calendar_;
    if (!events->is_array()) {
        warn(file + ": \"events\" is not a list; no seasonal events");
        return *calendar_;
    }
    for (std::size_t i = 0; i < events->size(); ++i)
        if (auto e = parse_event((*events)[i], i, file)) calendar_->push_back(std::move(*e));
    return *calendar_;
}

plat::CivilTime SaveData::event_date() const { return clock_.now_local(); }

bool SaveData::_event_active(const GameEvent& e, const plat::CivilTime& date) const {
    bool active = false;
    // Month and day alone are compared, so a window returns each year.
    if (e.window_start && e.window_end)
        active = in_window({date.month, date.day}, *e.window_start, *e.window_end);
    else if (e.recurring == "full_moon")
        active = is_full_moon_day(date.year, date.month, date.day);
    else if (e.recurring == "friday_13th")
        active = date.day == 13 && date.weekday == 5;
    // The flag turns this one event on whatever its window says.
    return active || (debug_halloween && e.id == "seven_nights");
}

std::vector<GameEvent> SaveData::active_events() const {
    // Read once, so that midnight passing during the loop cannot judge the events by two dates.
    const plat::CivilTime today = event_date();
    std::vector<GameEvent> out;
    for (const GameEvent& e : _calendar())
        if (_event_active(e, today)) out.push_back(e);
    return out;
}

bool SaveData::halloween_active() const {
    const plat::CivilTime today = event_date();
    for (const GameEvent& e : _calendar())
        if (e.id == "seven_nights" && _event_active(e, today)) return true;
    return false;
}

// Active events combine by multiplication: shard factors of 2 and 1.5 give 3, and only then is the
// upper limit applied.
EventModifiers SaveData::event_modifiers() const {
    const plat::CivilTime today = event_date();
    EventModifiers m;
    for (const GameEvent& e : _calendar()) {
        if (!_event_active(e, today)) continue;
        m.shard_mult *= e.shard_mult;
        m.morvath_gain_mult *= e.morvath_gain_mult;
        m.obstacle_density *= e.obstacle_density;
        m.blood_moon = m.blood_moon || e.blood_moon;
        // The last active event in file order that has a blurb wins.
        if (!e.blurb.empty()) m.blurb = e.name + ": " + e.blurb;
    }
    for (double* f : {&m.shard_mult, &m.morvath_gain_mult, &m.obstacle_density}) *f = std::min(*f, EVENT_MODIFIER_MAX);
    return m;
}

std::vector<EventSkin> SaveData::event_skins() const {
    std::vector<EventSkin> out;
    for (const GameEvent& e : active_events()) out.insert(out.end(), e.skins.begin(), e.skins.end());
    return out;
}

// Searches the whole calendar whatever the date, unlike event_skins, so a skin of a past event can
// still be described. The first match wins.
std::optional<EventSkin> SaveData::calendar_skin(std::string_view id) const {
    for (const GameEvent& e : _calendar())
        for (const EventSkin& s : e.skins)
            if (s.id == id) return s;
    return std::nullopt;
}

// The skin is looked for among today's events, then ownership is tested, and payment comes last,
// so the first two refusals cost nothing. An unknown id gets the same answer as an ended event. A
// bought skin is put on at once.
OpResult SaveData::purchase_event_skin(std::string_view id) {
    std::optional<EventSkin> found;
    for (EventSkin& s : event_skins())
        if (s.id == id) {
            found = std::move(s);
            break;
        }
    if (!found) return OpResult::refuse("event has ended: this skin will never return");
    if (_owns_skin(id)) return OpResult::refuse("already owned");
    if (auto refusal = _pay(found->shards, found->stones)) return *refusal;
    skins_owned.emplace_back(id);
    skin = std::string(id);
    save_game();
    // Runs after the skin joins skins_owned, because skins_5 counts that list; a deed won here
    // saves again.
    check_collection();
    return OpResult::success();
}

}  // namespace mirk
