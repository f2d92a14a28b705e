// Saves under injected system failures: whatever step fails, the previous file
// and its backup stay whole, nothing half-written is left, the reason is told
// once, and the next save that meets no fault succeeds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/files.hpp"
#include "platform/os/scratch_dir.hpp"

using namespace plat;
using mk_test::ScratchDir;
namespace fs = std::filesystem;

namespace {

// One way for a save to go wrong: the hook answers err once the save reaches step. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct FaultCase {
    const char* name;
    FileStep step;
    int err;
    const char* bak = "older";  ///< the backup afterwards: a failed rename comes after the backup step
};

// An empty fixture: it only carries the table row, so each row runs as a test of its own with a
// fresh scratch folder.
class FilesFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FilesFaultTest, TheOldFileStaysWholeAndTheNextSaveSucceeds) {
    const FaultCase& c = GetParam();
    ScratchDir dir;
    dir.put("save.json", "old");
    dir.put("save.json.bak", "older");
    Files files(dir.path(), {});
    int asked = 0;
    // The hook's answer is the errno to fail with, and 0 lets the step go ahead. The comma
    // expression counts only questions about the faulty step, so asked shows whether that step was
    // tried again.
    files.set_fault_hook([&](FileStep step, const fs::path&) { return step == c.step ? (++asked, c.err) : 0; });

    testing::internal::CaptureStderr();
    EXPECT_FALSE(files.write_user("save.json", std::string(5000, 'n')));
    const std::string err = testing::internal::GetCapturedStderr();
    // One question means the save gave up at the first failure instead of retrying.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(std::strerror(c.err)), std::string::npos) << err;
    EXPECT_EQ(files.last_error(), std::strerror(c.err));
    EXPECT_EQ(files.failing_saves().at("save.json"), std::strerror(c.err));
    EXPECT_EQ(dir.get("save.json"), "old");
    // The two rename rows expect "old" here: by then the backup step has already copied the
    // current file over "older". In the other rows the save stops before the backup changes.
    EXPECT_EQ(dir.get("save.json.bak"), c.bak);
    for (const char* left : {"save.json.tmp", "save.json.bak.tmp"}) EXPECT_FALSE(dir.has(left)) << left;

    // An empty hook takes the fault away. The same Files object must then save normally and forget
    // both the last error and the entry in failing_saves.
    files.set_fault_hook({});
    EXPECT_TRUE(files.write_user("save.json", "new"));
    EXPECT_EQ(dir.get("save.json"), "new");
    // This holds for every row: the main file still held "old" before this save, whichever backup
    // the failed one had left.
    EXPECT_EQ(dir.get("save.json.bak"), "old");
    EXPECT_EQ(files.last_error(), "");
    EXPECT_TRUE(files.failing_saves().empty());
}

// clang-format off
const FaultCase FAULTS[] = {
    {"disk_full_on_write",   FileStep::Write,   ENOSPC},
    {"io_error_on_write",    FileStep::Write,   EIO},
    {"quota_on_write",       FileStep::Write,   EDQUOT},
    {"no_permission_create", FileStep::Open,    EACCES},
    {"read_only_filesystem", FileStep::Open,    EROFS},
    {"disk_full_on_create",  FileStep::Open,    ENOSPC},
    {"fsync_fails",          FileStep::Fsync,   EIO},
    {"rename_fails",         FileStep::Rename,  EACCES, "old"},
    {"rename_io_error",      FileStep::Rename,  EIO,    "old"},
    {"folder_cannot_be_made",FileStep::MakeDir, EACCES},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Table, FilesFaultTest, testing::ValuesIn(FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilesFault, ABackupThatCannotBeKeptStillSavesAndSaysSo) {
    ScratchDir dir;
    dir.put("save.json", "old");
    dir.put("save.json.bak", "older");
    Files files(dir.path(), {});
    // Only the backup step fails, so the new content can still be written and renamed into place.
    files.set_fault_hook([](FileStep step, const fs::path&) { return step == FileStep::Backup ? ENOSPC : 0; });
    testing::internal::CaptureStderr();
    // Losing the backup is a warning, not a failure: the save returns true and reports the problem
    // on stderr.
    EXPECT_TRUE(files.write_user("save.json", "new"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot keep a backup"), std::string::npos) << err;
    EXPECT_EQ(dir.get("save.json"), "new");
    EXPECT_EQ(dir.get("save.json.bak"), "older") << "the last good backup is not given up";
}

TEST(FilesFault, ASaveReplacesALinkAndNeverWritesThroughIt) {
    ScratchDir dir, elsewhere;
    elsewhere.put("precious.txt", "not the game's");
    fs::create_directories(dir / "user");
    // Both the target and its temporary name point outside the user folder, so opening either one
    // for plain writing would overwrite precious.txt.
    fs::create_symlink(elsewhere / "precious.txt", dir / "user/save.json");
    fs::create_symlink(elsewhere / "precious.txt", dir / "user/save.json.tmp");
    Files files(dir / "user", {});
    EXPECT_TRUE(files.write_user("save.json", "new"));
    EXPECT_EQ(elsewhere.get("precious.txt"), "not the game's");
    // symlink_status looks at the entry itself. Plain status would follow a surviving link to
    // precious.txt and call that a regular file too.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "user/save.json")));
    EXPECT_EQ(dir.get("user/save.json"), "new");
}

TEST(FilesFault, AFolderWhereTheFileShouldBeIsLeftAloneAndTold) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "save.json");
    // The file inside makes the folder non-empty, so the check below would notice if the save
    // cleared the folder to make room.
    dir.put("save.json/keep.txt", "someone's");
    Files files(dir.path(), {});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(files.write_user("save.json", "new"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("save.json"), std::string::npos);
    EXPECT_EQ(dir.get("save.json/keep.txt"), "someone's");
    EXPECT_EQ(files.failing_saves().count("save.json"), 1u);
    EXPECT_FALSE(dir.has("save.json.tmp"));
}

TEST(FilesFault, APictureThatFailsIsNotAKeptDocument) {
    ScratchDir dir;
    Files files(dir.path(), {});
    files.set_fault_hook([](FileStep step, const fs::path&) { return step == FileStep::Write ? ENOSPC : 0; });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(files.write_user("card.png", "png", /*keep_previous=*/false));
    // The text is not checked, but the capture must still be ended: GoogleTest allows only one
    // stderr capture at a time, and the next test that starts one would abort.
    testing::internal::GetCapturedStderr();
    // With keep_previous false the failure is still returned, but the name does not enter
    // failing_saves, unlike the failed save.json above.
    EXPECT_TRUE(files.failing_saves().empty()) << "its own flow tells the player";
}

TEST(FilesFault, AMissingFolderIsMadeAgain) {
    ScratchDir dir;
    Files files(dir / "user", {});
    // The first save has to create the folder, which shows that the second one cannot rely on
    // having made it earlier.
    ASSERT_TRUE(files.write_user("save.json", "first"));
    fs::remove_all(dir / "user");  // the player (or a cleaner) removed the folder while the game ran
    EXPECT_TRUE(files.write_user("save.json", "second"));
    EXPECT_EQ(dir.get("user/save.json"), "second");
}

}  // namespace
