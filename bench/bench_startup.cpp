// Start-up benchmark: runs the real game binary several times with
// MK_TRACE_STARTUP=1 MK_EXIT_AFTER_FRAMES=60 on SDL's offscreen driver and
// prints the median time from start to the first presented frame and the peak
// resident memory. Budgets: < 300 ms and < 140 MB on llvmpipe.
//
// Two clocks are read: the host's own trace line ("... first frame ... <n> ms")
// and, from outside, the time from fork() until that line arrives on the pipe
// (which adds process creation and loading).
//
//   bench_startup [runs] [path/to/mirkhaven]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Run {
    // Stays -1 if the pipe couldn't be made; otherwise the exit code, or 128 plus the signal's
    // number.
    int status = -1;
    std::optional<double> traced_ms;    ///< the host's own figure
    std::optional<double> observed_ms;  ///< fork → the trace line read here
    double total_ms = 0;                ///< fork → exit
    double peak_rss_mb = 0;
    std::string stderr_text;
};

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Takes the first number followed by "ms" in a line that mentions the first frame: "first frame
// presented after 212.5 ms" gives 212.5. The pattern is compiled once, on the first matching line.
std::optional<double> first_frame_ms(const std::string& line) {
    static const std::regex number_ms(R"(([0-9]+(?:\.[0-9]+)?)\s*ms)");
    if (line.find("first frame") == std::string::npos) return std::nullopt;
    std::smatch m;
    if (!std::regex_search(line, m, number_ms)) return std::nullopt;
    return std::stod(m[1]);
}

// Starts the game with its stderr on a pipe, reads until the pipe closes, then reaps the child for
// its status and memory.
Run run_once(const fs::path& binary, const fs::path& data_home) {
    int fds[2];
    Run run;
    if (::pipe(fds) != 0) return run;
    // Taken before fork(), so the observed time includes process creation and loading.
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    // In the child, only stderr goes to the pipe. SDL drivers already chosen by the caller are
    // kept, while the trace, frame count and data folder are forced.
    if (pid == 0) {
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        ::setenv("MK_TRACE_STARTUP", "1", 1);
        ::setenv("MK_EXIT_AFTER_FRAMES", "60", 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        // Runs only if execl failed. stderr is the pipe by now, so the message ends up in
        // stderr_text, with status 127.
        std::perror("exec");
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string pending;
    char buf[4096];
    // read() returns 0 only once every write end is closed, which is why the parent closed its own
    // copy first. Draining before the wait also keeps the child from blocking on a full pipe.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) {
        // Read once per chunk, before any parsing, so the parsing doesn't add to the observed
        // time.
        const double now = ms_since(t0);
        pending.append(buf, std::size_t(n));
        // A chunk can end in the middle of a line; the tail waits in pending until its newline
        // arrives.
        for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            run.stderr_text += line + "\n";
            // Only the first matching line counts. Both figures are set together, so a run has
            // either both or neither.
            if (!run.traced_ms) {
                if (auto ms = first_frame_ms(line)) {
                    run.traced_ms = ms;
                    run.observed_ms = now;
                }
            }
        }
    }
    ::close(fds[0]);
    int st = 0;
    // wait4 reports the usage of this child alone, so one run's peak memory doesn't carry over
    // into the next.
    rusage ru{};
    ::wait4(pid, &st, 0, &ru);
    run.total_ms = ms_since(t0);
    // A game killed by SIGSEGV (11) gives 139, so a crash also counts as a failed run.
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    run.peak_rss_mb = double(ru.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return run;
}

// Sorts its own copy, so the caller's list stays in run order. With an even count it averages the
// middle two: 200, 210, 220, 260 gives 215. The list must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    fs::path binary = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "mirkhaven";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An argument of digits alone is the number of runs, with 0 raised to 1; anything else not
        // starting with "--" is the game's path.
        if (!a.empty() && std::all_of(a.begin(), a.end(), ::isdigit)) runs = std::max(1, std::stoi(a));
        else if (a.rfind("--", 0) != 0) binary = a;  // Google Benchmark style flags are ignored
    }
    if (!fs::exists(binary)) {
        std::fprintf(stderr, "bench_startup: no game binary at %s\n", binary.c_str());
        return 1;
    }
    // A writable array, because mkdtemp replaces the X's in place with the name it made.
    char tmpl[] = "/tmp/mk-bench-startup-XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    const fs::path data_home = tmpl;

    std::vector<Run> all;
    // All runs share one data folder, empty at first, so later runs can find what earlier ones
    // saved there.
    for (int i = 0; i < runs; ++i) all.push_back(run_once(binary, data_home));
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing and losing the figures.
    fs::remove_all(data_home, ec);

    std::vector<double> traced, observed, total, rss;
    int failed = 0;
    for (const Run& r : all) {
        if (r.status != 0) ++failed;
        if (r.traced_ms) traced.push_back(*r.traced_ms);
        if (r.observed_ms) observed.push_back(*r.observed_ms);
        total.push_back(r.total_ms);
        rss.push_back(r.peak_rss_mb);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    std::printf("startup (%d runs of %s, 60 frames each, SDL_VIDEODRIVER=%s, %u cores)\n", runs, binary.c_str(),
                std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "offscreen", cores);
    // Checking traced is enough for observed too, since the two are filled in pairs.
    if (!traced.empty()) {
        std::printf("  start to first frame, host trace:   median %7.1f ms  (first run %.1f ms)  budget < 300 ms\n",
                    median(traced), traced.front());
        std::printf("  start to first frame, from fork():  median %7.1f ms\n", median(observed));
    } else {
        std::printf("  start to first frame: no trace line from the host (MK_TRACE_STARTUP not supported?)\n");
    }
    std::printf("  start to exit after 60 frames:      median %7.1f ms\n", median(total));
    std::printf("  peak resident memory:                max %7.1f MB  (median %.1f MB)  budget < 140 MB\n",
                *std::max_element(rss.begin(), rss.end()), median(rss));
    // The figures are printed before this, failed runs included; the exit status tells a calling
    // script that something went wrong.
    if (failed) {
        std::printf("  %d of %d runs did not exit with status 0; the last one said:\n%s", failed, runs,
                    all.back().stderr_text.c_str());
        return 1;
    }
    return 0;
}
