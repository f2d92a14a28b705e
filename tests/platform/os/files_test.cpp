/*
 * Exercises Files on real scratch folders: whole-file replacement with a backup, refused saves,
 * renames, reads, package lookup and the default user folder. Cases that need lower privileges or
 * a file size limit run through in_child, because those changes would stay with the whole test
 * process; the child's exit status and captured stderr bring the outcome back. The kill test forks
 * by itself instead, since its child must save without end until the parent stops it. Files on
 * disk are then compared byte for byte with what was written.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/os/files.hpp"
#include "platform/os/child_process.hpp"
#include "platform/os/scratch_dir.hpp"

using namespace plat;
using mk_test::ChildRun;
using mk_test::ScratchDir;
using mk_test::in_child;
namespace fs = std::filesystem;

namespace {

// Exit status of a child that could not set its case up. It differs from 0 (saved) and 1
// (refused), so the parent can skip the case rather than fail it.
constexpr int SKIPPED = 77;

// Becomes an ordinary user when running as root, so folder permissions apply.
bool drop_root() {
    // An ordinary user is already bound by folder permissions, so there is nothing to drop.
    if (::geteuid() != 0) return true;
    // The group has to go first: once setuid has given up root, the process may no longer change
    // its group. There is no way back either, so this is called only in a child.
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// Counts newline characters, so a last line without one is not counted.
int line_count(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

TEST(FilesTest, ReplaceKeepsThePreviousFileAsBackupAndLeavesNoTemporary) {
    ScratchDir dir;
    Files files(dir / "user", {});
    // The explicit length keeps the zero byte: built from the literal alone, the string would end
    // after "a". The 0xff byte and the newline check that nothing is treated as text.
    const std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(files.write_user("save.json", binary));  // creates the folder
    EXPECT_EQ(*files.read_user("save.json"), binary);
    EXPECT_FALSE(dir.has("user/save.json.bak"));          // nothing to keep the first time
    ASSERT_TRUE(files.write_user("save.json", "second"));
    ASSERT_TRUE(files.write_user("save.json", "third"));
    EXPECT_EQ(dir.get("user/save.json"), "third");
    EXPECT_EQ(dir.get("user/save.json.bak"), "second");
    for (const char* leftover : {"user/save.json.tmp", "user/save.json.bak.tmp"}) EXPECT_FALSE(dir.has(leftover));
    // The backup is its own file: replacing the main file again does not change it.
    struct stat a{}, b{};
    ::stat((dir / "user/save.json").c_str(), &a);
    ::stat((dir / "user/save.json.bak").c_str(), &b);
    // Different inodes show that the backup is not a hard link to the main file, which a write in
    // place would change along with it.
    EXPECT_NE(a.st_ino, b.st_ino);
}

TEST(FilesTest, AStaleTemporaryFromAnInterruptedSaveIsReplacedNotFollowed) {
    ScratchDir dir;
    Files files(dir.path(), {});
    dir.put("victim", "do not touch");
    // A temporary opened without care would follow this link and write the save into victim.
    ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "save.json.tmp").c_str()), 0);
    // A half-made backup under its temporary name must not block the new backup or end up in it.
    dir.put("save.json.bak.tmp", "half a backup");
    dir.put("save.json", "old");
    ASSERT_TRUE(files.write_user("save.json", "new"));
    EXPECT_EQ(dir.get("victim"), "do not touch");
    EXPECT_EQ(dir.get("save.json"), "new");
    EXPECT_EQ(dir.get("save.json.bak"), "old");
    EXPECT_FALSE(dir.has("save.json.tmp"));
}

// A save that cannot complete says so on stderr, returns false and leaves the old file,
// its backup and the folder as they were.
TEST(FilesTest, FailedSavesReportAndLeaveTheOldFileUntouched) {
    // Each case is set up in two parts: prepare changes the folder from the parent, in_child
    // changes the process that saves. A false from in_child means the machine does not allow the
    // setup.
    struct Case {
        const char* name;
        std::function<void(ScratchDir&)> prepare;  ///< in the test process
        std::function<bool()> in_child;            ///< just before the save; false: skip the case
        std::string user_sub;                      ///< user folder below the scratch folder
        std::string content;
    };
    // 1 << 20 is 1048576 bytes, far beyond the 4096-byte limit set below, so the write is sure to
    // run into it.
    const std::string big(1 << 20, 'x');
    const Case cases[] = {
        {"read-only folder",
         [](ScratchDir& d) { ::chmod(d.path().c_str(), 0555); },
         [] { return drop_root(); }, "", "new"},
        {"disk full (file size limit)",
         [](ScratchDir&) {},
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             // SIGXFSZ is ignored first because its default action kills the process. With it
             // ignored, a write past the limit fails with an error that the save can report.
             rlimit lim{4096, 4096};
             return ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
         },
         "", big},
        {"name taken by a folder",
         [](ScratchDir& d) { fs::create_directory(d / "other.json"); },
         [] { return true; }, "", "new"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.put("save.json", "old");
        dir.put("save.json.bak", "older");
        c.prepare(dir);
        // Only the folder case saves to other.json. save.json and its backup are still checked
        // there, to show that a refused save leaves its neighbours alone.
        const std::string target = std::string(c.name) == "name taken by a folder" ? "other.json" : "save.json";
        ChildRun run = in_child([&] {
            if (!c.in_child()) return SKIPPED;
            // Created after in_child has run, so everything this object does is already under the
            // lowered rights or the size limit.
            Files files(dir.path(), {});
            return files.write_user(target, c.content) ? 0 : 1;
        });
        ::chmod(dir.path().c_str(), 0755);
        if (run.status == SKIPPED) {
            std::printf("skipped case '%s': cannot set it up here\n", c.name);
            continue;
        }
        // Exactly 1 is required: a crashed or timed-out child gives -1 and must not pass for a
        // clean refusal.
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(line_count(run.err), 1) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("mirkhaven: cannot"), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(dir.get("save.json"), "old") << c.name;
        EXPECT_EQ(dir.get("save.json.bak"), "older") << c.name;
        EXPECT_FALSE(dir.has(target + ".tmp")) << c.name;
    }
}

TEST(FilesTest, AUserFolderThatIsAFileFailsWithOneLine) {
    ScratchDir dir;
    dir.put("blocked", "a file where the folder should be");
    // The parent of the wanted folder is a plain file, so the folder cannot be created, not even
    // by root.
    Files files(dir / "blocked/deeper", {});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(files.write_user("save.json", "x"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(line_count(err), 1) << err;
    EXPECT_EQ(dir.get("blocked"), "a file where the folder should be");
}

// The child saves one of two large documents in a tight loop; the parent kills it with
// SIGKILL at random moments. After every kill the file parses and is one of the documents
// ever written, and so is its backup.
TEST(FilesTest, KilledMidSaveTheFileIsAlwaysWholeOldOrNew) {
    ScratchDir dir;
    // The variant scales the numbers, so the documents differ all the way through and a mix of two
    // matches none of them. 20000 entries make each save long enough to be interrupted.
    auto document = [](int variant) {
        nlohmann::json j;
        j["variant"] = variant;
        for (int i = 0; i < 20000; ++i) j["runs"].push_back({{"d", i * variant}, {"date", "2026-01-01"}});
        return j.dump();
    };
    const std::string docs[] = {document(1), document(2), document(3)};
    // With exceptions off, parse returns a discarded value for bad input. Checking once here lets
    // the rounds below compare bytes instead of parsing again.
    for (auto& d : docs) ASSERT_FALSE(nlohmann::json::parse(d, nullptr, false).is_discarded());
    Files files(dir.path(), {});
    // Gives the first child a file to back up, so save.json.bak exists by the time it signals.
    ASSERT_TRUE(files.write_user("save.json", docs[0]));

    std::mt19937 rng(12345);
    // The wait is 0 to 30 ms. The fixed seed repeats the waits, but where a kill lands still
    // depends on scheduling.
    std::uniform_int_distribution<int> wait_us(0, 30000);
    int saves_seen = 0, torn_moments = 0;
    for (int round = 0; round < 60; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            Files child_files(dir.path(), {});
            // The loop has no exit, so the child never returns into the test runner; only SIGKILL
            // ends it.
            for (int i = 0;; ++i) {
                // Alternates between docs[1] and docs[2], so each save replaces a file with
                // different content.
                child_files.write_user("save.json", docs[1 + i % 2]);
                // The byte is sent only after the first save has returned, so the parent cannot
                // kill before there is something to check. The cast and the negation silence the
                // unused-result warning.
                if (i == 0) (void)!::write(ready[1], "r", 1);
            }
        }
        ::close(ready[1]);
        char c;
        // The parent has closed its own write end, so a child that died early gives end of file
        // here instead of a hang.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);  // at least one save went through
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(wait_us(rng)));
        ::kill(pid, SIGKILL);
        int st = 0;
        ::waitpid(pid, &st, 0);
        // Confirms that the kill ended the child; a normal exit would mean it had left its loop.
        ASSERT_TRUE(WIFSIGNALED(st));

        for (const char* name : {"save.json", "save.json.bak"}) {
            auto text = files.read_user(name);
            ASSERT_TRUE(text) << name << " missing after kill " << round;
            // Byte-equal to a whole document (each parses, checked above); anything else is torn.
            const bool whole = *text == docs[0] || *text == docs[1] || *text == docs[2];
            ASSERT_TRUE(whole) << name << " torn after kill " << round << " (" << text->size() << " bytes)";
        }
        // A leftover temporary means the kill fell between its creation and the rename. It belongs
        // to this round, since the child's first save had already dealt with an older one.
        if (dir.has("save.json.tmp")) ++torn_moments;
        ++saves_seen;
    }
    EXPECT_EQ(saves_seen, 60);
    // Most kills land while a temporary is being written, or the test proves little.
    EXPECT_GT(torn_moments, 10) << torn_moments;
    // What an interrupted save leaves behind does not stop the next one.
    ASSERT_TRUE(files.write_user("save.json", docs[0]));
    EXPECT_EQ(dir.get("save.json"), docs[0]);
    EXPECT_FALSE(dir.has("save.json.tmp"));
}

TEST(FilesTest, RenameWithoutReplaceNeverOverwrites) {
    ScratchDir dir;
    Files files(dir.path(), {});
    dir.put("a", "A");
    dir.put("b", "B");
    // The name is taken, so the call must refuse and leave both files as they are, where a plain
    // rename would replace b.
    EXPECT_FALSE(files.rename_user_noreplace("a", "b"));
    EXPECT_EQ(dir.get("a"), "A");
    EXPECT_EQ(dir.get("b"), "B");
    EXPECT_TRUE(files.rename_user_noreplace("a", "c"));
    EXPECT_EQ(dir.get("c"), "A");
    EXPECT_FALSE(dir.has("a"));
}

TEST(FilesTest, ReadingSomethingThatIsNotARegularFileGivesNothing) {
    ScratchDir dir;
    Files files(dir.path(), {});
    fs::create_directory(dir / "folder.json");
    EXPECT_FALSE(files.read_user("folder.json"));
    EXPECT_FALSE(files.read_user("missing.json"));
    // user_exists is true for a folder too, so a true answer does not promise that read_user
    // returns anything.
    EXPECT_TRUE(files.user_exists("folder.json"));
    EXPECT_FALSE(files.user_exists("missing.json"));
}

TEST(FilesTest, PackagedFilesComeFromTheFirstRootThatHasThem) {
    ScratchDir dir;
    fs::create_directories(dir / "first/data");
    fs::create_directories(dir / "second/data/events.json");  // a folder is not the file
    fs::create_directories(dir / "third/data");
    dir.put("first/data/rune_codes.json", "first");
    dir.put("third/data/rune_codes.json", "third");
    dir.put("third/data/events.json", "events");
    Files files(dir / "user", {dir / "first", dir / "second", dir / "third"});
    // Both first and third have this file; the order of the roots decides.
    EXPECT_EQ(*files.read_package("data/rune_codes.json"), "first");
    // The first root lacks the file and the second has a folder by that name, so the search must
    // go on to the third.
    EXPECT_EQ(*files.read_package("data/events.json"), "events");
    EXPECT_FALSE(files.read_package("data/missing.json"));
    // The real roots find this build's own packaged files.
    Files real(dir / "user", Files::default_package_roots(nullptr));
    // Looks for a packaged file that is really there, so this needs the assets to be reachable
    // from the default roots.
    EXPECT_TRUE(real.find_package("assets/fonts/pirata.ttf"));
}

TEST(FilesTest, UserFolderFollowsTheXdgRules) {
    struct Case { const char* xdg; const char* home; std::string want; };
    const Case cases[] = {
        {"/data/xdg", "/home/u", "/data/xdg/mirkhaven"},
        {"relative/xdg", "/home/u", "/home/u/.local/share/mirkhaven"},  // relative XDG is ignored
        {"", "/home/u", "/home/u/.local/share/mirkhaven"},
        {nullptr, "/home/u", "/home/u/.local/share/mirkhaven"},
    };
    // The values are copied into strings because the setenv calls below may invalidate the
    // pointers from getenv.
    std::string old_xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        // A null xdg means the variable is unset, which is a different case from set but empty.
        if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(Files::default_user_dir().string(), c.want) << (c.xdg ? c.xdg : "(unset)");
    }
    if (old_xdg.empty()) ::unsetenv("XDG_DATA_HOME");
    else ::setenv("XDG_DATA_HOME", old_xdg.c_str(), 1);
    ::setenv("HOME", old_home.c_str(), 1);
}
