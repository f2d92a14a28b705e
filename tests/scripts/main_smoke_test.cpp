// Runs the real game binary headless and reads its exit status and stderr lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/os/child_process.hpp"
#include "platform/os/scratch_dir.hpp"

using mk_test::ChildRun;
using mk_test::ScratchDir;
using mk_test::in_child;

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// Its standard output joins its standard error, so both are read.
ChildRun run_game(const std::vector<std::string>& args, const ScratchDir& data, int frames, bool headless = false,
                  const Env& env = {}) {
    // The path is built before the child starts, and the lambda holds it by reference, so the argv
    // pointers made from it stay valid up to the exec.
    const std::string binary = std::string(MK_TEST_BINARY_DIR) + "/mirkhaven";
    // The environment is changed inside the child, so no case leaks its settings into the test
    // process or into the next case.
    return in_child([&] {
        ::dup2(2, 1);
        ::unsetenv("MK_BENCH_RUN");
        // These go in after the inherited MK_BENCH_RUN is cleared, so a value from the developer's
        // shell is dropped while a test's own value stays. The settings below come later and win
        // over an entry of the same name.
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        // With 0 the variable is removed rather than set to "0", so an inherited limit cannot end
        // a mode that is meant to finish by itself.
        if (frames > 0) ::setenv("MK_EXIT_AFTER_FRAMES", std::to_string(frames).c_str(), 1);
        else ::unsetenv("MK_EXIT_AFTER_FRAMES");
        ::unsetenv("MK_TRACE_STARTUP");
        if (headless) ::setenv("MK_HEADLESS", "1", 1);
        else ::unsetenv("MK_HEADLESS");
        // By convention the first argument is the program's own path. execv takes non-const
        // pointers, hence the casts.
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        // A successful execv does not return, so this is reached when the binary could not be
        // started. The tests expect status 0 and so fail on it.
        return 127;
    });
}

// Our own lines (the graphics stack may add its own notes).
std::vector<std::string> own_lines(const ChildRun& e) {
    std::vector<std::string> out;
    for (auto& l : e.lines())
        if (l.rfind("mirkhaven:", 0) == 0) out.push_back(l);
    return out;
}

}  // namespace

TEST(MainSmoke, TheBinaryStartsTheModeItIsAskedFor) {
    struct Case {
        std::vector<std::string> args;
        int frames;             ///< frames before the host ends it (0: the mode ends itself)
        std::string shows;      ///< a line it must print (empty: none asked for)
        bool headless = false;  ///< on the headless host instead of SDL's
    };
    const Case cases[] = {
        {{}, 30, ""},
        {{"--halloween"}, 30, ""},
        {{"--AUTOTEST", "--shot=1"}, 30, ""},  // no switch: the normal start
        {{"--dbg"}, 0, "DBG window.size=(960, 540)"},
        {{"--shot", "--dbg"}, 30, ""},         // the tour, cut short by the host
        {{"--halloween", "--playtest"}, 30, "== MIRKHAVEN PLAYTEST ==", true},  // its whole run: ModesTest
        {{}, 30, "", true},
        {{"--autotest"}, 0, "-- ui pass: brand kit + screens + 3D showcase --", true},
    };
    for (const Case& c : cases) {
        // The label names the failing case: the playtest case reads "headless
        // [--halloween][--playtest]".
        std::string label = c.headless ? "headless " : "";
        for (auto& a : c.args) label += "[" + a + "]";
        // A new folder for each case keeps a profile written by one start from changing the next.
        ScratchDir data;
        ChildRun e = run_game(c.args, data, c.frames, c.headless);
        EXPECT_EQ(e.status, 0) << label << "\n" << e.err;
        // Lines such as "DBG window.size=(960, 540)" lack the "mirkhaven:" prefix and do not count
        // here; a prefixed line fails the case.
        EXPECT_EQ(own_lines(e), std::vector<std::string>{}) << label;
        if (!c.shows.empty()) {
            const auto lines = e.lines();
            // The whole line must match, not a part of it.
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.shows), lines.end()) << label << "\n" << e.err;
        }
    }
}

TEST(MainSmoke, ADamagedProfileIsKeptAsideAndTheGameStillStarts) {
    ScratchDir data;
    std::filesystem::create_directories(data / "mirkhaven");
    // The JSON stops in the middle of a key, so it cannot be parsed.
    data.put("mirkhaven/mirkhaven_save.json", "{\"bone_shards\": 12, trunc");
    ChildRun e = run_game({}, data, 10);
    EXPECT_EQ(e.status, 0);
    const auto lines = own_lines(e);
    // This has to be an ASSERT, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("mirkhaven_save.json"), std::string::npos) << lines[0];
    bool kept = false;
    // The end of the kept file's name is not fixed, so the folder is searched by prefix and the
    // content is compared byte for byte.
    for (auto& f : std::filesystem::directory_iterator(data / "mirkhaven"))
        if (f.path().filename().string().rfind("mirkhaven_save.json.corrupt-", 0) == 0)
            kept = data.get("mirkhaven/" + f.path().filename().string()) == "{\"bone_shards\": 12, trunc";
    EXPECT_TRUE(kept);
}

TEST(MainSmoke, AScriptedRunPrintsItsFiguresAndLeavesThePlayersFilesAlone) {
    const std::string profile = R"({"version":2,"bone_shards":77,"best_distance_m":321})";
    for (const bool headless : {true, false}) {
        ScratchDir data;
        std::filesystem::create_directories(data / "mirkhaven");
        data.put("mirkhaven/mirkhaven_save.json", profile);
        // No frame limit is given: the scripted run has to end by itself.
        ChildRun e = run_game({}, data, 0, headless, {{"MK_BENCH_RUN", "2"}});
        EXPECT_EQ(e.status, 0) << headless << "\n" << e.err;
        bool figures = false;
        // The figures after the prefix may differ from run to run, so the beginning of the line is
        // all that is compared.
        for (const auto& l : e.lines()) figures = figures || l.rfind("scripted run: 2 s, ", 0) == 0;
        EXPECT_TRUE(figures) << e.err;
        EXPECT_EQ(data.get("mirkhaven/mirkhaven_save.json"), profile) << "the player's profile is never touched";
        // One entry means that the run left nothing beside the profile.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / "mirkhaven"), {}), 1);
    }
    struct Bad { const char* value; };
    // The values cover text, a negative number, zero, one second past the limit of 3600, and a
    // number with a letter after it.
    for (const Bad b : {Bad{"abc"}, Bad{"-5"}, Bad{"0"}, Bad{"3601"}, Bad{"2s"}}) {
        ScratchDir data;
        // The limit of 10 frames ends the normal start that follows an ignored value.
        ChildRun e = run_game({}, data, 10, true, {{"MK_BENCH_RUN", b.value}});
        EXPECT_EQ(e.status, 0) << b.value;
        EXPECT_EQ(own_lines(e), (std::vector<std::string>{"mirkhaven: MK_BENCH_RUN=" + std::string(b.value) +
                                                          " is not a number of seconds up to 3600; ignored"}))
            << "the normal start, with one line";
    }
}
