/*
 * Runs replays in child processes and gets a JSON verdict for each over a socket pair. In the
 * service, CheckerPool lends an idle child to check, which sends the replay, reads the answer and
 * puts the child back, or swaps in a new one when the exchange fails. In the child, run_checker
 * answers requests one after another until its socket closes. Both sides share send_message and
 * read_message; the pool gives them a deadline, the child waits without one. The lists of children
 * are guarded by m_, which is free while a child works on a replay.
 */
#include "server/hall/checker.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/os/files.hpp"
#include "scripts/run_replay.hpp"
#include "scripts/save_data.hpp"

extern char** environ;

namespace hall {

namespace {

// 16 MiB; without a limit, a wrong length could make read_message allocate up to 4 GiB.
constexpr std::uint32_t MAX_MESSAGE = 16u << 20;
constexpr rlim_t CHECKER_MEMORY = rlim_t(2) << 30;

using Deadline = std::chrono::steady_clock::time_point;

/// Waits until `fd` is ready for `events`, or the deadline passes (false).
bool wait_fd(int fd, short events, std::optional<Deadline> deadline) {
    // An interrupted poll, or one that ran its full 60 seconds, comes back here and the time left
    // is worked out anew. Less than a millisecond rounds down to 0 and counts as passed.
    for (;;) {
        int ms = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            ms = int(std::min<long long>(left.count(), 60'000));
        }
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, ms);
        // poll reports a hangup or an error this way too; the send or recv that follows finds out
        // which.
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
}

bool write_all(int fd, const char* data, std::size_t n, std::optional<Deadline> deadline) {
    while (n > 0) {
        if (!wait_fd(fd, POLLOUT, deadline)) return false;
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE. MSG_DONTWAIT keeps
        // a large send from blocking past the deadline; what did not fit goes out in the next
        // round.
        const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        data += w;
        n -= std::size_t(w);
    }
    return true;
}

bool read_all(int fd, char* data, std::size_t n, std::optional<Deadline> deadline) {
    while (n > 0) {
        if (!wait_fd(fd, POLLIN, deadline)) return false;
        const ssize_t r = ::recv(fd, data, n, MSG_DONTWAIT);
        if (r == 0) return false;
        if (r < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        data += r;
        n -= std::size_t(r);
    }
    return true;
}

bool send_message(int fd, std::string_view msg, std::optional<Deadline> deadline) {
    char head[4];
    const auto n = std::uint32_t(msg.size());
    // Lowest byte first: 300 is 0x12C and goes out as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) head[i] = char((n >> (8 * i)) & 0xFF);
    return write_all(fd, head, 4, deadline) && write_all(fd, msg.data(), msg.size(), deadline);
}

// A closed peer, a passed deadline, an error and an oversized length all give nullopt. The stream
// may then stand in the middle of a message, so both callers stop using the socket after it.
std::optional<std::string> read_message(int fd, std::optional<Deadline> deadline) {
    unsigned char head[4];
    if (!read_all(fd, reinterpret_cast<char*>(head), 4, deadline)) return std::nullopt;
    // The last byte is widened before the shift, since 0x80 << 24 does not fit an int.
    const std::uint32_t n = head[0] | (head[1] << 8) | (head[2] << 16) | (std::uint32_t(head[3]) << 24);
    if (n > MAX_MESSAGE) return std::nullopt;
    std::string msg(n, '\0');
    if (!read_all(fd, msg.data(), n, deadline)) return std::nullopt;
    return msg;
}

}  // namespace

// ------------------------------------------------------------------ the pool

CheckerPool::CheckerPool(std::filesystem::path exe, std::vector<std::filesystem::path> package_roots, int count,
                         std::chrono::milliseconds timeout)
    : exe_(std::move(exe)), roots_(std::move(package_roots)), count_(std::max(1, count)), timeout_(timeout) {
    for (int i = 0; i < count_; ++i) {
        // Both lists hold a copy of the child: idle_ is what check may borrow from, all_ also
        // keeps those lent out, so the destructor can find them.
        Child c = spawn();
        idle_.push_back(c);
        all_.push_back(c);
    }
}

CheckerPool::~CheckerPool() {
    std::lock_guard lock(m_);
    for (Child& c : all_) stop(c);
}

CheckerPool::Child CheckerPool::spawn() {
    int fds[2];
    // Close-on-exec keeps these descriptors out of other children. A sibling holding a copy of
    // fds[0] would keep this checker from seeing its requests end.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        throw std::runtime_error(std::string("replay checker: socketpair: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);  // the copy on 3 stays open across exec
    std::vector<std::string> args{exe_.string(), "--replay-checker"};
    for (const auto& r : roots_) {
        args.push_back("--package-root");
        args.push_back(r.string());
    }
    // The pointers lead into the strings of args, so args must not change until posix_spawn has
    // returned.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The service blocks its stop signals for its signal thread; a checker takes them again.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // posix_spawn returns its error number, so err and not errno goes into the message.
    const int err = ::posix_spawn(&pid, exe_.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    // The service's copy of fds[1] is closed next; left open, it would hide a child's death, as
    // fds[0] would never reach end of stream.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (err != 0) {
        ::close(fds[0]);
        throw std::runtime_error(std::string("replay checker: cannot start ") + exe_.string() + ": " + std::strerror(err));
    }
    return {pid, fds[0]};
}

// Killing first means waitpid does not wait for a running replay; waiting reaps the process. The
// reset makes a second call do nothing.
void CheckerPool::stop(Child& c) {
    if (c.fd >= 0) ::close(c.fd);  // a checker ends when its requests end
    if (c.pid > 0) {
        ::kill(c.pid, SIGKILL);
        ::waitpid(c.pid, nullptr, 0);
    }
    c = {};
}

std::optional<nlohmann::json> CheckerPool::check(std::string_view replay) {
    Child c;
    {
        std::unique_lock lock(m_);
        // An empty all_ ends the wait as well, since no child could ever come back then.
        cv_.wait(lock, [&] { return !idle_.empty() || all_.empty(); });
        if (idle_.empty()) return std::nullopt;  // every checker died and none could be started
        c = idle_.back();
        idle_.pop_back();
    }
    // The clock starts once a child is borrowed, so time spent queueing does not count. One
    // deadline covers both sending and answering.
    const Deadline deadline = std::chrono::steady_clock::now() + timeout_;
    std::optional<std::string> answer;
    if (send_message(c.fd, replay, deadline)) answer = read_message(c.fd, deadline);
    std::optional<nlohmann::json> verdict;
    if (answer) {
        // With exceptions off, bad JSON gives a discarded value, which is not an object and so
        // counts as no verdict.
        nlohmann::json j = nlohmann::json::parse(*answer, nullptr, false);
        if (j.is_object()) verdict = std::move(j);
    }

    std::lock_guard lock(m_);
    // A late answer left in the socket would be read as the verdict on the next replay.
    if (!verdict) {
        // Late, dead or confused: replace it, so the next request meets a fresh one.
        const pid_t old = c.pid;
        stop(c);
        try {
            c = spawn();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "hall: %s\n", e.what());
        }
        // stop has emptied c, so after a failed spawn its pid is -1. The entry in all_ takes that
        // over and is erased below, leaving the pool one child smaller.
        for (Child& a : all_)
            if (a.pid == old) a = c;
        std::erase_if(all_, [](const Child& a) { return a.pid <= 0; });
    }
    if (c.pid > 0) idle_.push_back(c);
    cv_.notify_one();
    return verdict;
}

// ------------------------------------------------------------------ the checker

namespace {

/// The files a replayed run reads: the calendar, and the two whose absence it would
/// report on every run (the light image and the sky shader); nothing else is needed.
std::filesystem::path checker_package(const std::vector<std::filesystem::path>& roots,
                                      const std::filesystem::path& dir) {
    const plat::Files found(dir / "unused", roots);
    for (std::string_view rel : {std::string_view(mirk::EVENTS_FILE), std::string_view("assets/sprites/out/torch_light.png"),
                                 std::string_view("shaders/aurora.glsl")}) {
        if (auto from = found.find_package(rel)) {
            // The relative path is kept, so the copy can serve as a package root itself. Errors
            // land in ec and do not stop the checker.
            std::error_code ec;
            std::filesystem::create_directories((dir / rel).parent_path(), ec);
            std::filesystem::copy_file(*from, dir / rel, std::filesystem::copy_options::overwrite_existing, ec);
        }
    }
    return dir;
}

nlohmann::json verdict_json(const mirk::ReplayVerdict& v) {
    const mirk::RunOutcome& o = v.outcome;
    return {{"ok", v.ok},         {"reason", v.reason}, {"distance_m", o.distance_m}, {"shards", o.shards},
            {"stones", o.stones}, {"end", o.end},       {"daily", o.daily},           {"run_code", o.run_code},
            {"frames", o.frames}, {"seconds", o.seconds}};
}

}  // namespace

int run_checker(int fd, const std::vector<std::filesystem::path>& package_roots) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the service
    ::close_range(4, ~0U, 0);            // nothing of the service's but our own socket
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer reserves far more address space than it uses
    // Soft and hard limit are both 2 GiB, so a runaway replay runs into failed allocations in its
    // own process.
    rlimit mem{CHECKER_MEMORY, CHECKER_MEMORY};
    ::setrlimit(RLIMIT_AS, &mem);
#endif

