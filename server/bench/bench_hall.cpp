// bench_hall: the hall against the machine's own PostgreSQL limit, side by
// side in one run. pgbench plays a script of the statements a submission makes
// (built from the service's own statement texts); then N clients send real
// submissions to one copy of the service over loopback HTTP, each replay
// checked by the service. Then the cost of checking a ten-minute run, and the
// cost of a board read with ten million runs in the table.
//
//   bench_hall [--clients N] [--seconds S] [--runs-m M] [--quick]
// --quick is the bounded version: a few seconds each and 200,000 runs.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <pqxx/pqxx>

#include "hall_fixture.hpp"
#include "platform/core/scene_tree.hpp"
#include "platform/gfx/null/null_renderer.hpp"
#include "platform/os/files.hpp"
#include "platform/os/headless_services.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/game_autopilot.hpp"
#include "scripts/ghost.hpp"
#include "scripts/run_replay.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"
#include "server/hall/statements.hpp"

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// --runs-m counts in millions and takes fractions, so 0.5 means 500,000 runs. --quick replaces
// seconds and runs after the arguments are read, wherever it stands, and leaves the client count
// alone.
struct Options {
    int clients = 8;
    int seconds = 20;
    long long runs = 10'000'000;
    bool quick = false;
};

// ------------------------------------------------------------------ recorded runs

struct Recorded {
    // replay holds the recorder's bytes unencoded; base64 is applied when a submission is built,
    // so the sizes reported and given to pgbench are the raw ones.
    std::string replay, run_code;
    std::int64_t distance_m = 0, shards = 0;
};

/// Runs played well for about `seconds`, then lost; the clock at the real time.
std::vector<Recorded> record_runs(const fs::path& user, int count, double seconds) {
    using namespace mirk;
    std::vector<Recorded> out;
    for (int i = 0; i < count; ++i) {
        plat::SceneTree tree;
        plat::NullRenderer renderer;
        plat::HeadlessDisplay display;
        plat::ManualClock clock(std::time(nullptr));
        plat::Files files(user, {fs::path(MK_SOURCE_DIR)});
        plat::MemoryClipboard clipboard;
        plat::RecordingBrowser browser;
        plat::RecordingVibration vibration;
        plat::HeadlessAppControl app({}, true);
        plat::Platform platform{tree, renderer, display, clock, files, clipboard, browser, vibration, app};
        SaveData save(files, clock);
        save.runs_completed = 1;
        save.tutorial_seen = true;
        DarkAudio audio(platform, save);
        Viking viking(platform, save);
        Globals g{platform, save, audio, viking};
        auto* game = tree.root().emplace_child<CairnelGame>(g);
        // Seeds 7000, 7001 and so on make the runs of one call differ. Each call starts at 7000
        // again, so the short, typical and long sets share their first seed.
        game->debug_start_with_seed(7000 + i);
        const int frames = int(seconds * 60.0);
        for (int f = 0; f < frames && game->state == RunState::Playing; ++f) {
            autopilot(*game);
            // Frame times are counted in 720ths of a second: 12 is an even 60 Hz frame, multiples
            // of 50 get 13 and multiples of 73 get 11, which gives the recording uneven steps.
            // Frame 0 meets both conditions and stays at 12.
            tree.advance(double(12 + (f % 50 == 0) - (f % 73 == 0)) / 720.0);
        }
        while (game->state == RunState::Playing) tree.advance(1.0 / 60.0);
        // The run has to be over here, since its final stats are read. What is wanted goes into
        // out before the game leaves the tree.
        out.push_back({game->recorder.bytes(), run_code_of(*game), game->last_stats()->score_m, game->last_stats()->shards});
        tree.root().remove_child(game);
    }
    return out;
}

/// The same replay under another run id (the id is not part of the run's play).
std::string with_uid(const std::string& replay, std::uint64_t n) {
    std::string r = replay;
    // The id is 32 hex digits starting 7 characters after the match, the length of the searched
    // key. It is overwritten in place, so the replay keeps its size. The upper 16 digits are fixed
    // and the lower 16 are n: for n = 5 the id is 000000000000be9c0000000000000005.
    const auto at = r.find("\"uid\":\"");
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", 0xbe9cull, static_cast<unsigned long long>(n));
    r.replace(at + 7, 32, hex);
    return r;
}

