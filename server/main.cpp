// mirkhaven_hall: the hall service. Settings come from MK_HALL_* variables and
// the flags below (a flag wins); database passwords come from PGPASSFILE, never
// from the command line. Started with "--replay-checker", the program is one of
// the service's replay checkers instead (see hall/checker.hpp).
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "platform/os/files.hpp"
#include "server/hall/checker.hpp"
#include "server/hall/db.hpp"
#include "server/hall/service.hpp"

namespace fs = std::filesystem;

namespace {

// Goes to stdout with status 0 for --help, and to stderr with status 2 for an unknown option or a
// missing value.
const char* USAGE = R"(usage: mirkhaven_hall [options]
  --listen ADDR              address to serve on (MK_HALL_LISTEN, default 127.0.0.1)
  --port N                   port, 0 for any free one (MK_HALL_PORT, default 8720)
  --db CONNINFO              the service role's connection (MK_HALL_DB)
  --migrate-db CONNINFO      the schema owner's; migrations run at start when given (MK_HALL_MIGRATE_DB)
  --migrations DIR           the numbered migration files (MK_HALL_MIGRATIONS)
  --checkers N               replay checker processes (MK_HALL_CHECKERS, default: the cores)
  --threads N                request threads (MK_HALL_THREADS, default 16)
  --companion-key-file PATH  the companion app's key (MK_HALL_COMPANION_KEY_FILE)
  --trust-proxy              the client is the last X-Forwarded-For entry (MK_HALL_TRUST_PROXY=1)
  --allow-origin ORIGIN      cross-origin answers for the game's web page (MK_HALL_ALLOW_ORIGIN, default *)
  --limit NAME=COUNT/SECONDS a rate limit (MK_HALL_LIMITS, comma-separated); COUNT 0 turns it off
  --address-rate RATE/BURST  requests a second per address and copy (MK_HALL_ADDRESS_RATE, default 20/60)
  --quiet                    no line per request (MK_HALL_LOG=0)
)";

// A variable that is set but empty counts as unset and yields the fallback.
std::string env(const char* name, std::string fallback = {}) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// At most nine digits are accepted, so the value fits an int and std::stoi cannot throw. Signs and
// spaces are refused too. `out` may already be overwritten when the range check fails.
bool parse_int(const std::string& s, int lo, int hi, int& out) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return out >= lo && out <= hi;
}

// "submit_address=100000/600" splits into the name, a count of 100000 and 600 seconds. The name
// must already be a key of s.limits, so a misspelt limit is an error rather than a new entry that
// nothing reads.
bool parse_limit(const std::string& spec, hall::Settings& s) {
    const auto eq = spec.find('='), slash = spec.find('/');
    if (eq == std::string::npos || slash == std::string::npos || slash < eq) return false;
    const std::string name = spec.substr(0, eq);
    hall::Limit l;
    if (!s.limits.count(name) || !parse_int(spec.substr(eq + 1, slash - eq - 1), 0, 1'000'000'000, l.count) ||
        !parse_int(spec.substr(slash + 1), 1, 86400 * 7, l.seconds))
        return false;
    s.limits[name] = l;
    return true;
}

// "20/60" gives a rate of 20 and a burst of 60. Both parts must parse before either setting
// changes.
bool parse_rate(const std::string& spec, hall::Settings& s) {
    const auto slash = spec.find('/');
    int rate = 0, burst = 0;
    if (slash == std::string::npos || !parse_int(spec.substr(0, slash), 1, 1'000'000, rate) ||
        !parse_int(spec.substr(slash + 1), 1, 1'000'000, burst))
        return false;
    s.address_rate = rate;
    s.address_burst = burst;
    return true;
}

// A file that cannot be read gives an empty key, which main then refuses by its length. Blanks and
// line ends around the key are dropped, so a trailing newline from an editor does no harm.
std::string read_key(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string k = ss.str();
    k.erase(k.find_last_not_of(" \t\r\n") + 1);
    k.erase(0, k.find_first_not_of(" \t\r\n"));
    return k;
}

// argv[0] may be a bare name found through PATH, so the kernel's link to the running program is
// preferred. The fallback resolves argv[0] against the working directory.
fs::path self_exe(const char* argv0) {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::absolute(argv0) : p;
}

int fail(const std::string& what) {
    std::fprintf(stderr, "hall: %s\n", what.c_str());
    return 1;
}

}  // namespace

