// The user folder's change notice: the web host writes the folder into page
// storage after it, so every operation that changes the folder must give it,
// and a refused write must not.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/os/files.hpp"
#include "scratch_dir.hpp"

namespace {

using mk_test::ScratchDir;

TEST(FilesChangeTest, EveryChangeToTheUserFolderIsReported) {
    struct Case {
        const char* what;
        std::function<bool(plat::Files&)> op;
    };
    const Case cases[] = {
        {"write", [](plat::Files& f) { return f.write_user("b.json", "{}"); }},
        {"replace", [](plat::Files& f) { return f.write_user("a.json", "{\"v\":2}"); }},
        {"rename", [](plat::Files& f) { return f.rename_user("a.json", "c.json"); }},
        {"rename without replacing", [](plat::Files& f) { return f.rename_user_noreplace("a.json", "d.json"); }},
        {"copy", [](plat::Files& f) { return f.copy_user("a.json", "e.json"); }},
        {"remove", [](plat::Files& f) { return f.remove_user("a.json"); }},
        {"folder", [](plat::Files& f) { return f.make_user_dir("score-cards"); }},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.put("a.json", "{}");
        plat::Files files(dir.path(), {});
        int notices = 0;
        files.set_on_change([&] { ++notices; });
        EXPECT_TRUE(c.op(files)) << c.what;
        EXPECT_EQ(notices, 1) << c.what;
    }
}

TEST(FilesChangeTest, ARefusedWriteReportsNoChange) {
    ScratchDir dir;
    dir.put("a.json", "{}");
    plat::Files files(dir.path(), {});
    int notices = 0;
    files.set_on_change([&] { ++notices; });
    // A folder in the place of the temporary file: the write cannot start.
    std::filesystem::create_directory(dir / "a.json.tmp");
    EXPECT_FALSE(files.write_user("a.json", "{\"v\":3}"));
    EXPECT_FALSE(files.rename_user_noreplace("missing.json", "z.json"));
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(dir.get("a.json"), "{}");
}

}  // namespace
