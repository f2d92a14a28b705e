#pragma once
// Preferences: the player's key bindings and the reduce-motion switch. They
// are kept in a file of their own in the per-user folder, so the profile's
// format stays as it is, and saved by atomic replace like the profile.
//
// The input map stays the truth for which keys an action has: at load the
// actions the player rebound get their stored keys, the others keep what the
// start bound. The file names only rebound actions:
//   {"version":1,"reduce_motion":false,"keys":{"jump":["Space","W","Up","J"]}}
// A file that is not such a document, or that names an action or a key the
// game does not know, is kept aside (as a damaged profile is) and the start's
// bindings are used, with one line on stderr saying so.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/input.hpp"
#include "scripts/op_result.hpp"

namespace plat {
class Files;
class Clock;
}  // namespace plat

namespace mirk {

inline constexpr std::string_view PREFS_FILE = "mirkhaven_prefs.json";
inline constexpr int PREFS_VERSION = 1;
/// The actions the player may rebind, in the order the settings screen lists them.
inline constexpr std::string_view REBINDABLE_ACTIONS[] = {"jump", "slide", "pause"};
/// An action holds at most this many keys.
inline constexpr std::size_t MAX_KEYS_PER_ACTION = 5;

class Preferences {
public:
    Preferences(plat::Files& files, const plat::Clock& clock, plat::InputMap& map);

    /// No screen shake, no zoom punch, hit flashes as a steady tint.
    bool reduce_motion = false;

    /// Reads the file and gives the rebound actions their keys (call after binding the actions).
    void load();
    /// Writes the file; false (with a stderr line) when the write failed.
    bool save();
    /// The file's document.
    nlohmann::ordered_json to_json() const;

    /// The keys of an action now, in binding order.
    std::vector<plat::Key> keys(std::string_view action) const;
    /// The keys as the screens show them: "SPACE  ·  W  ·  UP".
    std::string keys_text(std::string_view action) const;
    /// The title's controls line, naming the first jump and slide keys.
    std::string controls_hint() const;
    /// Adds a key to an action at once and saves. A key of another action moves here (that
    /// action keeps at least one key). Payload: "from", the action it moved from (or empty).
    OpResult add_key(std::string_view action, plat::Key key);
    /// Every action back to the keys the game binds at start; saves.
    void reset_keys();
    /// Whether any action holds other keys than the game's own.
    bool keys_changed() const { return !custom_.empty(); }
    /// Sets the switch and saves.
    void set_reduce_motion(bool on);

    /// Empty when `doc` is a good preferences document, else what is wrong with it.
    static std::string check(const nlohmann::json& doc);

private:
    plat::Files& files_;
    const plat::Clock& clock_;
    plat::InputMap& map_;
    std::set<std::string, std::less<>> custom_;  ///< actions the player rebound
};

}  // namespace mirk