std::string submission(const std::string& install, const Recorded& r, std::uint64_t n) {
    return json{{"install", install},
                {"name", "Bench Runner"},
                {"run_code", r.run_code},
                {"replay", mirk::GhostData::base64_encode(with_uid(r.replay, n))},
                {"claim", {{"distance_m", r.distance_m}, {"shards", r.shards}, {"end", "caught"}}}}
        .dump();
}

// ------------------------------------------------------------------ figures

struct Figures {
    double per_second = 0, p50_ms = 0, p99_ms = 0;
    long long done = 0, failed = 0;
};

// Takes the times by value because it sorts them. They cover successes only, so failures lower the
// rate without entering the percentiles, and with no success the percentiles stay 0.
Figures figures_of(std::vector<double> ms, double seconds, long long failed) {
    Figures f;
    std::sort(ms.begin(), ms.end());
    f.done = (long long)ms.size();
    f.failed = failed;
    f.per_second = seconds > 0 ? double(ms.size()) / seconds : 0;
    if (!ms.empty()) {
        // With 250 sorted times these are ms[125] and ms[247]; the cut to the last index keeps the
        // p99 lookup in range.
        f.p50_ms = ms[ms.size() / 2];
        f.p99_ms = ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.99))];
    }
    return f;
}

// ------------------------------------------------------------------ pgbench

/// A statement of the service with its $n replaced by pgbench expressions ($1 first).
std::string pgbench_form(std::string_view sql, const std::vector<std::string>& exprs) {
    std::string s(sql);
    // Goes from the highest number down, because replacing $1 first would also eat the start of
    // $10 and $11, and the run insert has eleven parameters. Each search resumes behind the
    // inserted text, so an expression is not scanned for the token it replaced.
    for (std::size_t n = exprs.size(); n >= 1; --n) {
        const std::string tok = "$" + std::to_string(n);
        for (auto at = s.find(tok); at != std::string::npos; at = s.find(tok, at + exprs[n - 1].size()))
            s.replace(at, tok.size(), exprs[n - 1]);
    }
    // pgbench wants each statement on one line.
    for (char& c : s)
        if (c == '\n') c = ' ';
    return s;
}

// Two transactions: the rate hit with synchronous_commit off, then player, run and bests with the
// server's normal commit setting. \gset ends a statement and stores its result columns as pgbench
// variables, which is how :id and, with the r_ prefix, :r_id reach the later statements.
std::string pgbench_script(std::size_t replay_bytes, std::size_t code_chars) {
    std::ostringstream o;
    // With p drawn from a billion values nearly each transaction brings a new install, whereas
    // run_service keeps one install per client.
    o << "\\set p random(1, 1000000000)\n\\set d random(50, 9000)\n\\set s random(10, 3000)\n";
    o << "BEGIN;\nSET LOCAL synchronous_commit = off;\n";
    o << pgbench_form(hall::SQL_RATE_HIT, {"ARRAY['submit_install:' || :p, 'submit_address:127.0.0.1']", "600"}) << ";\n";
    o << "COMMIT;\nBEGIN;\n";
    o << pgbench_form(hall::SQL_PLAYER_UPSERT, {"'bench-install-' || :p", "'Bench Runner'"}) << " \\gset\n";
    // The run code and replay are filler of the recorded sizes, so the row is about as large as a
    // real one; decode turns each 'ab' pair into one byte, giving replay_bytes bytes.
    o << pgbench_form(hall::SQL_RUN_INSERT,
                      {":id", "gen_random_uuid()", "'run'", "current_date", "7", ":d", ":s", "'caught'", "600",
                       "repeat('A', " + std::to_string(code_chars) + ")",
                       "decode(repeat('ab', " + std::to_string(replay_bytes) + "), 'hex')"})
      << " \\gset r_\n";
    o << pgbench_form(hall::SQL_BESTS_UPSERT, {":id", ":r_id", ":d", ":s", "current_date", "false"}) << ";\n";
    o << "COMMIT;\n";
    return o.str();
}

