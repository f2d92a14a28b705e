// Every file the game keeps for the player, its save failing the way a system
// fails: the old file stays as it was, the title tells the player why, and the
// next change that meets no fault writes everything that was kept meanwhile.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "scripts/local_gift_provider.hpp"
#include "scripts/local_hird_provider.hpp"
#include "scripts/preferences.hpp"
#include "scripts/save_notice.hpp"
#include "platform/ui/label.hpp"
#include "shell_fixture.hpp"

namespace mirk::test {
namespace {

struct Store {
    const char* name;
    const char* file;
    std::function<void(Main&)> first, second;
    std::vector<const char*> holds;  ///< what the file says once both changes are saved
};

struct Fault {
    const char* name;
    plat::FileStep step;
    int err;
    const char* told;  ///< the reason as the notice words it
};

// clang-format off
const Store STORES[] = {
    {"profile", "mirkhaven_save.json",
     [](Main& m) { m.save_data().bone_shards += 10; m.save_data().save_game(); },
     [](Main& m) { m.save_data().bone_shards += 5; m.save_data().save_game(); },
     {"\"bone_shards\":1249"}},
    {"warband", "hird_save.json",
     [](Main& m) { m.hirds().create_hird("Ashen Oath", "raven"); },
     [](Main& m) { m.hirds().contribute(250); },
     {"\"name\":\"Ashen Oath\"", "\"lifetime_shards\":250"}},
    {"gifts", "gifts_save.json",
     [](Main& m) { m.gifts().invite_friend("Sigrid"); },
     [](Main& m) { m.gifts().invite_friend("Ulf"); },
     {"\"name\":\"Sigrid\"", "\"name\":\"Ulf\""}},
    {"bindings", "mirkhaven_prefs.json",
     [](Main& m) { m.globals().prefs->add_key("jump", plat::Key::J); },
     [](Main& m) { m.globals().prefs->set_reduce_motion(true); },
     {"\"jump\":", "\"reduce_motion\":true"}},
};
const Fault FAULTS[] = {
    {"disk_full",      plat::FileStep::Write,  ENOSPC, "no space left on device"},
    {"no_permission",  plat::FileStep::Open,   EACCES, "permission denied"},
    {"read_only",      plat::FileStep::Open,   EROFS,  "read-only file system"},
    {"fsync_fails",    plat::FileStep::Fsync,  EIO,    "input/output error"},
    {"rename_fails",   plat::FileStep::Rename, EIO,    "input/output error"},
};
// clang-format on

class StoreFaults : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(StoreFaults, TheOldFileStaysThePlayerIsToldAndTheNextSaveKeepsEverything) {
    const Store& store = STORES[std::get<0>(GetParam())];
    const Fault& fault = FAULTS[std::get<1>(GetParam())];
    Play p(60, VETERAN_NAMED, {}, nullptr, false);
    p.to_title();
    plat::Files& files = p.host().files();
    const std::optional<std::string> before = files.read_user(store.file);
    const std::string file = store.file;
    // Only this file's saves fail (its temporary copy and the file itself). A folder that
    // cannot be made fails every file at once: the file layer's own tests hold that case.
    files.set_fault_hook([&](plat::FileStep step, const std::filesystem::path& at) {
        return step == fault.step && at.filename().string().starts_with(file) ? fault.err : 0;
    });

    testing::internal::CaptureStderr();
    store.first(p.main());
    p.step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(store.file), std::string::npos) << err;
    EXPECT_EQ(files.read_user(store.file), before) << "the old file is kept whole";
    SaveNotice& notice = p.main().title()->save_notice();
    ASSERT_TRUE(notice.visible);
    EXPECT_EQ(notice.label().text(), std::string("Your progress could not be saved: ") + fault.told +
                                         ". It is kept and saved again when possible.");

    files.set_fault_hook({});
    store.second(p.main());
    p.step();
    EXPECT_FALSE(notice.visible);
    const std::optional<std::string> after = files.read_user(store.file);
    ASSERT_TRUE(after);
    for (const char* part : store.holds) EXPECT_NE(after->find(part), std::string::npos) << part << " in " << *after;
}

INSTANTIATE_TEST_SUITE_P(Table, StoreFaults,
                         testing::Combine(testing::Range(0, int(std::size(STORES))),
                                          testing::Range(0, int(std::size(FAULTS)))),
                         [](const auto& info) {
                             return std::string(STORES[std::get<0>(info.param)].name) + "_" +
                                    FAULTS[std::get<1>(info.param)].name;
                         });

}  // namespace
}  // namespace mirk::test