// SIGPIPE is ignored first, in both modes, so that writing to a closed socket or pipe returns an
// error instead of ending the process. The service then reads the environment, applies the flags
// over it, checks the result, brings the schema up to date and only then starts to listen.
int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    const fs::path exe = self_exe(argv[0]);

    // Handled before any setting is read, so a checker needs no database or key. It counts only as
    // the first argument; the rest are read as pairs, and pairs other than --package-root are
    // skipped.
    if (!args.empty() && args[0] == "--replay-checker") {
        std::vector<fs::path> roots;
        for (std::size_t i = 1; i + 1 < args.size(); i += 2)
            if (args[i] == "--package-root") roots.emplace_back(args[i + 1]);
        return hall::run_checker(3, roots);
    }

    hall::Settings s;
    s.listen = env("MK_HALL_LISTEN", s.listen);
    s.db = env("MK_HALL_DB");
    s.migrate_db = env("MK_HALL_MIGRATE_DB");
    s.migrations = env("MK_HALL_MIGRATIONS");
    s.trust_proxy = env("MK_HALL_TRUST_PROXY") == "1";
    s.allow_origin = env("MK_HALL_ALLOW_ORIGIN", s.allow_origin);
    // Logging stays on unless the value is exactly "0", whereas the proxy header is trusted only
    // for exactly "1".
    s.log_requests = env("MK_HALL_LOG", "1") != "0";
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    s.checkers = int(std::max(1u, std::thread::hardware_concurrency()));
    // Numbers stay text until the flags are read, so each is parsed once and a bad environment
    // value does not matter when a flag replaces it.
    std::string port = env("MK_HALL_PORT", "8720"), checkers = env("MK_HALL_CHECKERS"), threads = env("MK_HALL_THREADS");
    std::string key_file = env("MK_HALL_COMPANION_KEY_FILE");
    std::vector<std::string> limits;
    // The stream stops being good once getline reaches its end. An unset variable gives one empty
    // piece, which is skipped, as are doubled commas.
    for (std::stringstream ss(env("MK_HALL_LIMITS")); ss.good();) {
        std::string one;
        std::getline(ss, one, ',');
        if (!one.empty()) limits.push_back(one);
    }
    std::string address_rate = env("MK_HALL_ADDRESS_RATE");

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own step then passes it. The next argument is
        // taken whatever it looks like, even if it starts with dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "hall: %s needs a value\n%s", a.c_str(), USAGE);
                std::exit(2);
            }
            return args[++i];
        };
        if (a == "--listen") s.listen = value();
        else if (a == "--port") port = value();
        else if (a == "--db") s.db = value();
        else if (a == "--migrate-db") s.migrate_db = value();
        else if (a == "--migrations") s.migrations = value();
        else if (a == "--checkers") checkers = value();
        else if (a == "--threads") threads = value();
        else if (a == "--companion-key-file") key_file = value();
        else if (a == "--trust-proxy") s.trust_proxy = true;
        else if (a == "--allow-origin") s.allow_origin = value();
        else if (a == "--limit") limits.push_back(value());
        else if (a == "--address-rate") address_rate = value();
        else if (a == "--quiet") s.log_requests = false;
        else if (a == "--help" || a == "-h") {
            std::printf("%s", USAGE);
            return 0;
        } else {
            std::fprintf(stderr, "hall: unknown option %s\n%s", a.c_str(), USAGE);
            return 2;
        }
    }
    if (!parse_int(port, 0, 65535, s.port)) return fail("the port is not 0 to 65535");
    // Empty means neither flag nor variable was given, and the core count set above stays.
    if (!checkers.empty() && !parse_int(checkers, 1, 256, s.checkers)) return fail("--checkers is 1 to 256");
    if (!threads.empty() && !parse_int(threads, 1, 1024, s.threads)) return fail("--threads is 1 to 1024");
    // Entries from the environment come before those from flags, so the flag wins when both name
    // the same limit.
    for (const std::string& l : limits)
        if (!parse_limit(l, s)) return fail("the limit \"" + l + "\" is not NAME=COUNT/SECONDS of a known limit");
    if (!address_rate.empty() && !parse_rate(address_rate, s)) return fail("--address-rate is RATE/BURST");
    if (s.db.empty()) return fail("no database: set --db or MK_HALL_DB");
    if (!key_file.empty()) {
        s.companion_key = read_key(key_file);
        if (s.companion_key.size() < 24) return fail("the companion key in " + key_file + " is missing or shorter than 24 characters");
    }
    // One connection per request thread, so threads that hold one at a time need not wait for each
    // other.
    s.db_connections = s.threads;
    s.package_roots = plat::Files::default_package_roots(argv[0]);
    // An installed copy finds its migrations beside the program; a build run in place falls back
    // to the source tree.
    if (s.migrations.empty()) {
        s.migrations = exe.parent_path() / "migrations";
        if (!fs::is_directory(s.migrations)) s.migrations = fs::path(MK_SOURCE_DIR) / "server" / "migrations";
    }

    // Stop signals go to one thread that stops the server; every other thread blocks them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // Must run before any thread starts, because new threads inherit this mask. A thread created
    // earlier could still receive the signal and end the process by its default action.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    try {
        const auto files = hall::list_migrations(s.migrations);
        // Takes the last entry as the newest, which relies on list_migrations returning ascending
        // versions.
        const int newest = files.empty() ? 0 : files.back().version;
        // Comes before Db is built, since PostgreSQL refuses to prepare a statement whose tables
        // do not exist yet.
        if (!s.migrate_db.empty()) {
            const int applied = hall::apply_migrations(s.migrate_db, files);
            std::fprintf(stderr, "hall: migrations applied now: %d\n", applied);
        }
        hall::Db db(s.db, std::size_t(s.db_connections));
        int have = 0;
        {
            // The inner scope lets go of the connection at once instead of holding it for as long
            // as the server runs.
            auto c = db.acquire();
            have = hall::schema_version(*c);
        }
        // The schema must match exactly: an older one may lack what the statements use, and a
        // newer one may have changed it.
        if (have < newest) return fail("the database's schema is at " + std::to_string(have) + ", this service needs " + std::to_string(newest));
        if (have > newest) return fail("the database's schema (" + std::to_string(have) + ") is newer than this service (" + std::to_string(newest) + ")");

        // The order of these declarations matters at shutdown: they are destroyed in reverse, so
        // the server goes before the service, and the service before the pool and database it was
        // given.
        hall::CheckerPool checkers_pool(exe, s.package_roots, s.checkers, s.check_timeout);
        hall::HallService service(s, db, checkers_pool);
        httplib::Server server;
        const int threads_n = s.threads;
        // httplib takes ownership of the returned queue and deletes it.
        server.new_task_queue = [threads_n] { return new httplib::ThreadPool(std::size_t(threads_n)); };
        service.install(server);
        int bound = s.port;
        // Both ways of binding end in one number, the real port or -1, so a single test below
        // covers them.
        if (s.port == 0) bound = server.bind_to_any_port(s.listen);
        else if (!server.bind_to_port(s.listen, s.port)) bound = -1;
        if (bound <= 0) return fail("cannot listen on " + s.listen + ":" + std::to_string(s.port));

        // Started only after binding succeeded, so the failure return above never leaves a running
        // thread unjoined. sigwait takes the signal in ordinary thread context, where calling
        // server.stop() is allowed, unlike in a signal handler.
        std::thread stopper([&] {
            int sig = 0;
            sigwait(&stop_signals, &sig);
            server.stop();
        });
        std::printf("hall: listening on http://%s:%d (schema %d, %d replay checkers)\n", s.listen.c_str(), bound, have,
                    checkers_pool.size());
        // Stdout is buffered when it is not a terminal, so without the flush a program waiting for
        // this line through a pipe might not see it.
        std::fflush(stdout);
        server.listen_after_bind();
        pthread_kill(stopper.native_handle(), SIGTERM);  // a stop from elsewhere releases the stopper too
        stopper.join();
        std::fprintf(stderr, "hall: stopped\n");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return 0;
}