Figures run_pgbench(const hall::test::HallCluster& cluster, const fs::path& dir, int clients, int seconds,
                    std::size_t replay_bytes, std::size_t code_chars) {
    const fs::path script = dir / "submission.sql";
    std::ofstream(script) << pgbench_script(replay_bytes, code_chars);
    const std::string app = cluster.app_db();
    // Cuts the port out of the connection string: the value starts 5 characters after the start of
    // "port=" and ends at the next space, so "port=5433 dbname=x" gives 5433.
    const auto port = app.substr(app.find("port=") + 5, app.find(' ', app.find("port=")) - app.find("port=") - 5);
    // Old logs have to go first: each file in this directory is read back below, and pgbench
    // writes one per thread.
    fs::remove_all(dir / "pgblog");
    fs::create_directories(dir / "pgblog");
    // -n skips the vacuum of pgbench's standard tables, which this custom script does not use. -M
    // prepared has statements prepared once and then reused, and -j gives each client its own
    // thread.
    const std::string cmd = "/usr/lib/postgresql/15/bin/pgbench -n -h 127.0.0.1 -p " + port +
                            " -U hall_app -d hall -M prepared -c " + std::to_string(clients) + " -j " +
                            std::to_string(clients) + " -T " + std::to_string(seconds) + " -f " + script.string() +
                            " -l --log-prefix=" + (dir / "pgblog" / "tx").string() + " 2>&1";
    const std::string out = hall::test::run_command(cmd);
    // Per-transaction log lines: client, transaction, latency in microseconds, ...
    std::vector<double> ms;
    for (const auto& e : fs::directory_iterator(dir / "pgblog")) {
        std::ifstream in(e.path());
        long long c, t, lat;
        std::string rest;
        while (in >> c >> t >> lat && std::getline(in, rest)) ms.push_back(double(lat) / 1000.0);
    }
    long long failed = 0;
    // The searched label is 31 characters long, so atoll starts at the number and stops at the
    // first non-digit. Without that line in the output the count stays 0.
    if (auto at = out.find("number of failed transactions: "); at != std::string::npos)
        failed = std::atoll(out.c_str() + at + 31);
    return figures_of(std::move(ms), seconds, failed);
}

// ------------------------------------------------------------------ the service over HTTP

Figures run_service(const std::string& url, const std::vector<Recorded>& runs, int clients, int seconds,
                    std::atomic<std::uint64_t>& next_uid) {
    // Guards ms and first_error, which the client threads share.
    std::mutex m;
    std::vector<double> ms;
    std::atomic<long long> failed{0};
    std::string first_error;
    const auto stop_at = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    const auto t0 = Clock::now();
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client http(url);
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true);
            http.set_read_timeout(60, 0);
            const std::string install = "bench" + std::to_string(getpid()) + "x" + std::to_string(c) + std::string(24, 'i');
            std::vector<double> mine;
            // Each client strides through the recordings from its own start: with 8 clients and 24
            // runs, client 3 sends 3, 11, 19 and then 3 again. The id from next_uid still makes
            // each submission a different run.
            for (std::size_t i = std::size_t(c); Clock::now() < stop_at; i += std::size_t(clients)) {
                const std::string body = submission(install, runs[i % runs.size()], next_uid++);
                // The clock starts after the body is built, so encoding the replay is not part of
                // the latency, though it does take time from the throughput.
                const auto a = Clock::now();
                const auto res = http.Post("/api/hall/runs", body, "application/json");
                const double t = std::chrono::duration<double, std::milli>(Clock::now() - a).count();
                // Status 200 alone is not a success here; the answer must also say that the run
                // was entered.
                if (res && res->status == 200 && res->body.find("\"entered\":true") != std::string::npos) {
                    mine.push_back(t);
                } else {
                    ++failed;
                    std::lock_guard lock(m);
                    if (first_error.empty()) first_error = res ? res->body : "no answer: " + httplib::to_string(res.error());
                }
            }
            // Times are merged once per thread at the end, so successful requests do not contend
            // for the lock while the load is running.
            std::lock_guard lock(m);
            ms.insert(ms.end(), mine.begin(), mine.end());
        });
    for (auto& t : threads) t.join();
    // Measured up to the last join rather than taken from seconds, because a request begun just
    // before stop_at finishes after it.
    const double took = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!first_error.empty()) std::printf("  first refusal: %.200s\n", first_error.c_str());
    return figures_of(std::move(ms), took, failed);
}

