#pragma once
// HallService: the hall's HTTP routes. Stateless: everything it keeps is in
// the database, so any number of copies can serve behind a load balancer.
//
//   POST /api/shards/link                     {"code"} -> {"ok","user_id","balance"} | {"ok":false,"error"}
//   GET  /api/shards/balance?user_id=...      -> {"ok","balance"}
//   POST /api/shards/hoards/<id>/code         companion key -> {"ok","code","expires_at"}
//   POST /api/shards/hoards/<id>/credit       companion key, {"shards","credit_id"} -> {"ok","total","duplicate"}
//   POST /api/hall/runs                       {"install","name","run_code","replay","claim"} -> {"ok","player","run","entered"}
//   GET  /api/hall/boards/<distance|shards>?day=all|YYYY-MM-DD&player=N&limit=N -> {"ok","rows","you"}
//   GET  /api/hall/ghosts?board=...&day=...&limit=N -> {"ok","ghosts"}
//   GET  /api/hall/health                     -> {"ok","schema"}
// Every answer is a JSON object with "ok"; a refusal has "error", a short reason.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace hall {

class Db;
class CheckerPool;

/// At most `count` requests in a fixed window of `seconds`.
struct Limit {
    int count = 0;
    int seconds = 0;
};

struct Settings {
    std::string listen = "127.0.0.1";
    int port = 8720;  ///< 0: any free port (the chosen one is printed)
    std::string db;          ///< connection settings of the service's role (passwords from PGPASSFILE)
    std::string migrate_db;  ///< the schema owner's; empty: no migrations at start
    std::filesystem::path migrations;
    int checkers = 2;
    int threads = 16;
    int db_connections = 16;
    std::chrono::milliseconds check_timeout{30'000};
    std::string companion_key;  ///< empty: the companion app's side answers that it is not set up
    bool trust_proxy = false;   ///< the client's address is the last X-Forwarded-For entry
    std::string allow_origin = "*";
    bool log_requests = true;
    /// Windows kept in the database, so they hold across every copy of the service.
    std::map<std::string, Limit> limits{
        {"submit_install", {30, 600}}, {"submit_address", {120, 600}}, {"link_address", {10, 600}},
        {"balance_address", {120, 600}}, {"code_hoard", {10, 3600}}, {"credit_hoard", {600, 3600}}};
    /// Every request, per address and per copy: a bucket refilled at this rate.
    double address_rate = 20.0, address_burst = 60.0;
    std::vector<std::filesystem::path> package_roots;
};

/// Limits of the requests themselves.
inline constexpr std::size_t MAX_BODY_BYTES = 1u << 20;
inline constexpr std::size_t MAX_RUN_CODE_CHARS = 256u << 10;
inline constexpr std::int64_t MAX_RUN_AGE_S = 7 * 86400;     ///< a run may be sent up to a week after its start
inline constexpr std::int64_t CLOCK_SLACK_S = 10 * 60;       ///< a player's clock may be this far ahead
inline constexpr int LINK_CODE_SECONDS = 10 * 60;
inline constexpr int MAX_BOARD_ROWS = 100, MAX_GHOSTS = 20;
inline constexpr std::int64_t MAX_CREDIT = 1'000'000;

struct Reply {
    int status = 200;
    nlohmann::json body;
};

class HallService {
public:
    HallService(const Settings& settings, Db& db, CheckerPool& checkers);
    /// Routes, payload limits and the request log on `server`.
    void install(httplib::Server& server);

    Reply link(const httplib::Request& req);
    Reply balance(const httplib::Request& req);
    Reply issue_code(const httplib::Request& req, const std::string& hoard);
    Reply credit(const httplib::Request& req, const std::string& hoard);
    Reply submit_run(const httplib::Request& req);
    Reply board(const httplib::Request& req, const std::string& which);
    Reply ghosts(const httplib::Request& req);
    Reply health();

private:
    std::string client_address(const httplib::Request& req) const;
    /// False when the address has spent its bucket in this copy.
    bool address_allows(const std::string& address);
    /// Counts a request against each named limit for its key; the name of the first limit
    /// passed, or empty.
    std::string over_limit(const std::vector<std::pair<std::string, std::string>>& name_and_who);
    bool companion_allowed(const httplib::Request& req, Reply& refusal) const;

    const Settings& s_;
    Db& db_;
    CheckerPool& checkers_;
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point at;
    };
    std::mutex buckets_m_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::atomic<std::uint64_t> hits_{0};
};

/// sha256 of `text` as lower-case hex.
std::string sha256_hex(std::string_view text);

}  // namespace hall
