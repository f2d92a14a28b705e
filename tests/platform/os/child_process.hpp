#pragma once
// Runs a piece of a test in a forked child with its stderr captured, killing it
// if it outlives a deadline (a stuck child must not hang the test run).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace mk_test {

struct ChildRun {
    int status = -1;  ///< exit status, or -1 when it died of a signal (or was killed here)
    std::string err;  ///< what it wrote to stderr
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

/// How long a child may take before it is killed. The sanitizers slow a child several
/// times: the game's whole play-test under ASan takes over a minute on two cores.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::chrono::seconds CHILD_TIMEOUT{300};
#else
inline constexpr std::chrono::seconds CHILD_TIMEOUT{60};
#endif

/// Runs `body` in a child process, which exits with body's result (body may also exec).
inline ChildRun in_child(const std::function<int()>& body, std::chrono::seconds timeout = CHILD_TIMEOUT) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        ::_exit(body());
    }
    ::close(fds[1]);
    // The child is not reaped before its pipe closes, so until then its id still names it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    ChildRun run;
    char buf[1024];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd pfd{fds[0], POLLIN, 0};
        const int ready = ::poll(&pfd, 1, int(std::max<long>(0, left.count())));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        run.err.append(buf, std::size_t(n));
    }
    ::close(fds[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return run;
}

}  // namespace mk_test
