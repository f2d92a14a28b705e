// libFuzzer target for the gifts file: any bytes as "gifts_save.json" load
// into friends, sends and an inbox whose every gift claims, sends and arrivals
// run without a crash, keep the day's limit and the profile sound, and save
// into a file that loads back the same.
#include <cstdint>
#include <cstdlib>

#include "scripts/local_gift_provider.hpp"
#include "tests/fuzz/fuzz_user.hpp"
#include "tests/scripts/profile_checks.hpp"

using namespace mirk;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzUser u(LocalGiftProvider::SAVE_FILE, data, size, 1798675200 /* 2026-12-31 */);

    LocalGiftProvider gifts(u.files, u.clock, u.save);
    gifts.seed_random(7);
    if (gifts.sends_left_today() < 0 || gifts.sends_left_today() > 5) fuzz::fail("sends left outside 0..5");
    for (std::size_t i = 0; i < gifts.get_friends().size() && i < 8; ++i)
        (void)gifts.send_gift(gifts.get_friends()[i].name, "shard_pack");
    if (gifts.sends_left_today() < 0) fuzz::fail("more sends than the day allows");
    for (int i = 0; i < 4; ++i) gifts.arrival_check();
    for (int guard = 0; !gifts.get_inbox().empty() && guard < 64; ++guard) (void)gifts.claim_gift(0);
    (void)gifts.claim_gift(-1);
    (void)gifts.claim_gift(1LL << 40);
    fuzz::expect_sound(test::profile_problems(u.save), "profile after claiming the inbox");

    if (!gifts.save()) fuzz::fail("the loaded gifts could not be saved");
    LocalGiftProvider again(u.files, u.clock, u.save);
    if (again.to_save_json().dump() != gifts.to_save_json().dump()) fuzz::fail("the saved gifts load back different");
    return 0;
}
