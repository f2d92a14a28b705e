// The warband simulated on the device: founding and joining, the week and its
// goal, the rivalry, the ladder, the feed, the tick, and the save file.
#include "scripts/local_hird_provider.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "platform/os/json_store.hpp"
#include "platform/ui/line_edit.hpp"
#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"
#include "scripts/text_util.hpp"

namespace mirk {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The victory line in check_reset() spells out "+2 Spirit Stones", so this number and that text
// must change together.
constexpr std::int64_t RIVAL_STONE_REWARD = 2;
constexpr std::size_t HIRD_NAME_MIN = 3, HIRD_NAME_MAX = 24;

// Reads a field leniently: a missing key, a parent that is no object or a value that yields no
// whole number gives 0, so load() needs no error path for single fields.
std::int64_t whole(const json& obj, const char* key) {
    if (!obj.is_object()) return 0;
    auto it = obj.find(key);
    return it == obj.end() ? 0 : detail::number_whole(*it).value_or(0);
}

std::string text(const json& obj, const char* key) {
    if (!obj.is_object()) return {};
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Accepts a JSON boolean and nothing else; a stored 1 or "true" reads as false.
bool truth(const json& obj, const char* key) {
    if (!obj.is_object()) return false;
    auto it = obj.find(key);
    return it != obj.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// Each row is name, emblem, weekly shards, lifetime shards. The lifetimes lie far apart because
// get_rivalry() picks the rival whose lifetime is nearest to the player's warband.
std::vector<DemoHird> LocalHirdProvider::default_demo_hirds() {
    return {{"Ravens of the Fjord", "raven", 3200, 88000},
            {"Blood-Axe Warband", "axes", 5100, 164000},
            {"Serpents of the Deep", "serpent", 1400, 23000}};
}

LocalHirdProvider::LocalHirdProvider(plat::Files& files, plat::Clock& clock, SaveData& save, plat::WebHost* web)
    : plat::Node("Hirds"), files_(files), clock_(clock), save_(save), web_(web), rng_(std::random_device{}()) {
    // The defaults must stand before load(): it writes them out when there is no file yet, and
    // leaves them in place when the file holds no usable list.
    demo_ = default_demo_hirds();
    load();
    // Runs after load() so that a week saved earlier is settled against the current one. This can
    // pay stones into the profile, so the SaveData passed in must already be loaded.
    check_reset();
}

// ------------------------------------------------------------------ the file

void LocalHirdProvider::load() {
    plat::JsonStore store(files_, clock_, SAVE_FILE);
    if (!files_.user_exists(SAVE_FILE)) {
        save();
        return;
    }
    const plat::JsonLoad loaded = store.load();
    if (!loaded.found()) return;  // damaged and no good backup: kept aside, an empty warband
    const json& d = loaded.doc;

    if (auto it = d.find("my_hird"); it != d.end() && it->is_object()) {
        my_hird_.name = text(*it, "name");
        my_hird_.emblem = text(*it, "emblem");
        my_hird_.code = text(*it, "code");
        my_hird_.created = whole(*it, "created");
        my_hird_.joined = truth(*it, "joined");
    }
    if (auto it = d.find("members"); it != d.end() && it->is_array())
        for (const json& m : *it)
            if (m.is_object()) members_.push_back({text(m, "name"), truth(m, "is_you"), whole(m, "weekly")});
    // A week without an id is skipped, which leaves weekly_ empty; the check_reset() that follows
    // in the constructor then starts a fresh one.
    if (auto it = d.find("weekly"); it != d.end() && it->is_object() && !text(*it, "id").empty())
        weekly_ = {text(*it, "id"), whole(*it, "target"), whole(*it, "progress"), truth(*it, "claimed"), whole(*it, "mine")};
    lifetime_ = whole(d, "lifetime_shards");
    if (auto it = d.find("feed"); it != d.end() && it->is_array())
        for (const json& f : *it)
            if (f.is_object()) feed_.push_back({text(f, "name"), text(f, "text"), whole(f, "t")});
    // Drops the oldest entries from the front: with 34 stored and a limit of 30, the first 4 go.
    if (feed_.size() > FEED_MAX) feed_.erase(feed_.begin(), feed_.end() - long(FEED_MAX));
    // An empty array keeps the defaults, so a list emptied through debug_set_demo_hirds() comes
    // back filled after a restart.
    if (auto it = d.find("demo_hirds"); it != d.end() && it->is_array() && !it->empty()) {
        std::vector<DemoHird> demo;
        for (const json& h : *it)
            if (h.is_object()) demo.push_back({text(h, "name"), text(h, "emblem"), whole(h, "weekly"), whole(h, "lifetime")});
        demo_ = std::move(demo);
    }
    if (auto it = d.find("rivalry"); it != d.end() && it->is_object())
        rivalry_ = {text(*it, "week"), text(*it, "rival"),  text(*it, "rival_emblem"),
                    whole(*it, "ours"), whole(*it, "theirs"), text(*it, "last_result")};
}

// The keys here must match those load() looks up, since a key it does not find silently becomes an
// empty or zero value. The rivalry is written as an empty object until there is a rival or a past
// result to keep.
ordered_json LocalHirdProvider::to_save_json() const {
    ordered_json j;
    j["my_hird"] = ordered_json(my_hird_.to_json());
    ordered_json members = ordered_json::array();
    for (const HirdMember& m : members_) members.push_back({{"name", m.name}, {"is_you", m.is_you}, {"weekly", m.weekly}});
    j["members"] = members;
    j["weekly"] = ordered_json(weekly_.to_json());
    j["lifetime_shards"] = lifetime_;
    ordered_json feed = ordered_json::array();
    for (const FeedEntry& f : feed_) feed.push_back({{"name", f.name}, {"text", f.text}, {"t", f.t}});
    j["feed"] = feed;
    ordered_json demo = ordered_json::array();
    for (const DemoHird& h : demo_)
        demo.push_back({{"name", h.name}, {"emblem", h.emblem}, {"weekly", h.weekly}, {"lifetime", h.lifetime}});
    j["demo_hirds"] = demo;
    ordered_json rivalry = ordered_json::object();
    if (!rivalry_.empty() || !rivalry_.last_result.empty())
        rivalry = {{"week", rivalry_.week},     {"rival", rivalry_.rival},   {"rival_emblem", rivalry_.rival_emblem},
                   {"ours", rivalry_.ours},     {"theirs", rivalry_.theirs}, {"last_result", rivalry_.last_result}};
    j["rivalry"] = rivalry;
    j["version"] = VERSION;
    return j;
}

ordered_json LocalHirdProvider::mirror_json() const {
    ordered_json j;
    j["hird"] = ordered_json(my_hird_.to_json());
    j["weekly"] = ordered_json(weekly_.to_json());
    j["lifetime_shards"] = lifetime_;
    j["members"] = members_.size();
    return j;
}

// The result speaks for the file alone. The page mirror is written even when the file write
// failed.
bool LocalHirdProvider::save() {
    const bool ok = plat::JsonStore(files_, clock_, SAVE_FILE).save(to_save_json());
    if (web_.in_page()) web_.store_warband(detail::dump_text(mirror_json()));
    return ok;
}

// ------------------------------------------------------------------ helpers

std::int64_t LocalHirdProvider::rand_range(std::int64_t lo, std::int64_t hi) {
    // Both ends are inclusive. The distribution requires lo <= hi, so an empty or reversed range
    // returns lo without drawing a number.
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng_);
}

std::string LocalHirdProvider::current_week() const { return week_id(clock_.unix_time()); }

void LocalHirdProvider::post(const std::string& name, const std::string& line) {
    feed_.push_back({name, line, clock_.unix_time()});
    while (feed_.size() > FEED_MAX) feed_.erase(feed_.begin());
}

// Replaces the whole weekly record, so the claimed flag and the player's own share are cleared
// too. Whoever needs last week's figures must read them before this call.
void LocalHirdProvider::start_week(std::int64_t progress) {
    weekly_ = {current_week(), WEEKLY_TARGET, progress, false, 0};
}

// ------------------------------------------------------------------ founding, joining, leaving

OpResult LocalHirdProvider::create_hird(const std::string& raw_name, const std::string& emblem) {
    // Names come from outside: one line of valid UTF-8, counted in characters.
    const std::string name(trim_space(plat::sanitize_line(raw_name)));
    const std::size_t chars = plat::utf8_length(name);
    // All refusals come before the first assignment below, so a bad name or emblem leaves an
    // existing warband untouched.
    if (chars < HIRD_NAME_MIN || chars > HIRD_NAME_MAX) return OpResult::refuse("Name must be 3-24 characters.");
    if (std::find(EMBLEMS.begin(), EMBLEMS.end(), emblem) == EMBLEMS.end()) return OpResult::refuse("Unknown emblem.");

    const std::string_view word = CODE_WORDS[std::size_t(rand_range(0, std::int64_t(CODE_WORDS.size()) - 1))];
    // Drawing from 1000 to 9999 keeps the number at four digits, the form join_hird() names in its
    // refusal.
    my_hird_ = {name, emblem, "HIRD-" + std::string(word) + "-" + std::to_string(rand_range(1000, 9999)),
                clock_.unix_time(), false};
    members_ = {{"You", true, 0},
                {"Astrid", false, rand_range(200, 700)},
                {"Bjorn", false, rand_range(200, 700)},
                {"Siv", false, rand_range(100, 500)}};
    lifetime_ = 0;
    return settle_in("Astrid", "To Valhalla!");
}

OpResult LocalHirdProvider::join_hird(const std::string& raw_code) {
    // Trimmed and upper-cased first, so a code typed in lower case or pasted with spaces around it
    // still matches, also in the comparison with the player's own code.
    const std::string code = ascii_upper(trim_space(raw_code));
    if (!is_valid_code(code)) return OpResult::refuse("That code does not match HIRD-WORD-1234.");
    // Entering the code of the current warband succeeds with "own" set and changes nothing; going
    // on would wipe the members, the feed and the week's progress.
    if (has_hird() && my_hird_.code == code) return OpResult::success({{"own", true}, {"hird", my_hird_.to_json()}});

    // The code is not looked up anywhere: any well-formed one founds a simulated warband named
    // after it, with "joined" set to tell it from one the player created.
    my_hird_ = {"Hird " + code, "raven", code, clock_.unix_time(), true};
    members_ = {{"You", true, 0}, {"Einar", false, rand_range(200, 600)}, {"Yrsa", false, rand_range(200, 600)}};
    lifetime_ = rand_range(4000, 12000);
    return settle_in("Einar", "The Hird stands as one.");
}

// The caller must have filled my_hird_, members_ and lifetime_ first, because the sum, the save
// and the returned record are all taken from them.
OpResult LocalHirdProvider::settle_in(const std::string& greeter, const std::string& cry) {
    feed_.clear();
    post(greeter, cry);
    std::int64_t others = 0;
    // The player's own entry counts as 0. Members at 450, 300 and 200 start the week at 950, so
    // the goal's progress equals the sum of the members' weekly figures.
    for (const HirdMember& m : members_) others += m.is_you ? 0 : m.weekly;
    start_week(others);  // the week already holds the other members' shards
    save();
    save_.award_achievement("first_hird");
    return OpResult::success({{"hird", my_hird_.to_json()}});
}

void LocalHirdProvider::leave_hird() {
    my_hird_ = {};
    members_.clear();
    // Left empty rather than restarted: claim_goal() refuses at once while it is, and the next
    // check_reset() opens a new week. The rival warbands stay and go on gaining.
    weekly_ = {};
    feed_.clear();
    lifetime_ = 0;
    save();
}

// ------------------------------------------------------------------ the week

void LocalHirdProvider::check_reset() {
    const std::string week = current_week();
    if (!weekly_.empty() && weekly_.id == week) return;

    if (!rivalry_.empty() && has_hird()) {
        // Taken before start_week(0) wipes the progress. The rival's figure is the one
        // get_rivalry() last recorded, not its current weekly count.
        const std::int64_t ours = weekly_.progress, theirs = rivalry_.theirs;
        // A tie is a defeat: 500 against 500 fails this test and falls to the next branch. A week
        // with no progress counts as neither, and the previous result text stays.
        if (ours > 0 && ours > theirs) {
            rivalry_.last_result = "VICTORY over " + rivalry_.rival + ": +2 Spirit Stones";
            save_.add_stones(RIVAL_STONE_REWARD);
            // The stones belong to the profile, which has its own file; the save() at the end
            // writes the warband's file and would not keep them.
            save_.save_game();
            post("The Morvath", "Your Hird broke " + rivalry_.rival + ". The Stones are yours.");
        } else if (ours > 0) {
            rivalry_.last_result = "Defeat by " + rivalry_.rival + ": run harder this week";
        }
    }
    start_week(0);
    for (HirdMember& m : members_) m.weekly = 0;
    // Rivals start the new week with a random lead instead of 0. Their lifetime totals are not
    // touched.
    for (DemoHird& h : demo_) h.weekly = rand_range(500, 2500);
    save();
}

void LocalHirdProvider::contribute(std::int64_t shards) {
    if (!has_hird() || shards <= 0) return;
    // The week check comes before the additions, so shards brought in after a rollover count for
    // the new week instead of being cleared with the old one.
    check_reset();
    weekly_.progress = detail::add_capped(weekly_.progress, shards);
    weekly_.mine = detail::add_capped(weekly_.mine, shards);
    lifetime_ = detail::add_capped(lifetime_, shards);
    for (HirdMember& m : members_)
        if (m.is_you) m.weekly = detail::add_capped(m.weekly, shards);
    // Rivals answer the player's run with up to a quarter of its shards plus 10: a run of 200
    // gives each of them 0 to 60.
    for (DemoHird& h : demo_) h.weekly = detail::add_capped(h.weekly, rand_range(0, shards / 4 + 10));
    save();
}

OpResult LocalHirdProvider::claim_goal() {
    if (weekly_.empty()) return OpResult::refuse("no weekly goal");
    // May open a new week with zero progress, so a goal reached last week but not claimed in time
    // is refused below as not reached.
    check_reset();
    if (weekly_.claimed) return OpResult::refuse("already claimed");
    if (weekly_.progress < weekly_.target) return OpResult::refuse("goal not reached");
    weekly_.claimed = true;
    save_.add_stones(GOAL_STONE_REWARD);
    save_.save_game();
    save_.award_achievement("hird_goal");
    post("You", "Shards for the hoard!");
    save();
    return OpResult::success({{"stones", GOAL_STONE_REWARD}});
}

Rivalry LocalHirdProvider::get_rivalry() {
    check_reset();
    if (!has_hird()) return {};
    const std::string week = current_week();
    bool changed = false;
    if (rivalry_.week != week || rivalry_.empty()) {
        if (demo_.empty()) return {};
        const DemoHird* rival = &demo_.front();
        // Nearest lifetime wins, and the strict comparison keeps the earlier warband on a tie.
        // With the default rivals and a lifetime of 60000 the distances are 28000, 104000 and
        // 37000, so the first is chosen.
        for (const DemoHird& h : demo_)
            if (std::llabs(h.lifetime - lifetime_) < std::llabs(rival->lifetime - lifetime_)) rival = &h;
        // The past result is carried over into the new record, so the player can still read how
        // last week ended.
        rivalry_ = {week, rival->name, rival->emblem, 0, rival->weekly, rivalry_.last_result};
        changed = true;
    }
    // Starts from the recorded figure, so a rival that is no longer in the list keeps its last
    // known count.
    std::int64_t theirs = rivalry_.theirs;
    for (const DemoHird& h : demo_)
        if (h.name == rivalry_.rival) theirs = h.weekly;
    // The week's end compares what the last look recorded, so a change is kept at once.
    changed = changed || rivalry_.ours != weekly_.progress || rivalry_.theirs != theirs;
    rivalry_.ours = weekly_.progress;
    rivalry_.theirs = theirs;
    if (changed) save();
    return rivalry_;
}

std::vector<LadderRow> LocalHirdProvider::get_leaderboard() {
    check_reset();
    std::vector<LadderRow> rows;
    if (has_hird()) rows.push_back({my_hird_.name, my_hird_.emblem, weekly_.progress, true});
    for (const DemoHird& h : demo_) rows.push_back({h.name, h.emblem, h.weekly, false});
    // The player's row was added first and the sort is stable, so on equal shards the player
    // stands above the rival.
    std::stable_sort(rows.begin(), rows.end(), [](const LadderRow& a, const LadderRow& b) { return a.weekly > b.weekly; });
    return rows;
}

std::vector<UnlockRow> LocalHirdProvider::get_unlocks() const {
    std::vector<UnlockRow> rows;
    for (const UnlockInfo& u : UNLOCKS)
        rows.push_back({std::string(u.id), std::string(u.name), std::string(u.desc), u.at, lifetime_ >= u.at, lifetime_});
    return rows;
}

void LocalHirdProvider::send_callout(const std::string& line) {
    // Accepts the preset callouts and silently ignores other text, so free text cannot reach the
    // feed by this way.
    if (std::find(CALLOUTS.begin(), CALLOUTS.end(), line) == CALLOUTS.end()) return;
    post("You", line);
    save();
}

// ------------------------------------------------------------------ the tick

void LocalHirdProvider::process(double dt) {
    tick_t_ += dt;
    // Catches up after a long frame: 9 seconds run two steps and leave 1 second for the next. The
    // week check goes before each step so its gains land in the right week.
    while (tick_t_ >= TICK_SECONDS) {
        tick_t_ -= TICK_SECONDS;
        check_reset();
        simulate_step();
    }
}

void LocalHirdProvider::simulate_step() {
    // Rivals gain even when the player has no warband; there is nothing to do when both are
    // absent.
    if (!has_hird() && demo_.empty()) return;
    std::vector<std::size_t> others;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        HirdMember& m = members_[i];
        if (m.is_you) continue;
        others.push_back(i);
        const std::int64_t gain = rand_range(4, 26);
        m.weekly = detail::add_capped(m.weekly, gain);
        // The same gain goes to the member and to the shared goal, which keeps the two in step.
        weekly_.progress = detail::add_capped(weekly_.progress, gain);
    }
    for (DemoHird& h : demo_) {
        // Weekly and lifetime gains are drawn separately, so a rival's two totals grow by
        // different amounts in one step.
        h.weekly = detail::add_capped(h.weekly, rand_range(20, 120));
        h.lifetime = detail::add_capped(h.lifetime, rand_range(20, 120));
    }
    // An 18% chance per step, about 2.7 callouts a minute at 15 steps. The emptiness test comes
    // first because the pick below needs at least one other member.
    if (!others.empty() && std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < 0.18) {
        const HirdMember& who = members_[others[std::size_t(rand_range(0, std::int64_t(others.size()) - 1))]];
        post(who.name, std::string(CALLOUTS[std::size_t(rand_range(0, std::int64_t(CALLOUTS.size()) - 1))]));
    }
    save();
}

}  // namespace mirk
