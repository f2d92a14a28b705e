// libFuzzer target for the key bindings file: any bytes as "mirkhaven_prefs.json"
// load without a crash, leave every action of the game at least one key, and
// what is saved loads back into the same bindings.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/input.hpp"
#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "scripts/main.hpp"
#include "scripts/preferences.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace mirk;

namespace {

std::string keys_text(const plat::InputMap& map) {
    std::string out;
    for (const ActionBinding& a : ACTION_BINDINGS) {
        out += std::string(a.action) + ":";
        if (const auto* keys = map.keys_of(a.action))
            for (plat::Key k : *keys) out += std::to_string(int(k)) + ",";
        out += ";";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::fs::path user = fuzz::fresh_dir("user");
    fuzz::write_bytes(user / std::string(PREFS_FILE), {reinterpret_cast<const char*>(data), size});
    plat::Files files(user, {fuzz::fs::path(MK_SOURCE_DIR)});
    plat::ManualClock clock;
    plat::InputMap map;
    bind_actions(map);
    Preferences prefs(files, clock, map);
    prefs.load();
    for (const ActionBinding& a : ACTION_BINDINGS) {
        const auto* keys = map.keys_of(a.action);
        if (!keys || keys->empty()) fuzz::fail(std::string("the action ") + std::string(a.action) + " lost every key");
    }
    prefs.set_reduce_motion(!prefs.reduce_motion);
    plat::InputMap again_map;
    bind_actions(again_map);
    Preferences again(files, clock, again_map);
    again.load();
    if (keys_text(again_map) != keys_text(map)) fuzz::fail("the saved bindings load back different");
    if (again.reduce_motion != prefs.reduce_motion) fuzz::fail("the saved reduce-motion switch loads back different");
    return 0;
}