// ------------------------------------------------------------------ ten million runs

void seed_runs(const hall::test::HallCluster& cluster, long long runs) {
    pqxx::connection c(cluster.owner_db());
    {
        // Has a scope of its own because a pqxx connection allows one open transaction at a time,
        // and the seeding below starts another.
        pqxx::work t(c);
        const long long have = t.exec1("SELECT count(*) FROM hall.runs")[0].as<long long>();
        t.commit();
        // With enough rows nothing is added; with too few the full number is inserted, not the
        // difference.
        if (have >= runs) {
            std::printf("board: %lld runs already seeded\n", have);
            return;
        }
    }
    // Ten runs per player on average, with at least 1000 players: 200,000 runs give 20,000
    // players.
    const long long players = std::max(1000LL, runs / 10);
    const auto t0 = Clock::now();
    pqxx::work t(c);
    t.exec("SET LOCAL synchronous_commit = off");
    t.exec("SET LOCAL maintenance_work_mem = '512MB'");
    t.exec("SET LOCAL work_mem = '256MB'");
    t.exec_params(
        "INSERT INTO hall.players (install_hash, name) SELECT sha256(convert_to('seed-' || g, 'UTF8')), 'Seeded Runner ' || g "
        "FROM generate_series(1, $1) g ON CONFLICT DO NOTHING",
        players);
    // Ids may have gaps, so row_number gives the players consecutive numbers. The insert below
    // picks player 1 + (g % players), which stays within 1 to players and spreads the runs evenly.
    t.exec("CREATE TEMP TABLE seed_players AS SELECT id, row_number() OVER (ORDER BY id) AS n FROM hall.players WHERE name LIKE 'Seeded Runner %'");
    // Distances fall off like players' runs do: most are short, few are long.
    t.exec_params(
        "INSERT INTO hall.runs (player_id, run_uid, mode, day, seed, distance_m, shards, end_state, frames, run_code, replay, submitted_at) "
        "SELECT p.id, gen_random_uuid(), 'run', current_date - (g % 30)::int, g, "
        "  (60 + 9000 * power(random(), 3))::int, (10 + 3000 * power(random(), 3))::int, 'caught', 3600, 'MKH1-seed', '\\x00'::bytea, "
        "  now() - (g % 100000) * interval '1 second' "
        "FROM generate_series(1, $1) g JOIN seed_players p ON p.n = 1 + (g % $2)",
        runs, players);
    // Board 1 takes distances and board 2 shards. DISTINCT ON keeps the first row per player in
    // the sort order: the highest value, and among equal values the earliest run. The run_code
    // filter limits this to seeded runs, and a best already present is kept.
    for (int board : {1, 2}) {
        const char* col = board == 1 ? "distance_m" : "shards";
        t.exec(std::string("INSERT INTO hall.bests (board, day, player_id, value, run_id, achieved_at) "
                           "SELECT DISTINCT ON (player_id) ") + std::to_string(board) + ", '-infinity', player_id, " + col +
               ", id, submitted_at FROM hall.runs WHERE run_code = 'MKH1-seed' ORDER BY player_id, " + col +
               " DESC, submitted_at ON CONFLICT DO NOTHING");
    }
    t.commit();
    // VACUUM cannot run inside a transaction block, hence the commit before it and the
    // nontransaction. ANALYZE gives the planner statistics for the new rows before the board reads
    // are timed.
    pqxx::nontransaction n(c);
    n.exec("VACUUM ANALYZE hall.runs");
    n.exec("VACUUM ANALYZE hall.bests");
    n.exec("VACUUM ANALYZE hall.players");
    std::printf("board: seeded %lld runs of %lld players in %.0f s\n", runs, players,
                std::chrono::duration<double>(Clock::now() - t0).count());
}