    // The scratch profile lives in memory where the system offers it: a replayed run saves
    // the profile a dozen times, and disk syncs would cost more than the run.
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    // The pid keeps checkers running side by side out of each other's files.
    const std::filesystem::path dir = base / ("mirkhaven-checker-" + std::to_string(::getpid()));
    std::error_code ec;
    // A killed checker does not reach the removal at the end, so an earlier process with the same
    // pid may have left this directory behind.
    std::filesystem::remove_all(dir, ec);
    const std::vector<std::filesystem::path> roots{checker_package(package_roots, dir / "package")};
    const std::filesystem::path scratch = dir / "profile";

    int status = 0;
    // No deadline here: an idle checker may wait for hours. The loop ends when the service closes
    // its end.
    while (auto request = read_message(fd, std::nullopt)) {
        std::string error;
        mirk::ReplayVerdict v;
        // A replay that cannot be decoded still gets an answer, with the error as its reason, so
        // the pool keeps this checker.
        if (auto replay = mirk::RunReplay::decode(*request, error)) v = mirk::replay_run(*replay, roots, scratch);
        else v.reason = error;
        if (!send_message(fd, verdict_json(v).dump(), std::nullopt)) {
            status = 1;
            break;
        }
    }
    std::filesystem::remove_all(dir, ec);
    return status;
}

}  // namespace hall
