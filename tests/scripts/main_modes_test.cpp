// The unattended modes on the headless host: what they print, how they end,
// and that the player's own files never change.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "platform/os/headless_host.hpp"
#include "platform/os/scratch_dir.hpp"
#include "scripts/main.hpp"
#include "tests/scripts/save_data_fixture.hpp"

using namespace plat;
using mk_test::ScratchDir;
namespace fs = std::filesystem;

namespace {

/// Every file below `dir` with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    // Keyed by path relative to the folder, so comparing two snapshots finds files that were
    // added, removed or changed. Empty folders don't count.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = mirk::test::read_text(e.path());
    return out;
}

struct ModeRun {
    // Stays empty when the mode was still running at the frame limit, so comparing it with a
    // status also catches a mode that never quits.
    std::optional<int> status;
    std::vector<std::string> lines;
    // Matches a complete line, indentation included, not a part of one.
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

/// Runs the program with `args` on a user folder holding `profile` (and a warband file),
/// with `package` as the packaged files when given.
ModeRun run_mode(const std::vector<std::string>& args, const fs::path& user, std::optional<fs::path> package = {}) {
    HeadlessOptions o;
    o.user_dir = user;
    o.user_args = args;
    o.capture_output = true;
    o.delta = 1.0 / 60.0;
    // The given package comes before the source tree: its own files take precedence, and all
    // others are still found in the source tree.
    if (package) o.package_roots = {*package, fs::path(MK_SOURCE_DIR)};
    HeadlessHost host(std::move(o));
    // Adding Main to the tree is what starts the mode, so the options must be complete by then.
    host.tree().root().add_child(std::make_unique<mirk::Main>(host.platform()));
    ModeRun r;
    // 60 * 60 * 10 = 36000 frames, ten minutes of game time at the fixed step of 1/60 s. The limit
    // keeps a stuck mode from hanging the test.
    r.status = host.run_until_quit(60 * 60 * 10);
    r.lines = host.app().captured;
    return r;
}

class ModesTest : public testing::Test {
protected:
    // A fixed time zone keeps the results independent of the machine's setting.
    ModesTest() : tz_("UTC") {
        fs::create_directories(dir_ / "user");
        // A player with progress of their own, which no mode may change.
        mirk::test::write_text(dir_ / "user/mirkhaven_save.json",
                               R"({"version":2,"bone_shards":4321,"spirit_stones":7,"viking_name":"Astrid","skins_owned":["default","blood_raven"],)"
                               R"("skin":"blood_raven","best_distance_m":2500,"daily_streak":4,"last_daily_claim":"2026-12-29"})");
        mirk::test::write_text(dir_ / "user/hird_save.json", R"({"hird":null})");
    }
    fs::path user() const { return dir_ / "user"; }
    mirk::test::ScopedTz tz_;
    ScratchDir dir_;
};

TEST_F(ModesTest, SelfTestPassesEveryCheckAndLeavesThePlayersFilesAlone) {
    const auto before = snapshot(user());
    // The two island zones lie at UTC+14 and UTC-11, so their local dates always differ. Checks
    // that depend on the day must pass in both.
    for (const char* tz : {"UTC", "Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
        mirk::test::ScopedTz zone(tz);
        const ModeRun r = run_mode({"--autotest"}, user());
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.front(), "== MIRKHAVEN AUTOTEST ==");
        // A position of 0 means that the line begins with the failure mark. Going through the
        // lines one by one puts the failed check and its zone in the message.
        for (const auto& line : r.lines) EXPECT_NE(line.rfind("  FAIL ", 0), 0u) << tz << ": " << line;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.lines.back(), m, std::regex(R"(== FINAL: (\d+) pass, 0 fail ==)"))) << r.lines.back();
        // Guards against a self-test that ends early: a handful of passes with no failure would
        // otherwise satisfy the line above.
        EXPECT_GT(std::stoi(m[1]), 100);
        EXPECT_EQ(r.status, 0) << tz;
        EXPECT_EQ(snapshot(user()), before) << "the self-test played on the player's own files";
    }
}

TEST_F(ModesTest, OneFailedCheckEndsTheSelfTestWithStatusOne) {
    // A rune-code table without the self-test's code: "code valid" fails, the rest goes on.
    const fs::path package = dir_ / "package";
    mirk::test::write_text(package / "data/rune_codes.json", R"({"codes": {"ELSEWHERE": {"shards": 5}}})");
    const ModeRun r = run_mode({"--autotest"}, user(), package);
    EXPECT_TRUE(r.has("  FAIL code valid: "));
    EXPECT_TRUE(r.has("  PASS code invalid"));
    // Exactly one failure is expected, which shows that the missing code upsets no other check and
    // that the self-test goes on to its final count.
    EXPECT_TRUE(std::regex_match(r.lines.back(), std::regex(R"(== FINAL: \d+ pass, 1 fail ==)"))) << r.lines.back();
    EXPECT_EQ(r.status, 1);
}

TEST_F(ModesTest, PlayTestPlaysSevenSeededRunsAndTheSameSeedGivesTheSameRun) {
    const auto before = snapshot(user());
    const ModeRun a = run_mode({"--playtest"}, user());
    EXPECT_EQ(a.status, 0);
    // A heading, seven runs and a closing line. Asserted, because the loop below indexes the
    // lines.
    ASSERT_EQ(a.lines.size(), 9u);
    EXPECT_EQ(a.lines.front(), "== MIRKHAVEN PLAYTEST ==");
    EXPECT_EQ(a.lines.back(), "PLAYTEST DONE");
    const std::regex line(R"((PERFECT|SLOPPY) seed=(\d+) t=\d+\.\ds dist=\d+m stumbles=\d+ max_gain=\d+ near=\d+ shards=\d+ cause=(survived|3-stumbles|caught|other))");
    // Read side by side with the seeds: five perfect runs, then two sloppy ones that reuse seeds
    // 99 and 1234.
    const char* who[] = {"PERFECT", "PERFECT", "PERFECT", "PERFECT", "PERFECT", "SLOPPY", "SLOPPY"};
    const char* seeds[] = {"7", "42", "99", "1234", "5555", "99", "1234"};
    for (int i = 0; i < 7; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(a.lines[std::size_t(i) + 1], m, line)) << a.lines[std::size_t(i) + 1];
        EXPECT_EQ(m[1], who[i]);
        EXPECT_EQ(m[2], seeds[i]);
    }
    // Plays the whole set again and compares every line, so a difference in time, distance or
    // cause in a single run fails.
    EXPECT_EQ(run_mode({"--playtest"}, user()).lines, a.lines) << "a seeded play-test repeats itself";
    EXPECT_EQ(snapshot(user()), before);
}

TEST_F(ModesTest, LayoutProbePrintsItsFourLinesAndNeverShowsTheSplash) {
    const ModeRun r = run_mode({"--dbg"}, user());
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0], "DBG ts.size=(960, 540) pos=(0, 0)");
    // Only the start of this line is fixed; its values are left open.
    EXPECT_EQ(r.lines[1].rfind("DBG anchors r/b=", 0), 0u);
    EXPECT_EQ(r.lines[2], "DBG window.size=(960, 540)");
    // The title's first child must be its sky and must fill the whole window of 960 by 540.
    EXPECT_EQ(r.lines[3], "DBG child0=mirk::TitleScreen::Sky size=(960, 540)");
}

}  // namespace