Figures read_board(const std::string& url, const std::string& query, int count, int clients) {
    std::mutex m;
    std::vector<double> ms;
    std::atomic<long long> failed{0};
    std::vector<std::thread> threads;
    std::atomic<int> next{0};
    const auto t0 = Clock::now();
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client http(url);
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true);
            std::mt19937 rng(unsigned(c) * 7919u + 1u);
            std::vector<double> mine;
            // The clients draw from one shared counter, so count requests are sent in total
            // however the clients differ in speed; the increment that fails the test just ends
            // that client's loop.
            while (next++ < count) {
                std::string q = query;
                // Replaces the 8 characters of the mark with a number from 1 to 1,000,000, the
                // player count that ten million runs lead to. A query without the mark goes out
                // unchanged.
                if (auto at = q.find("{player}"); at != std::string::npos)
                    q.replace(at, 8, std::to_string(1 + rng() % 1'000'000));
                const auto a = Clock::now();
                const auto res = http.Get(q.c_str());
                const double t = std::chrono::duration<double, std::milli>(Clock::now() - a).count();
                if (res && res->status == 200) mine.push_back(t);
                else ++failed;
            }
            std::lock_guard lock(m);
            ms.insert(ms.end(), mine.begin(), mine.end());
        });
    for (auto& t : threads) t.join();
    return figures_of(std::move(ms), std::chrono::duration<double>(Clock::now() - t0).count(), failed);
}

void print(const char* what, const Figures& f) {
    std::printf("  %-58s %8.0f /s   p50 %7.2f ms   p99 %7.2f ms   (%lld done, %lld failed)\n", what, f.per_second, f.p50_ms,
                f.p99_ms, f.done, f.failed);
}

}  // namespace

