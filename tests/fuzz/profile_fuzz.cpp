// libFuzzer target for the profile loader: any bytes as the save file load into
// a sound profile without a crash, and what that profile saves loads back as
// the same profile.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/scripts/profile_checks.hpp"

using namespace mirk;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::fs::path user = fuzz::fresh_dir("user");
    fuzz::write_bytes(user / SAVE_FILE, {reinterpret_cast<const char*>(data), size});
    plat::Files files(user, {fuzz::fs::path(MK_SOURCE_DIR)});
    plat::ManualClock clock;
    SaveData loaded(files, clock);
    loaded.load_game();
    fuzz::expect_sound(test::profile_problems(loaded), "loaded");
    if (!loaded.save_game()) fuzz::fail("the loaded profile could not be saved");
    SaveData again(files, clock);
    again.load_game();
    fuzz::expect_sound(test::profile_problems(again), "reloaded");
    nlohmann::ordered_json mine = loaded.to_save_json();
    const auto& owned = loaded.skins_owned;
    if (std::find(owned.begin(), owned.end(), loaded.skin) == owned.end()) mine["skin"] = "default";  // a loan is not kept
    if (again.to_save_json().dump() != mine.dump()) fuzz::fail("the saved profile loads back different");
    return 0;
}
