/*
 * Answers the hall's HTTP requests: it checks the input, counts it against rate limits, runs one
 * database transaction and builds a JSON reply. Requests enter through the handlers set in
 * install, where most routes first pass a token bucket per address held in memory; the handlers
 * then return a Reply that one shared function writes out. Limits over longer windows live in the
 * database and are counted by over_limit, which takes and gives back its own connection before the
 * handler takes one. Errors thrown by a handler are not caught there, apart from a retried
 * rollback; the exception handler turns them into a 500 or 503. Handlers run on several threads,
 * so the bucket map has a mutex and the hit counter is atomic.
 */
#include "server/hall/service.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <httplib.h>
#include <pqxx/pqxx>

#include "platform/os/json_fields.hpp"
#include "scripts/ghost.hpp"
#include "scripts/run_replay.hpp"
#include "server/hall/checker.hpp"
#include "server/hall/db.hpp"
#include "server/hall/text.hpp"

namespace hall {

namespace {

using nlohmann::json;

// The same words answer a missing, a malformed and an unknown code, as LINK_UNKNOWN does for a
// misshapen and an unknown user id.
constexpr const char* CODE_NOTHING = "That code opens nothing.";
constexpr const char* LINK_UNKNOWN = "This hoard link is not known.";
constexpr std::string_view USER_ID_PREFIX = "lw1_";
constexpr std::size_t USER_ID_SYMBOLS = 26;  // 130 bits
constexpr int MAX_JSON_DEPTH = 8;

// Takes the body by value so that "ok" can be added to the caller's fields; with no argument the
// reply is just {"ok": true}.
Reply ok(json body = json::object()) {
    body["ok"] = true;
    return {200, std::move(body)};
}

Reply refuse(int status, std::string error) { return {status, {{"ok", false}, {"error", std::move(error)}}}; }

/// Nesting of a JSON text, counted without parsing it, so deep nesting never reaches the parser.
bool shallow_enough(std::string_view text) {
    // Brackets inside strings are text, not nesting, so the scan follows quotes and backslash
    // escapes. In "a\"[" the escaped quote does not end the string and the bracket is not counted.
    // Whether the brackets match is left to the parser.
    int depth = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // Eight levels pass and the ninth opening bracket fails, at once, without reading the
            // rest of the text.
            if (++depth > MAX_JSON_DEPTH) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The parse is told not to throw: malformed text gives a discarded value, which is not an object,
// so bad JSON, too deep JSON and a bare array or number all come out as nullopt.
std::optional<json> object_body(const httplib::Request& req) {
    if (!shallow_enough(req.body)) return std::nullopt;
    json j = json::parse(req.body, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    return j;
}

// The pointer reaches into `o`, so the caller must keep that object alive and unchanged while
// using it. A missing key and a value that is not a string both give nullptr.
const std::string* text_at(const json& o, const char* key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// A user id is the 4 characters of the prefix and 26 symbols, 30 in all. Checking this first
// spares the limit count and the database lookup for text that can't be an id.
bool user_id_shape(std::string_view s) {
    if (s.size() != USER_ID_PREFIX.size() + USER_ID_SYMBOLS || s.substr(0, USER_ID_PREFIX.size()) != USER_ID_PREFIX)
        return false;
    return is_token(s.substr(USER_ID_PREFIX.size()), USER_ID_SYMBOLS, USER_ID_SYMBOLS);
}

/// "all" is the all-time board, kept under the date -infinity.
std::optional<std::string> board_day(const httplib::Request& req) {
    // A request without "day" gets the all-time board. The result goes to the database as a date,
    // so anything that is neither "all" nor a date must stop here as nullopt.
    const std::string day = req.has_param("day") ? req.get_param_value("day") : "all";
    if (day == "all") return std::string("-infinity");
    if (is_date(day)) return day;
    return std::nullopt;
}

// These numbers are what the board queries take as their first parameter, so they must stay in
// step with the prepared statements and the stored rows.
std::optional<int> board_number(const std::string& which) {
    if (which == "distance") return 1;
    if (which == "shards") return 2;
    return std::nullopt;
}

// Gives the fallback only when the parameter is absent; one that is present but bad gives -1,
// which callers test as below zero. With max 100, "20" gives 20 and "0020" does too, while "0",
// "101", "-5" and an empty value give -1.
int small_param(const httplib::Request& req, const char* key, int fallback, int max) {
    if (!req.has_param(key)) return fallback;
    const std::string v = req.get_param_value(key);
    // At most four digits, so the stoi below can neither throw nor overflow.
    if (v.empty() || v.size() > 4 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const int n = std::stoi(v);
    return n >= 1 && n <= max ? n : -1;
}

/// A text as a UUID ("0123...cdef" becomes "01234567-89ab-...").
std::string uuid_of(const std::string& hex32) {
    // Cuts at 8, 12, 16 and 20, giving groups of 8, 4, 4, 4 and the rest, which is 12 for 32
    // digits. A text shorter than 20 characters would make substr throw.
    return hex32.substr(0, 8) + "-" + hex32.substr(8, 4) + "-" + hex32.substr(12, 4) + "-" + hex32.substr(16, 4) + "-" +
           hex32.substr(20);
}

// Set by the pre-routing handler and read by the request log. One per thread is enough because the
// server handles a request from start to end on one thread.
thread_local std::chrono::steady_clock::time_point request_started;

/// A text array literal for a text[] parameter: every element quoted, its quotes and
/// backslashes escaped.
std::string text_array(const std::vector<std::string>& items) {
    // The items a and b"c become {"a","b\"c"}, and an empty list becomes {}. Quoting each element
    // keeps commas, braces and the word NULL inside an item from being read as array syntax.
    std::string out = "{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += '"';
        for (char c : items[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

}  // namespace

std::string sha256_hex(std::string_view text) {
    // EVP_MAX_MD_SIZE is room for the largest digest; n receives the real length, 32 bytes here,
    // so the result has 64 characters.
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), md, &n, EVP_sha256(), nullptr);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        // High four bits first, then the low four: the byte 0xAF becomes "af".
        out.push_back(HEX[md[i] >> 4]);
        out.push_back(HEX[md[i] & 15]);
    }
    return out;
}

// All three are kept as references, so the settings, the database and the checkers must outlive
// the service.
HallService::HallService(const Settings& settings, Db& db, CheckerPool& checkers)
    : s_(settings), db_(db), checkers_(checkers) {}

std::string HallService::client_address(const httplib::Request& req) const {
    if (s_.trust_proxy && req.has_header("X-Forwarded-For")) {
        // The proxy appends the address it saw; anything before it came from the client.
        std::string v = req.get_header_value("X-Forwarded-For");
        // With "a, b" in the header the text after the last comma is " b", and trimming leaves
        // "b". A header with no comma is used whole.
        const auto comma = v.rfind(',');
        if (comma != std::string::npos) v = v.substr(comma + 1);
        v.erase(0, v.find_first_not_of(' '));
        v.erase(v.find_last_not_of(' ') + 1);
        // An empty or overlong entry falls back to the peer's own address, so the key used for the
        // buckets and limits stays short.
        if (!v.empty() && v.size() <= 64) return v;
    }
    return req.remote_addr;
}

bool HallService::address_allows(const std::string& address) {
    // A token bucket: each request costs one token and tokens come back with time. With the
    // default burst of 60 and rate of 20 a second, 60 requests at once pass, the next is refused,
    // and 50 ms later one more may pass. The lock covers the sweep as well as the bucket, since
    // both change the map.
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(buckets_m_);
    // The sweep keeps the map from growing without end. Dropping a bucket idle for burst / rate
    // seconds, 3 by default, loses nothing: it would be full again by now, and a new bucket starts
    // full.
    if (buckets_.size() > 100'000) {
        // Forget the addresses whose buckets have refilled.
        std::erase_if(buckets_, [&](const auto& kv) {
            return std::chrono::duration<double>(now - kv.second.at).count() * s_.address_rate >= s_.address_burst;
        });
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{s_.address_burst, now});
    Bucket& b = it->second;
    if (!fresh) {
        // The refill is worked out only when the address asks again, and is capped at the burst so
        // that a long quiet time does not save up more. After a refused request the fraction stays
        // in `tokens`, so moving `at` forward loses none of it.
        b.tokens = std::min(s_.address_burst, b.tokens + std::chrono::duration<double>(now - b.at).count() * s_.address_rate);
        b.at = now;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

std::string HallService::over_limit(const std::vector<std::pair<std::string, std::string>>& name_and_who) {
    // One statement per window length; each key counts once.
    std::map<int, std::vector<std::pair<std::string, std::string>>> by_window;  // seconds -> (key, limit name)
    for (const auto& [name, who] : name_and_who) {
        const auto it = s_.limits.find(name);
        // A name missing from the settings, or with a count of zero or less, means no limit.
        if (it == s_.limits.end() || it->second.count <= 0) continue;
        // The name is part of the key, so two limits for the same address are counted apart.
        by_window[it->second.seconds].push_back({name + ":" + who, name});
    }
    // With nothing to count, no connection is taken.
    if (by_window.empty()) return {};
    // Callers must not hold a lease when they call this. If each request held one connection while
    // waiting for a second, a full pool could leave them all waiting on each other.
    auto c = db_.acquire();
    pqxx::work n(*c);
    // The windows are in an unlogged table, emptied by a crash anyway: their commits need
    // not wait for the disk.
    n.exec("SET LOCAL synchronous_commit = off");
    // Every thousandth counted request of this copy also runs the sweep. The atomic increment
    // gives each thread its own number, so exactly one of them meets each multiple.
    if (++hits_ % 1000 == 0) n.exec_prepared("rate_sweep");
    std::string passed;
    for (const auto& [seconds, keys] : by_window) {
        std::vector<std::string> names;
        for (const auto& k : keys) names.push_back(k.first);
        const pqxx::result r = n.exec_prepared("rate_hit", text_array(names), seconds);
        for (const auto& row : r) {
            const std::string key = row[0].as<std::string>();
            const int hits = row[1].as<int>();
            // A row comes back with its key, so it is matched to the limit by key and not by
            // position. A limit of 10 is passed at 11, not at 10. Shorter windows are looked at
            // first, and the first limit passed is the one named.
            for (const auto& [k, name] : keys)
                if (k == key && hits > s_.limits.at(name).count && passed.empty()) passed = name;
        }
    }
    // Committed even when a limit was passed, so refused requests count too.
    n.commit();
    return passed;
}

bool HallService::companion_allowed(const httplib::Request& req, Reply& refusal) const {
    // This test must come before the comparison: with no key set up, the companion side stays
    // closed whatever the request carries.
    if (s_.companion_key.empty()) {
        refusal = refuse(403, "the companion side is not set up on this hall");
        return false;
    }
    const std::string auth = req.get_header_value("Authorization");
    constexpr std::string_view BEARER = "Bearer ";
    // The length test comes first so that the header holds at least one character after "Bearer "
    // and the substr below stays in range. The scheme must be spelled exactly so, capital
    // included.
    if (auth.size() <= BEARER.size() || auth.compare(0, BEARER.size(), BEARER) != 0 ||
        !same_secret(std::string_view(auth).substr(BEARER.size()), s_.companion_key)) {
        refusal = refuse(401, "the companion key is missing or wrong");
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ companion shards

Reply HallService::link(const httplib::Request& req) {
    // Trades a one-time code for a new user id. Text without the shape of a code is refused before
    // the limit is counted, so it uses up none of the address's tries.
    const auto body = object_body(req);
    const std::string* code = body ? text_at(*body, "code") : nullptr;
    if (!code) return refuse(400, CODE_NOTHING);
    if (!is_link_code(*code)) return refuse(404, CODE_NOTHING);
    if (!over_limit({{"link_address", client_address(req)}}).empty())
        return refuse(429, "Too many codes tried. Wait a few minutes before the next.");

    auto c = db_.acquire();
    // Every return before the commit lets `t` roll back when it is destroyed. Taking the code,
    // marking it used, raising the reported total and adding the link therefore happen together or
    // not at all, and a failure part way does not burn the code.
    pqxx::work t(*c);
    const pqxx::result found = t.exec_prepared("code_take", *code);
    if (found.empty()) return refuse(404, CODE_NOTHING);
    if (found[0][1].as<bool>()) return refuse(409, "That code was already used. Get a new one in the Lorewell.");
    if (found[0][2].as<bool>()) return refuse(410, "That code has expired. Get a new one in the Lorewell.");
    const std::string hoard = found[0][0].as<std::string>();
    t.exec_prepared("code_use", *code);
    // A new link starts from what earlier links already reported: only what the hoard
    // earned since then pays, however often the game unlinks and links again.
    const pqxx::row h = t.exec_prepared1("hoard_lock", hoard);
    const std::int64_t total = h[0].as<std::int64_t>(), reported = h[1].as<std::int64_t>();
    // With a total of 500 and 300 already reported, the new link starts at 200 and the reported
    // total becomes 500; linking again at once starts at 0. The max calls keep the balance from
    // going negative and the reported total from ever going down.
    const std::int64_t fresh = std::max<std::int64_t>(0, total - reported);
    t.exec_prepared("hoard_report", hoard, std::max(total, reported));
    const std::string user_id = std::string(USER_ID_PREFIX) + random_base32(USER_ID_SYMBOLS);
    t.exec_prepared("link_insert", user_id, hoard, fresh);
    t.commit();
    return ok({{"user_id", user_id}, {"balance", fresh}});
}

Reply HallService::balance(const httplib::Request& req) {
    const std::string user_id = req.has_param("user_id") ? req.get_param_value("user_id") : "";
    if (!user_id_shape(user_id)) return refuse(404, LINK_UNKNOWN);
    if (!over_limit({{"balance_address", client_address(req)}}).empty())
        return refuse(429, "Too many syncs. Wait a few minutes.");
    auto c = db_.acquire();
    // Reading the totals, raising the reported one and adding to the link share one transaction,
    // so growth can't be marked as reported without being paid.
    pqxx::work t(*c);
    const pqxx::result link = t.exec_prepared("link_find", user_id);
    if (link.empty()) return refuse(404, LINK_UNKNOWN);
    const std::int64_t link_id = link[0][0].as<std::int64_t>();
    const std::string hoard = link[0][1].as<std::string>();
    // Growth that no link was told of goes to the one asking; another link of the same
    // hoard (a second device) never gets the same shards again.
    const pqxx::row h = t.exec_prepared1("hoard_lock", hoard);
    const std::int64_t total = h[0].as<std::int64_t>(), reported = h[1].as<std::int64_t>();
    const std::int64_t fresh = std::max<std::int64_t>(0, total - reported);
    // With a total of 700 and 500 reported, this link gets 200 and 700 is stored; a second link
    // asking next finds nothing new.
    if (fresh > 0) t.exec_prepared("hoard_report", hoard, total);
    // Runs even when `fresh` is 0, because this statement is also what returns the link's balance.
    const std::int64_t balance = t.exec_prepared1("link_add", link_id, fresh)[0].as<std::int64_t>();
    t.commit();
    return ok({{"balance", balance}});
}

Reply HallService::issue_code(const httplib::Request& req, const std::string& hoard) {
    Reply refusal;
    // The key is checked before anything else, so a caller without it learns nothing about the
    // hoard id and uses up none of the hoard's limit.
    if (!companion_allowed(req, refusal)) return refusal;
    if (!is_token(hoard, 1, 64)) return refuse(400, "a hoard id is 1 to 64 letters, digits, _ or -");
    if (!over_limit({{"code_hoard", hoard}}).empty()) return refuse(429, "too many codes for this hoard; wait an hour");
    auto c = db_.acquire();
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A fresh transaction for each draw. When the code is taken, `continue` rolls this one
        // back, the hoard row it may have made included, which is why hoard_ensure is inside the
        // loop.
        pqxx::work t(*c);
        t.exec_prepared("hoard_ensure", hoard);
        const std::string code = random_link_code();
        const pqxx::result r = t.exec_prepared("code_issue", code, hoard, LINK_CODE_SECONDS);
        if (r.empty()) continue;  // that code is live for someone else: draw again
        t.commit();
        return ok({{"code", code}, {"expires_at", r[0][0].as<std::int64_t>()}});
    }
    // Reached only after eight draws in a row were taken.
    return refuse(503, "no free link code was found; try again");
}

Reply HallService::credit(const httplib::Request& req, const std::string& hoard) {
    Reply refusal;
    if (!companion_allowed(req, refusal)) return refusal;
    if (!is_token(hoard, 1, 64)) return refuse(400, "a hoard id is 1 to 64 letters, digits, _ or -");
    const auto body = object_body(req);
    if (!body) return refuse(400, "the body is not a JSON object");
    const auto shards = plat::whole_member(*body, "shards", 1, MAX_CREDIT);
    const std::string* credit_id = text_at(*body, "credit_id");
    if (!shards) return refuse(400, "\"shards\" is not a whole number from 1 to " + std::to_string(MAX_CREDIT));
    if (!credit_id || !is_token(*credit_id, 1, 64))
        return refuse(400, "\"credit_id\" is not 1 to 64 letters, digits, _ or -");
    if (!over_limit({{"credit_hoard", hoard}}).empty()) return refuse(429, "too many credits for this hoard; wait an hour");
    auto c = db_.acquire();
    pqxx::work t(*c);
    t.exec_prepared("hoard_ensure", hoard);
    // The credit id makes a resend harmless: a row comes back only the first time it is recorded.
    // Sending 50 shards under one id twice adds 50 once; the second answer has the same total, if
    // nothing else was credited, and "duplicate" true. The record and the sum must share this
    // transaction, or a failure between them would leave a credit recorded but never added.
    const bool fresh = !t.exec_prepared("credit", hoard, *credit_id, *shards).empty();
    const std::int64_t total = fresh ? t.exec_prepared1("hoard_add", hoard, *shards)[0].as<std::int64_t>()
                                     : t.exec_prepared1("hoard_total", hoard)[0].as<std::int64_t>();
    t.commit();
    return ok({{"total", total}, {"duplicate", !fresh}});
}

// ------------------------------------------------------------------ runs and boards

Reply HallService::submit_run(const httplib::Request& req) {
    // The checks run from cheap to costly: the shape of the fields, decoding the replay, its age,
    // the rate limits, the checkers, and last the database write. A malformed body is thus refused
    // without using up a limit or a checker.
    const auto body = object_body(req);
    if (!body) return refuse(400, "the body is not a JSON object");
    const std::string* install = text_at(*body, "install");
    if (!install || !is_token(*install, 32, 64)) return refuse(400, "\"install\" is not an install id");
    const std::string* raw_name = text_at(*body, "name");
    const auto name = raw_name ? clean_name(*raw_name) : std::nullopt;
    if (!name) return refuse(400, "\"name\" is not a name of 1 to 48 letters");
    const std::string* code = text_at(*body, "run_code");
    if (!code || code->size() > MAX_RUN_CODE_CHARS || code->rfind(mirk::GhostData::CODE_PREFIX, 0) != 0)
        return refuse(400, "\"run_code\" is not a run code");
    const std::string* replay_text = text_at(*body, "replay");
    std::string replay_bytes;
    if (!replay_text || !mirk::GhostData::base64_decode(*replay_text, replay_bytes))
        return refuse(400, "\"replay\" is not Base64");
    const auto claim_it = body->find("claim");
    // The claim is what the game says happened. It is only compared with the checker's result
    // further down; the numbers stored are the checker's.
    if (claim_it == body->end() || !claim_it->is_object()) return refuse(400, "\"claim\" is not an object");
    mirk::RunClaim claim;
    const auto distance = plat::whole_member(*claim_it, "distance_m", 0, 100'000'000);
    const auto shards = plat::whole_member(*claim_it, "shards", 0, 1'000'000'000);
    const std::string* end = text_at(*claim_it, "end");
    if (!distance || !shards || !end || (*end != "caught" && *end != "hunt_won"))
        return refuse(400, "\"claim\" needs \"distance_m\", \"shards\" and \"end\" (caught or hunt_won)");
    claim = {*distance, *shards, *end, *code};

    std::string error;
    const auto replay = mirk::RunReplay::decode(replay_bytes, error);
    if (!replay) return refuse(400, "replay: " + error);
    // The start time in the replay comes from the player's clock, so it may be up to 10 minutes
    // ahead: 9 minutes passes, 11 is refused. At the other end the bound is seven days.
    const std::int64_t now = std::time(nullptr);
    if (replay->start.start_unix > now + CLOCK_SLACK_S) return refuse(422, "replay refused: the run starts in the future");
    if (replay->start.start_unix < now - MAX_RUN_AGE_S) return refuse(422, "replay refused: the run is older than a week");

    // The install id is hashed, so the limit's key holds the digest and not the id itself. Both
    // limits are counted in one call, before the checker's work is spent.
    const std::string passed =
        over_limit({{"submit_install", sha256_hex(*install)}, {"submit_address", client_address(req)}});
    if (passed == "submit_install") return refuse(429, "too many runs from this game; wait a few minutes");
    if (!passed.empty()) return refuse(429, "too many runs from this address; wait a few minutes");

    // The check can take as long as its timeout, so no database connection is held yet. No verdict
    // at all means the check itself failed, which is a 503 and not the player's fault; a verdict
    // without "ok" is a refusal of the replay.
    const auto verdict = checkers_.check(replay_bytes);
    if (!verdict) return refuse(503, "the replay could not be checked; try again later");
    if (!verdict->value("ok", false)) return refuse(422, "replay refused: " + verdict->value("reason", std::string()));
    mirk::RunOutcome outcome;
    // A number missing from the verdict becomes -1, which no claim can hold, since claims start at
    // 0.
    outcome.distance_m = verdict->value("distance_m", std::int64_t(-1));
    outcome.shards = verdict->value("shards", std::int64_t(-1));
    outcome.end = verdict->value("end", std::string());
    outcome.run_code = verdict->value("run_code", std::string());
    if (const std::string differs = mirk::claim_mismatch(outcome, claim); !differs.empty())
        return refuse(422, "replay refused: " + differs);
    if (outcome.distance_m > INT32_MAX || outcome.shards > INT32_MAX) return refuse(422, "replay refused: out of range");

    const mirk::ReplayStart& st = replay->start;
    const bool daily = st.mode == mirk::RunMode::Daily;
    // Built once, outside the loop, so that each attempt sends the same bytes.
    const pqxx::binarystring stored(replay_bytes);
    auto c = db_.acquire();
    // Two submissions may meet on the same rank counts in opposite orders; the one the
    // database turns back is simply tried again.
    for (int attempt = 1;; ++attempt) {
        try {
            // The transaction lives inside the try block, so it is already closed when the catch
            // runs and the connection is free for the next attempt. A retry repeats all of the
            // statements, the player's row included.
            pqxx::work t(*c);
            const std::int64_t player = t.exec_prepared1("player_upsert", *install, *name)[0].as<std::int64_t>();
            const pqxx::result run = t.exec_prepared("run_insert", player, uuid_of(st.uid), mirk::run_mode_name(st.mode),
                                                     st.date, st.seed, outcome.distance_m, outcome.shards, outcome.end,
                                                     std::int64_t(replay->frames.size()), *code, stored);
            // No row means that this run is already stored, as when the game sends it again after
            // losing the answer. That is a success, not an error; the commit keeps the player's
            // upsert, and the bests are left alone.
            if (run.empty()) {
                t.commit();
                return ok({{"player", player}, {"entered", false}, {"note", "this run was already entered"}});
            }
            const std::int64_t run_id = run[0][0].as<std::int64_t>();
            t.exec_prepared("bests_upsert", player, run_id, outcome.distance_m, outcome.shards, st.date, daily);
            t.commit();
            return ok({{"player", player}, {"run", run_id}, {"entered", true}});
        } catch (const pqxx::transaction_rollback&) {
            // The third rollback goes on to the exception handler, which answers 500.
            if (attempt == 3) throw;
        }
    }
}

Reply HallService::board(const httplib::Request& req, const std::string& which) {
    const auto board = board_number(which);
    // The route lets any lower-case word of up to 16 letters through, so unknown boards are
    // refused here, with a reason.
    if (!board) return refuse(404, "boards are distance and shards");
    const auto day = board_day(req);
    if (!day) return refuse(400, "\"day\" is all or a date YYYY-MM-DD");
    const int limit = small_param(req, "limit", 20, MAX_BOARD_ROWS);
    if (limit < 0) return refuse(400, "\"limit\" is 1 to " + std::to_string(MAX_BOARD_ROWS));
    std::optional<std::int64_t> player;
    if (req.has_param("player")) {
        const std::string p = req.get_param_value("player");
        // Eighteen digits always fit in 64 bits, so stoll can't overflow.
        if (p.empty() || p.size() > 18 || !std::all_of(p.begin(), p.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            return refuse(400, "\"player\" is a player number");
        player = std::stoll(p);
    }
    auto c = db_.acquire();
    // Reads only, so there is nothing to commit.
    pqxx::read_transaction t(*c);
    json rows = json::array();
    for (const auto& r : t.exec_prepared("board_top", *board, *day, limit))
        rows.push_back({{"player", r[0].as<std::int64_t>()}, {"name", r[1].as<std::string>()},
                        {"value", r[2].as<std::int64_t>()}, {"at", r[3].as<std::int64_t>()},
                        {"rank", r[4].as<std::int64_t>()}});
    // Stays null when no player was asked for and when that player has no row on this board and
    // day.
    json you = nullptr;
    if (player) {
        const pqxx::result r = t.exec_prepared("board_rank", *board, *day, *player);
        if (!r.empty()) you = {{"player", *player}, {"value", r[0][0].as<std::int64_t>()}, {"rank", r[0][1].as<std::int64_t>()}};
    }
    // Turns the database's -infinity back into the "all" that the caller knows.
    return ok({{"board", which}, {"day", *day == "-infinity" ? "all" : *day}, {"rows", rows}, {"you", you}});
}

Reply HallService::ghosts(const httplib::Request& req) {
    // The board is a query parameter here and not part of the path, so it may be left out, and a
    // bad one is a 400 and not a 404.
    const auto board = board_number(req.has_param("board") ? req.get_param_value("board") : "distance");
    if (!board) return refuse(400, "\"board\" is distance or shards");
    const auto day = board_day(req);
    if (!day) return refuse(400, "\"day\" is all or a date YYYY-MM-DD");
    const int limit = small_param(req, "limit", 5, MAX_GHOSTS);
    if (limit < 0) return refuse(400, "\"limit\" is 1 to " + std::to_string(MAX_GHOSTS));
    auto c = db_.acquire();
    pqxx::read_transaction t(*c);
    json list = json::array();
    for (const auto& r : t.exec_prepared("ghosts_top", *board, *day, limit))
        list.push_back({{"name", r[0].as<std::string>()}, {"distance_m", r[1].as<std::int64_t>()},
                        {"shards", r[2].as<std::int64_t>()}, {"run_code", r[3].as<std::string>()},
                        {"rank", r[4].as<std::int64_t>()}});
    return ok({{"ghosts", list}});
}

Reply HallService::health() {
    // Goes to the database on purpose: when it can't be reached, acquire throws and the answer is
    // a 503, so a good answer shows that both the service and its records respond.
    auto c = db_.acquire();
    pqxx::read_transaction t(*c);
    return ok({{"schema", t.exec_prepared1("schema_version")[0].as<int>()}, {"checkers", checkers_.size()}});
}

// ------------------------------------------------------------------ routes

void HallService::install(httplib::Server& server) {
    server.set_payload_max_length(MAX_BODY_BYTES);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.set_keep_alive_timeout(5);
    server.set_keep_alive_max_count(1000);  // a client's connection is not closed under it every few requests
    server.set_tcp_nodelay(true);  // small answers leave at once, not after the peer's delayed ACK

    auto send = [this](httplib::Response& res, const Reply& r, bool cors) {
        res.status = r.status;
        // Invalid UTF-8 is replaced and not thrown on, so a stray byte in a name or an error text
        // can't stop the answer from being written.
        res.set_content(r.body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json; charset=utf-8");
        if (cors && !s_.allow_origin.empty()) res.set_header("Access-Control-Allow-Origin", s_.allow_origin);
        res.set_header("Cache-Control", "no-store");
    };
    // The game's requests may come from a web page on another origin; the companion app's
    // never do (they carry its key), so they get no cross-origin answer.
    auto game = [this, send](auto fn) {
        // The handlers capture `this`, so the service must outlive the server. The address bucket
        // comes first, before the body is parsed or a connection is taken.
        return [this, send, fn](const httplib::Request& req, httplib::Response& res) {
            if (!address_allows(client_address(req))) return send(res, refuse(429, "Too many requests. Slow down."), true);
            send(res, fn(req), true);
        };
    };
    auto companion = [this, send](auto fn) {
        return [this, send, fn](const httplib::Request& req, httplib::Response& res) {
            if (!address_allows(client_address(req))) return send(res, refuse(429, "too many requests"), false);
            // The first group of the route's pattern is the hoard id. The pattern takes up to 128
            // characters while the handlers allow 64, so an id a little too long gets a 400 with a
            // reason and not a plain 404.
            send(res, fn(req, req.matches[1].str()), false);
        };
    };
    server.Post("/api/shards/link", game([this](const auto& req) { return link(req); }));
    server.Get("/api/shards/balance", game([this](const auto& req) { return balance(req); }));
    server.Post(R"(/api/shards/hoards/([^/]{1,128})/code)",
                companion([this](const auto& req, const std::string& h) { return issue_code(req, h); }));
    server.Post(R"(/api/shards/hoards/([^/]{1,128})/credit)",
                companion([this](const auto& req, const std::string& h) { return credit(req, h); }));
    server.Post("/api/hall/runs", game([this](const auto& req) { return submit_run(req); }));
    server.Get(R"(/api/hall/boards/([a-z]{1,16}))",
               game([this](const auto& req) { return board(req, req.matches[1].str()); }));
    server.Get("/api/hall/ghosts", game([this](const auto& req) { return ghosts(req); }));
    // Not wrapped in `game`, so frequent probes from one address are never turned away by its
    // bucket.
    server.Get("/api/hall/health", [this, send](const httplib::Request&, httplib::Response& res) { send(res, health(), true); });
    // Answers a browser's preflight for the game's routes. The hoard routes are left out, and
    // Authorization is not among the allowed headers. A Max-Age of 86400 seconds lets the browser
    // reuse the answer for up to a day.
    server.Options(R"(/api/(shards/link|shards/balance|hall/.*))", [this](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        if (!s_.allow_origin.empty()) {
            res.set_header("Access-Control-Allow-Origin", s_.allow_origin);
            res.set_header("Access-Control-Allow-Methods", "GET, POST");
            res.set_header("Access-Control-Allow-Headers", "Content-Type");
            res.set_header("Access-Control-Max-Age", "86400");
        }
    });

    server.set_exception_handler([send](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        int status = 500;
        // Rethrown to sort it by type. broken_connection is itself a std::exception, so its catch
        // must come first, or a lost database would be answered as a 500.
        try {
            std::rethrow_exception(ep);
        } catch (const pqxx::broken_connection& e) {
            what = e.what();
            status = 503;
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        // Cut to 300 characters and put on one line, so that one failure is one log entry. The
        // details go only to the log; the client gets a general sentence.
        if (what.size() > 300) what.resize(300);
        for (char& ch : what)
            if (ch == '\n' || ch == '\r') ch = ' ';
        std::fprintf(stderr, "hall: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), what.c_str());
        send(res, refuse(status, status == 503 ? "the hall's records cannot be reached; try again later"
                                               : "the hall stumbled; try again later"),
             true);
    });
    server.set_error_handler([send](const httplib::Request&, httplib::Response& res) {
        // The server calls this for error statuses in general, the refusals built by the handlers
        // included. Those already have a body with their own reason, which must not be
        // overwritten.
        if (!res.body.empty()) return;
        const char* what = res.status == 404   ? "no such request"
                           : res.status == 413 ? "the request is too large"
                           : res.status == 405 ? "not allowed here"
                                               : "the request was not understood";
        const int status = res.status;
        send(res, refuse(status, what), true);
    });
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        // Only notes the time for the log; Unhandled lets the request go on to its route.
        request_started = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    if (s_.log_requests) {
        // Method, path and status only: never the query (user ids), the body or the headers.
        server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request_started).count();
            std::fprintf(stderr, "hall: %s %.80s %d %.1f ms\n", req.method.c_str(), req.path.c_str(), res.status, ms);
        });
    }
}

}  // namespace hall
