// libFuzzer target for the warband's file: any bytes as "hird_save.json" load
// into a warband whose week, ladder, rivalry and claims run without a crash or
// undefined arithmetic, leave the profile sound, and save into a file that
// loads back as the same warband.
#include <cstdint>
#include <cstdlib>

#include "scripts/local_hird_provider.hpp"
#include "tests/fuzz/fuzz_user.hpp"
#include "tests/scripts/profile_checks.hpp"

using namespace mirk;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzUser u(LocalHirdProvider::SAVE_FILE, data, size, 1798675200 /* 2026-12-31 */);

    LocalHirdProvider hirds(u.files, u.clock, u.save);
    hirds.seed_random(7);
    for (int i = 0; i < 3; ++i) hirds.simulate_step();
    hirds.contribute(1000);
    (void)hirds.get_rivalry();
    (void)hirds.get_leaderboard();
    (void)hirds.get_unlocks();
    (void)hirds.claim_goal();
    u.clock.set_unix(1798675200 + 7 * 86400);  // the week turns over
    hirds.check_reset();
    (void)hirds.get_rivalry();
    fuzz::expect_sound(test::profile_problems(u.save), "profile after the warband's week");

    if (!hirds.save()) fuzz::fail("the loaded warband could not be saved");
    LocalHirdProvider again(u.files, u.clock, u.save);
    if (again.to_save_json().dump() != hirds.to_save_json().dump()) fuzz::fail("the saved warband loads back different");
    return 0;
}
