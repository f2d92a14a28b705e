/*
 * Keeps the player's key bindings and motion switch in step between the input map and a JSON file.
 * At load the stored document is tested by check() and its keys are put into the map; later key
 * changes go to the map first, are noted in custom_, and are then written by save(). The keys
 * themselves live in the map, while custom_ tells to_json() which actions to write. Since load()
 * replaces bindings, the defaults have to be in the map before it runs.
 */
#include "scripts/preferences.hpp"

#include <algorithm>

#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "platform/os/json_store.hpp"
#include "scripts/main.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

using Json = nlohmann::json;

const ActionBinding* binding_of(std::string_view action) {
    for (const ActionBinding& b : ACTION_BINDINGS)
        if (b.action == action) return &b;
    return nullptr;
}

bool rebindable(std::string_view action) {
    return std::find(std::begin(REBINDABLE_ACTIONS), std::end(REBINDABLE_ACTIONS), action) !=
           std::end(REBINDABLE_ACTIONS);
}

// F11 toggles full screen on the desktop and never reaches the game.
bool reserved(plat::Key k) { return k == plat::Key::F11 || plat::key_name(k).empty(); }

}  // namespace

// Holds references, so the files, the clock and the map must outlive this object. Nothing is read
// until load().
Preferences::Preferences(plat::Files& files, const plat::Clock& clock, plat::InputMap& map)
    : files_(files), clock_(clock), map_(map) {}

std::string Preferences::check(const Json& doc) {
    if (!doc.is_object()) return "does not hold a JSON object";
    if (doc.contains("reduce_motion") && !doc["reduce_motion"].is_boolean())
        return "has a reduce_motion that is not true or false";
    if (!doc.contains("keys")) return {};
    const Json& keys = doc["keys"];
    if (!keys.is_object()) return "has keys that are not an object";
    // One set serves all actions, so a key listed under both jump and slide is refused just like
    // one listed twice under jump.
    std::set<std::string> seen;
    for (const auto& [action, list] : keys.items()) {
        if (!rebindable(action)) return "names an unknown action \"" + action + "\"";
        if (!list.is_array() || list.empty() || list.size() > MAX_KEYS_PER_ACTION)
            return "gives " + action + " no list of one to " + std::to_string(MAX_KEYS_PER_ACTION) + " keys";
        for (const Json& k : list) {
            // An entry that is not a string, such as 7, is dumped to text so that the message can
            // still name it.
            const std::string name = k.is_string() ? k.get<std::string>() : k.dump();
            const plat::Key key = k.is_string() ? plat::key_from_name(name) : plat::Key::Unknown;
            if (key == plat::Key::Unknown || reserved(key)) return "names an unknown key \"" + name + "\"";
            // The name is taken back from the resolved key, so keys are compared here and not
            // their spellings in the file.
            if (!seen.insert(std::string(plat::key_name(key))).second)
                return "binds the key \"" + name + "\" twice";
        }
    }
    return {};
}

void Preferences::load() {
    plat::JsonStore store(files_, clock_, std::string(PREFS_FILE));
    // The check has to be set before load(), because the code below takes the document's shape for
    // granted: get<std::string>() throws on anything but a string.
    store.set_check(&Preferences::check);
    const plat::JsonLoad loaded = store.load();
    if (!loaded.found()) return;
    const Json& doc = loaded.doc;
    reduce_motion = doc.value("reduce_motion", false);
    if (!doc.contains("keys")) return;
    for (const auto& [action, list] : doc["keys"].items()) {
        std::vector<plat::Key> keys;
        for (const Json& k : list) keys.push_back(plat::key_from_name(k.get<std::string>()));
        map_.set_keys(action, std::move(keys));
        custom_.insert(action);
    }
}

nlohmann::ordered_json Preferences::to_json() const {
    nlohmann::ordered_json doc;
    doc["version"] = PREFS_VERSION;
    doc["reduce_motion"] = reduce_motion;
    doc["keys"] = nlohmann::ordered_json::object();
    for (std::string_view action : REBINDABLE_ACTIONS) {
        // Unchanged actions are left out, so at the next load they keep what the start binds. With
        // nothing rebound, "keys" is an empty object.
        if (!custom_.contains(action)) continue;
        auto& list = doc["keys"][std::string(action)] = nlohmann::ordered_json::array();
        for (plat::Key k : keys(action)) list.push_back(std::string(plat::key_name(k)));
    }
    return doc;
}

bool Preferences::save() { return plat::JsonStore(files_, clock_, std::string(PREFS_FILE)).save(to_json()); }

// Returns a copy, which add_key() can edit and hand back to the map. A null from the map becomes
// an empty list.
std::vector<plat::Key> Preferences::keys(std::string_view action) const {
    const auto* k = map_.keys_of(action);
    return k ? *k : std::vector<plat::Key>{};
}

std::string Preferences::keys_text(std::string_view action) const {
    std::string out;
    for (plat::Key k : keys(action)) {
        if (!out.empty()) out += "  \xC2\xB7  ";
        out += Viking::upper(plat::key_name(k));
    }
    return out;
}

std::string Preferences::controls_hint() const {
    auto first = [&](std::string_view action) {
        const auto k = keys(action);
        return k.empty() ? std::string("-") : Viking::upper(plat::key_name(k.front()));
    };
    return first("jump") + " / tap: jump      " + first("slide") + " / swipe down: slide";
}

OpResult Preferences::add_key(std::string_view action, plat::Key key) {
    if (!rebindable(action)) return OpResult::refuse("unknown action");
    if (reserved(key)) return OpResult::refuse("that key is kept for the window");
    std::vector<plat::Key> mine = keys(action);
    if (std::find(mine.begin(), mine.end(), key) != mine.end())
        return OpResult::refuse(Viking::upper(plat::key_name(key)) + " is already a " + std::string(action) + " key");
    if (mine.size() >= MAX_KEYS_PER_ACTION)
        return OpResult::refuse(std::to_string(MAX_KEYS_PER_ACTION) + " keys at most: reset to start over");
    std::string from;
    for (std::string_view other : REBINDABLE_ACTIONS) {
        if (other == action) continue;
        std::vector<plat::Key> theirs = keys(other);
        auto it = std::find(theirs.begin(), theirs.end(), key);
        if (it == theirs.end()) continue;
        // Moving an action's last key away would leave it with none, so the move is refused.
        if (theirs.size() == 1)
            return OpResult::refuse(Viking::upper(plat::key_name(key)) + " is the last " + std::string(other) + " key");
        theirs.erase(it);
        map_.set_keys(other, std::move(theirs));
        // The action that lost the key has changed as well, so it must be written out too.
        custom_.insert(std::string(other));
        from = other;
    }
    mine.push_back(key);
    map_.set_keys(action, std::move(mine));
    custom_.insert(std::string(action));
    save();
    return OpResult::success({{"from", from}});
}

void Preferences::reset_keys() {
    for (std::string_view action : REBINDABLE_ACTIONS)
        if (const ActionBinding* b = binding_of(action))
            map_.set_keys(action, std::vector<plat::Key>(b->keys.begin(), b->keys.end()));
    // With custom_ empty, the save below writes no bindings and the next start uses its own.
    custom_.clear();
    save();
}

void Preferences::set_reduce_motion(bool on) {
    reduce_motion = on;
    save();
}

}  // namespace mirk