// Records the runs before the database and service start, so simulation does not compete with the
// loads. Submissions are measured next, and the board is seeded and read last. Returns 2 for bad
// arguments and 1 when an exception ends the benchmark.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--clients" && i + 1 < argc) o.clients = std::atoi(argv[++i]);
        else if (a == "--seconds" && i + 1 < argc) o.seconds = std::atoi(argv[++i]);
        else if (a == "--runs-m" && i + 1 < argc) o.runs = (long long)(std::atof(argv[++i]) * 1e6);
        else if (a == "--quick") o.quick = true;
        else {
            std::fprintf(stderr, "usage: bench_hall [--clients N] [--seconds S] [--runs-m M] [--quick]\n");
            return 2;
        }
    }
    if (o.quick) {
        o.seconds = 3;
        o.runs = 200'000;
    }
    // A quick run has its own directory, which keeps its small board apart from the full one.
    const fs::path dir = fs::path(MK_TEST_BINARY_DIR) / (o.quick ? "bench-hall-quick" : "bench-hall");
    std::printf("bench_hall: %u cores, %d clients, %d s per load\n", std::thread::hardware_concurrency(), o.clients, o.seconds);
    try {
        std::printf("recording runs...\n");
        const fs::path scratch = fs::temp_directory_path() / ("bench-hall-player-" + std::to_string(getpid()));
        const std::vector<Recorded> short_runs = record_runs(scratch, 24, 8.0);
        const std::vector<Recorded> typical_runs = record_runs(scratch, 8, 90.0);
        const std::vector<Recorded> long_run = record_runs(scratch, 1, 600.0);
        fs::remove_all(scratch);
        auto mean_bytes = [](const std::vector<Recorded>& v) {
            std::size_t n = 0;
            for (const auto& r : v) n += r.replay.size();
            return n / v.size();
        };
        std::printf("  short runs: %lld m typical, replay %zu bytes; 90 s runs: replay %zu bytes; 10 min run: %lld m, %zu bytes\n",
                    (long long)short_runs[0].distance_m, mean_bytes(short_runs), mean_bytes(typical_runs),
                    (long long)long_run[0].distance_m, long_run[0].replay.size());

        hall::test::HallCluster cluster(dir);
        cluster.start();
        // The loads all come from the loopback address and each client reuses one install, so
        // ordinary rate limits would turn the measurement into a count of refusals.
        const std::vector<std::string> open_limits{"--limit", "submit_install=0/600", "--limit", "submit_address=0/600",
                                                   "--address-rate", "1000000/1000000"};
        std::vector<std::string> args = open_limits;
        // One checker per core; hardware_concurrency may return 0 when the number is unknown,
        // hence the floor of 1. The 64 threads match the 64-client load below.
        args.insert(args.end(), {"--checkers", std::to_string(std::max(1u, std::thread::hardware_concurrency())),
                                 "--threads", "64"});
        hall::test::HallProcess service(cluster, args, /*migrate=*/true);
        // One counter serves all loads, so no id repeats within a run. Starting at the time in
        // seconds times 2^20 puts a later run above an earlier one in the same database, as long
        // as that one used fewer than about a million ids per second.
        std::atomic<std::uint64_t> uid{std::uint64_t(std::time(nullptr)) << 20};

        std::printf("submissions, %d clients:\n", o.clients);
        const Figures pg = run_pgbench(cluster, dir, o.clients, o.seconds, mean_bytes(short_runs), short_runs[0].run_code.size());
        print("pgbench, the submission's statements", pg);
        const Figures sv = run_service(service.url(), short_runs, o.clients, o.seconds, uid);
        print("service over HTTP, short runs (checked by replay)", sv);
        const Figures sv90 = run_service(service.url(), typical_runs, o.clients, o.seconds, uid);
        print("service over HTTP, 90 s runs (checked by replay)", sv90);
        // The floor of 1.0 avoids a division by zero when pgbench completed nothing.
        std::printf("  service / pgbench: %.2f (short runs), %.2f (90 s runs)\n", sv.per_second / std::max(1.0, pg.per_second),
                    sv90.per_second / std::max(1.0, pg.per_second));
        std::printf("what one copy holds, 64 clients:\n");
        print("service over HTTP, short runs", run_service(service.url(), short_runs, 64, o.seconds, uid));
        print("service over HTTP, 90 s runs", run_service(service.url(), typical_runs, 64, o.seconds, uid));
        print("pgbench, the submission's statements", run_pgbench(cluster, dir, 64, o.seconds, mean_bytes(short_runs),
                                                                  short_runs[0].run_code.size()));

        // One check of a ten-minute run, on the checkers' own terms (in the service) and here.
        {
            httplib::Client http(service.url());
            http.set_read_timeout(60, 0);
            std::vector<double> ms;
            for (int i = 0; i < 5; ++i) {
                // The submissions go one after another, so they do not wait for each other's
                // checks. Unlike in run_service, the time includes building and encoding the body.
                const auto t = Clock::now();
                const auto res = http.Post("/api/hall/runs", submission("benchlong" + std::string(24, 'l'), long_run[0], uid++),
                                           "application/json");
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
                if (!res || res->status != 200) std::printf("  the 10 min run was refused: %s\n", res ? res->body.c_str() : "no answer");
            }
            // Sorting puts the median of the five times at ms[2].
            std::sort(ms.begin(), ms.end());
            std::printf("  one submission of a 10-minute run (%lld m), replay checked: median %.1f ms of 5\n",
                        (long long)long_run[0].distance_m, ms[2]);
        }

        std::printf("board of %lld runs:\n", o.runs);
        seed_runs(cluster, o.runs);
        print("top 20, all time", read_board(service.url(), "/api/hall/boards/distance?limit=20", 2000, o.clients));
        print("top 20 and the player's own rank", read_board(service.url(), "/api/hall/boards/distance?limit=20&player={player}", 2000, o.clients));
        print("top 5 ghosts", read_board(service.url(), "/api/hall/ghosts?limit=5", 2000, o.clients));
        service.stop();
        cluster.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_hall: %s\n", e.what());
        return 1;
    }
    return 0;
}
