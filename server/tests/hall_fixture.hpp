/*
 * Runs the outside programs a test needs. HallCluster calls a script that brings up the database
 * and keeps the settings the script prints; HallProcess takes its arguments from those settings,
 * spawns one server and blocks until it has printed its address. So a cluster must be started
 * before a process is built on it, though the process keeps no reference to it afterwards. Both
 * stop methods do nothing when called again, so a test may stop something early and leave the rest
 * to the destructor.
 */
#pragma once
// A real hall for tests and benchmarks: a PostgreSQL cluster in a scratch
// folder (server/hall-db) and copies of the service on free loopback ports,
// each started as its own process and stopped by its pid.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace hall::test {

namespace fs = std::filesystem;

/// Runs a command and gives its standard output; throws when it fails.
inline std::string run_command(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + cmd);
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // pclose gives the command's wait status, so a non-zero exit or a death by signal throws and
    // the output read so far is dropped.
    if (::pclose(p) != 0) throw std::runtime_error(cmd + " failed");
    return out;
}

/// The cluster: started by `start`, stopped (by its postmaster's pid) by `stop` or at the end.
class HallCluster {
public:
    explicit HallCluster(fs::path dir) : dir_(std::move(dir)) {}
    ~HallCluster() { stop(); }

    void start() {
        const std::string script = std::string(MK_SOURCE_DIR) + "/server/hall-db";
        port_ = std::stoi(run_command(script + " start '" + dir_.string() + "'"));
        std::istringstream env(run_command(script + " env '" + dir_.string() + "'"));
        for (std::string line; std::getline(env, line);) {
            // The split is at the first '=', so a value may hold more of them, as connection
            // settings do: K=a=b gives K the value a=b.
            const auto eq = line.find('=');
            if (eq != std::string::npos) env_[line.substr(0, eq)] = line.substr(eq + 1);
        }
        ::setenv("PGPASSFILE", env_.at("PGPASSFILE").c_str(), 1);
        key_file_ = dir_ / "secrets" / "companion.key";
        // A key already in the folder is kept, so a cluster started again in the same place
        // answers to the same key.
        if (!fs::exists(key_file_)) {
            std::ofstream(key_file_) << "test-companion-key-" << std::chrono::steady_clock::now().time_since_epoch().count();
            fs::permissions(key_file_, fs::perms::owner_read | fs::perms::owner_write);
        }
        running_ = true;
    }
    void stop() {
        if (!running_) return;
        // Cleared before the script runs, so the destructor's call after a manual stop returns at
        // once.
        running_ = false;
        std::system((std::string(MK_SOURCE_DIR) + "/server/hall-db stop '" + dir_.string() + "'").c_str());
    }
    /// The service role's and the owner's connection settings.
    const std::string& app_db() const { return env_.at("MK_HALL_DB"); }
    const std::string& owner_db() const { return env_.at("MK_HALL_MIGRATE_DB"); }
    const fs::path& key_file() const { return key_file_; }
    std::string companion_key() const {
        std::ifstream in(key_file_);
        std::string k;
        std::getline(in, k);
        return k;
    }

private:
    fs::path dir_;
    fs::path key_file_;
    int port_ = 0;
    bool running_ = false;
    std::map<std::string, std::string> env_;
};

/// One copy of the service, on a free port.
class HallProcess {
public:
    HallProcess(const HallCluster& cluster, std::vector<std::string> extra, bool migrate = false) {
        std::vector<std::string> args{MK_HALL_EXE, "--port", "0", "--db", cluster.app_db(), "--companion-key-file",
                                      cluster.key_file().string(), "--checkers", "2", "--quiet"};
        if (migrate) {
            args.push_back("--migrate-db");
            args.push_back(cluster.owner_db());
        }
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        // O_CLOEXEC keeps both ends out of other spawned programs. The duplicate made as
        // descriptor 1 does not carry the flag, so the child keeps just its standard output.
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        // These pointers lead into args, which must not change until the spawn is done.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int err = ::posix_spawn(&pid_, MK_HALL_EXE, &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        if (err != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start the hall service");
        }
        // The first line says where it listens.
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Our write end is closed by now, so a server that dies early gives end of file and ends
        // the loop well before the deadline.
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char buf[256];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, std::size_t(n));
        }
        ::close(out[0]);
        const auto at = line.find("http://");
        if (at == std::string::npos) {
            // A destructor does not run for an object whose constructor throws, so the child has
            // to be stopped here.
            stop();
            throw std::runtime_error("the hall service did not start: " + line);
        }
        url_ = line.substr(at, line.find(' ', at) - at);
        port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
    }
    ~HallProcess() { stop(); }
    // Two objects with one pid would both signal it.
    HallProcess(const HallProcess&) = delete;
    HallProcess& operator=(const HallProcess&) = delete;

    /// Stops the copy by its pid and waits for it.
    void stop() {
        // A pid of 0 or -1 would make kill signal a whole group of processes.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        // Waits at most 100 times 50 ms, about 5 seconds. If the child is reaped here, the next
        // waitpid returns -1 and not 0, so SIGKILL is skipped.
        for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) ::usleep(50'000);
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }
    int port() const { return port_; }
    const std::string& url() const { return url_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string url_;
};

}  // namespace hall::test
