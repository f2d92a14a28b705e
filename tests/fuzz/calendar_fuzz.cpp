// libFuzzer target for the packaged tables a modder or a damaged install can
// change: the first byte picks the file (events calendar or rune codes), the
// rest is its text. Whatever the text, the game reads it without a crash, the
// modifiers it yields stay finite and non-negative, and what it pays keeps the
// profile sound.
#include <cmath>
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

namespace {

void check_modifiers(const EventModifiers& m) {
    for (double v : {m.shard_mult, m.morvath_gain_mult, m.obstacle_density})
        if (!(std::isfinite(v) && v >= 0)) fuzz::fail("an event modifier is " + std::to_string(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool events = data[0] % 2 == 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const fuzz::fs::path user = fuzz::fresh_dir("user"), package = fuzz::fresh_dir("package");
    fuzz::write_bytes(package / (events ? EVENTS_FILE : RUNE_CODES_FILE), text);
    plat::Files files(user, {package});
    plat::ManualClock clock;
    SaveData s(files, clock);
    s.load_game();
    s.add_shards(1'000'000), s.add_stones(1'000);
    if (events) {
        // A day in each season, Halloween and a Friday the 13th.
        for (auto [m, d] : {std::pair{1, 1}, {2, 13}, {6, 21}, {10, 31}, {12, 24}}) {
            clock.set_local(2026, m, d, 12);
            check_modifiers(s.event_modifiers());
            if (!std::isfinite(s.shard_gain_mult())) fuzz::fail("the shard gain is not finite");
            s.halloween_active(), s.active_seasonal_skins();
            for (const EventSkin& skin : s.event_skins()) s.purchase_event_skin(skin.id), s.equip_skin(skin.id);
            s.record_run(1000, 500, 1);
            fuzz::expect_sound(test::profile_problems(s), "after an event day");
        }
    } else {
        // Every key the text names, in the forms a player would type it.
        const auto root = nlohmann::json::parse(text, nullptr, false);
        std::vector<std::string> tries = {"", "ODIN", "odin "};
        if (root.is_object() && root.contains("codes") && root["codes"].is_object())
            for (auto it = root["codes"].begin(); it != root["codes"].end() && tries.size() < 64; ++it) tries.push_back(it.key());
        for (const std::string& code : tries) {
            const std::int64_t before = s.bone_shards;
            const OpResult r = s.redeem_code(code);
            if (r.ok && s.bone_shards < before) fuzz::fail("a redeemed code took shards away");
            if (s.redeem_code(code).ok && !code.empty()) fuzz::fail("a code was redeemed twice");
        }
        fuzz::expect_sound(test::profile_problems(s), "after redeeming");
    }
    return 0;
}
