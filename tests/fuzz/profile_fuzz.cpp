// libFuzzer target for the profile loader: any bytes as the save file load into
// a sound profile without a crash, and what that profile saves loads back as
// the same profile.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/fuzz_user.hpp"
#include "tests/scripts/profile_checks.hpp"

using namespace mirk;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzUser u(SAVE_FILE, data, size, 1767225600 /* 2026-01-01 */);
    SaveData& loaded = u.save;
    fuzz::expect_sound(test::profile_problems(loaded), "loaded");
    if (!loaded.save_game()) fuzz::fail("the loaded profile could not be saved");
    SaveData again(u.files, u.clock);
    again.load_game();
    fuzz::expect_sound(test::profile_problems(again), "reloaded");
    nlohmann::ordered_json mine = loaded.to_save_json();
    const auto& owned = loaded.skins_owned;
    if (std::find(owned.begin(), owned.end(), loaded.skin) == owned.end()) mine["skin"] = "default";  // a loan is not kept
    if (again.to_save_json().dump() != mine.dump()) fuzz::fail("the saved profile loads back different");
    return 0;
}
