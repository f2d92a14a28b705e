// Whole-program figures of a scripted run: the real game binary plays a
// seeded run with its careful scripted player (MK_BENCH_RUN=<seconds>) and
// prints its frame times; this program starts it, reads those lines and the
// host's start-up trace, and measures the child's peak resident memory.
//
// Runs, each on a scratch data folder: the SDL window on the offscreen EGL
// driver (llvmpipe) with the driver's default thread count, with
// LP_NUM_THREADS=4 and 2, the same two at twice the device pixels
// (MK_WINDOW_SCALE=2, a high-density screen), then the headless host (null
// renderer). The game's line has the frame times, the overdraw (pixels written
// per frame pixel) and the full-screen passes.
//
//   bench_play [seconds=60] [path/to/mirkhaven]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Child {
    int status = -1;
    double peak_rss_mb = 0;
    std::string output;  ///< stdout and stderr, interleaved
};

struct Setting {
    const char* name;
    bool headless;
    const char* lp_threads;  ///< null: the driver's default
    const char* window_scale = "1";  ///< device pixels per logical pixel
};

Child run(const fs::path& binary, const Setting& s, const std::string& seconds) {
    int fds[2];
    Child c;
    if (::pipe(fds) != 0) return c;
    char tmpl[] = "/tmp/mk-bench-play-XXXXXX";
    const bool have_dir = ::mkdtemp(tmpl) != nullptr;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        ::setenv("MK_BENCH_RUN", seconds.c_str(), 1);
        ::setenv("MK_TRACE_STARTUP", "1", 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (have_dir) ::setenv("XDG_DATA_HOME", tmpl, 1);
        if (s.headless) ::setenv("MK_HEADLESS", "1", 1);
        else ::unsetenv("MK_HEADLESS");
        ::setenv("MK_WINDOW_SCALE", s.window_scale, 1);
        if (s.lp_threads) ::setenv("LP_NUM_THREADS", s.lp_threads, 1);
        else ::unsetenv("LP_NUM_THREADS");
        ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        std::perror("exec");
        ::_exit(127);
    }
    ::close(fds[1]);
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) c.output.append(buf, std::size_t(n));
    ::close(fds[0]);
    int st = 0;
    rusage ru{};
    ::wait4(pid, &st, 0, &ru);
    c.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    c.peak_rss_mb = double(ru.ru_maxrss) / 1024.0;
    if (have_dir) {
        std::error_code ec;
        fs::remove_all(tmpl, ec);
    }
    return c;
}

// The first line holding `key`, without its newline; empty when there is none.
std::string line_with(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return {};
    const std::size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    const std::size_t end = text.find('\n', at);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

int main(int argc, char** argv) {
    std::string seconds = "60";
    fs::path binary = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "mirkhaven";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!a.empty() && std::all_of(a.begin(), a.end(), ::isdigit)) seconds = a;
        else if (a.rfind("--", 0) != 0) binary = a;  // Google Benchmark style flags are ignored
    }
    if (!fs::exists(binary)) {
        std::fprintf(stderr, "bench_play: no game binary at %s\n", binary.c_str());
        return 1;
    }
    std::printf("bench_play: a %s s scripted run of %s, %u cores\n", seconds.c_str(), binary.c_str(),
                std::thread::hardware_concurrency());
    const Setting settings[] = {
        {"window, llvmpipe, default threads", false, nullptr},
        {"window, llvmpipe, LP_NUM_THREADS=4", false, "4"},
        {"window, llvmpipe, LP_NUM_THREADS=2", false, "2"},
        {"window at 2 device pixels a pixel (1920 x 1080), LP_NUM_THREADS=4", false, "4", "2"},
        {"window at 2 device pixels a pixel (1920 x 1080), LP_NUM_THREADS=2", false, "2", "2"},
        {"headless host", true, nullptr},
    };
    int failed = 0;
    for (const Setting& s : settings) {
        const Child c = run(binary, s, seconds);
        std::printf("%s:\n", s.name);
        const std::string figures = line_with(c.output, "scripted run:");
        const std::string first = line_with(c.output, "first frame presented after");
        std::printf("  %s\n", figures.empty() ? "no figures printed" : figures.c_str());
        if (!first.empty()) std::printf("  %s\n", first.c_str());
        std::printf("  peak resident memory %.1f MB (budget < 140 MB), exit status %d\n", c.peak_rss_mb, c.status);
        if (c.status != 0 || figures.empty()) {
            ++failed;
            std::printf("  the game said:\n%s\n", c.output.c_str());
        }
    }
    return failed ? 1 : 0;
}
