#pragma once
// Starts the test web service (tests/http_server/bad_server.cpp) as a child
// process on a free port of 127.0.0.1 and ends it, by its process id, when
// the object goes away.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace mk_test {

class BadServer {
public:
    /// `args`: none for plain HTTP, or {"--tls", name, cert_out}.
    explicit BadServer(std::vector<std::string> args = {}) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv{const_cast<char*>(MK_BAD_SERVER)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(MK_BAD_SERVER, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // "port N\n", within 10 s.
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[64];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, std::size_t(n));
        }
        ::close(out[0]);
        if (line.rfind("port ", 0) == 0) port_ = std::stoi(line.substr(5));
    }
    ~BadServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    BadServer(const BadServer&) = delete;
    BadServer& operator=(const BadServer&) = delete;

    /// 0 when the server did not start.
    int port() const { return port_; }
    /// "http://127.0.0.1:PORT" followed by `path`.
    std::string url(std::string_view path, std::string_view scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace mk_test
