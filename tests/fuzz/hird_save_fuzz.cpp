// libFuzzer target for the warband's file: any bytes as "hird_save.json" load
// into a warband whose week, ladder, rivalry and claims run without a crash or
// undefined arithmetic, leave the profile sound, and save into a file that
// loads back as the same warband.
#include <cstdint>
#include <cstdlib>

#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "scripts/local_hird_provider.hpp"
#include "scripts/save_data.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/scripts/profile_checks.hpp"

using namespace mirk;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::fs::path user = fuzz::fresh_dir("user");
    fuzz::write_bytes(user / LocalHirdProvider::SAVE_FILE, {reinterpret_cast<const char*>(data), size});
    plat::Files files(user, {fuzz::fs::path(MK_SOURCE_DIR)});
    plat::ManualClock clock;
    clock.set_unix(1798675200);  // 2026-12-31
    SaveData save(files, clock);
    save.load_game();

    LocalHirdProvider hirds(files, clock, save);
    hirds.seed_random(7);
    for (int i = 0; i < 3; ++i) hirds.simulate_step();
    hirds.contribute(1000);
    (void)hirds.get_rivalry();
    (void)hirds.get_leaderboard();
    (void)hirds.get_unlocks();
    (void)hirds.claim_goal();
    clock.set_unix(1798675200 + 7 * 86400);  // the week turns over
    hirds.check_reset();
    (void)hirds.get_rivalry();
    fuzz::expect_sound(test::profile_problems(save), "profile after the warband's week");

    if (!hirds.save()) fuzz::fail("the loaded warband could not be saved");
    LocalHirdProvider again(files, clock, save);
    if (again.to_save_json().dump() != hirds.to_save_json().dump()) fuzz::fail("the saved warband loads back different");
    return 0;
}
