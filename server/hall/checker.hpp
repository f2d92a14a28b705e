#pragma once
// Replay checkers: child processes of the service, each playing one replay at
// a time on the game's own run code. Processes, not threads: the game's code
// is single-threaded by design (its font caches are shared), a replay that
// crashes or runs away takes only its checker with it, and the checkers use
// every core. A checker is the service's own program started with
// "--replay-checker"; it reads requests on descriptor 3.
//
// Messages both ways: a 4-byte little-endian length, then the bytes. A request
// is a replay's bytes; an answer is the verdict as JSON text.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace hall {

class CheckerPool {
public:
    /// Starts `count` checkers: `exe` run with "--replay-checker" and `package_roots`.
    CheckerPool(std::filesystem::path exe, std::vector<std::filesystem::path> package_roots, int count,
                std::chrono::milliseconds timeout);
    /// Stops every checker (by its pid).
    ~CheckerPool();
    CheckerPool(const CheckerPool&) = delete;
    CheckerPool& operator=(const CheckerPool&) = delete;

    /// The verdict on a replay ("ok", "reason", "distance_m", "shards", "stones", "end",
    /// "daily", "run_code", "frames", "seconds"), or nullopt when no checker answered in time
    /// or one died on it (that checker is replaced).
    std::optional<nlohmann::json> check(std::string_view replay);
    int size() const { return count_; }

private:
    struct Child {
        pid_t pid = -1;
        int fd = -1;
    };
    Child spawn();
    static void stop(Child& c);

    std::filesystem::path exe_;
    std::vector<std::filesystem::path> roots_;
    int count_;
    std::chrono::milliseconds timeout_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Child> idle_;
    std::vector<Child> all_;
};

/// The checker's side: serves requests on `fd` until it closes. Returns the exit status.
int run_checker(int fd, const std::vector<std::filesystem::path>& package_roots);

}  // namespace hall
