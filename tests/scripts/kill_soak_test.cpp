// The kill soak: the whole game played by the monkey (mirkhaven_soak) on one
// user folder, killed with SIGKILL at random moments, many times in a row
// (right after a save, in the middle of play, at once after start). After
// every kill a fresh start must find a whole, sound profile that holds at least
// every change whose save had completed before the kill, and no file may have
// been set aside as damaged. MK_KILLS sets the number of kills (24 by default;
// ./dev soak-kill runs 1000).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "tests/scripts/profile_checks.hpp"
#include "tests/scripts/save_data_fixture.hpp"

namespace mirk::test {
namespace {

struct Progress {
    long long runs = 0, shards_total = 0, distance_total = 0;
};

/// What the last "saved ..." line reported.
bool parse_saved(const std::string& line, Progress& p) {
    return std::sscanf(line.c_str(), "saved %*u runs=%lld shards_total=%lld distance_total=%lld", &p.runs,
                       &p.shards_total, &p.distance_total) == 3;
}

struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string pending;
};

Child spawn(const fs::path& user, std::uint64_t seed) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    Child c;
    c.pid = ::fork();
    if (c.pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        const std::string bin = std::string(MK_TEST_BINARY_DIR) + "/mirkhaven_soak";
        const std::string s = std::to_string(seed);
        ::execl(bin.c_str(), bin.c_str(), "--seconds", "600", "--seed", s.c_str(), "--user", user.c_str(), "--report-saves",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    c.out = fds[0];
    return c;
}

/// Reads the child's lines for up to `ms`; each complete "saved" line updates `p`.
/// False when the child ended by itself.
bool read_for(Child& c, int ms, Progress& p, int& saves_seen) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left <= 0) return true;
        pollfd pfd{c.out, POLLIN, 0};
        if (::poll(&pfd, 1, left) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(c.out, buf, sizeof buf);
        if (n == 0) return false;
        if (n < 0) continue;
        c.pending.append(buf, std::size_t(n));
        for (std::size_t nl; (nl = c.pending.find('\n')) != std::string::npos;) {
            Progress q;
            if (parse_saved(c.pending.substr(0, nl), q)) p = q, ++saves_seen;
            c.pending.erase(0, nl + 1);
        }
    }
}

int kills_wanted() {
    const char* v = std::getenv("MK_KILLS");
    return v ? std::max(1, std::atoi(v)) : 24;
}

TEST(KillSoak, EveryCompletedSaveSurvivesAKill) {
    const fs::path user = fs::path(MK_TEST_BINARY_DIR) / "test-data" / "kill_soak" / "user";
    fs::remove_all(user);
    fs::create_directories(user);
    std::mt19937 rng(20261230);
    const int kills = kills_wanted();
    Progress reported;  // what the last completed save held, over every life of the game
    int saves_seen = 0, ended_alone = 0;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        Child c = spawn(user, 1000 + std::uint64_t(k));
        ASSERT_GT(c.pid, 0);
        // Mostly killed a while into play, sometimes right after a save lands, sometimes
        // at once (during the load and the first save).
        const int how = std::uniform_int_distribution<int>(0, 9)(rng);
        bool alive = true;
        if (how == 0) {
            alive = read_for(c, std::uniform_int_distribution<int>(0, 40)(rng), reported, saves_seen);
        } else if (how <= 3) {
            const int before = saves_seen;
            for (int waited = 0; alive && saves_seen == before && waited < 8000; waited += 20)
                alive = read_for(c, 20, reported, saves_seen);
        } else {
            alive = read_for(c, std::uniform_int_distribution<int>(100, 1500)(rng), reported, saves_seen);
        }
        ::kill(c.pid, SIGKILL);
        int st = 0;
        ::waitpid(c.pid, &st, 0);
        // Lines written before the kill still count: their saves had completed.
        read_for(c, 0, reported, saves_seen);
        ::close(c.out);
        if (!alive || !WIFSIGNALED(st)) {
            ++ended_alone;
            ADD_FAILURE() << "the soak ended by itself (status " << (WIFEXITED(st) ? WEXITSTATUS(st) : -1) << ")";
            break;
        }

        for (const auto& e : fs::directory_iterator(user))
            ASSERT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos) << e.path();
        if (saves_seen == 0) continue;
        const fs::path file = user / SAVE_FILE;
        ASSERT_TRUE(fs::exists(file));
        ASSERT_FALSE(nlohmann::json::parse(read_text(file), nullptr, false).is_discarded()) << "the save is whole";
        plat::Files files(user, {fs::path(MK_SOURCE_DIR)});
        plat::ManualClock clock;
        SaveData back(files, clock);
        back.load_game();
        const auto problems = profile_problems(back);
        ASSERT_TRUE(problems.empty()) << problems.front();
        EXPECT_GE(back.runs_completed, reported.runs);
        EXPECT_GE(back.total_shards_earned, reported.shards_total);
        EXPECT_GE(back.total_distance_m, reported.distance_total);
        if (HasFailure()) return;
    }
    std::printf("kill soak: %d kills, %d completed saves reported, %lld runs recorded, 0 profiles lost\n", kills,
                saves_seen, reported.runs);
    EXPECT_GT(saves_seen, 0) << "the monkey never saved: the soak tested nothing";
    EXPECT_EQ(ended_alone, 0);
}

}  // namespace
}  // namespace mirk::test
