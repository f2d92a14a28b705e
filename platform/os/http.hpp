#pragma once
// Http: requests with small text bodies (JSON) to web services, answered on
// the frame loop. There are no threads: each host polls its client once per
// frame as a late stage of the frame loop (after the tree has processed and
// freed its queued nodes), and a finished request's completion runs there, on
// the main thread, never inside request().
//
//   http.request(owner, {Method::Post, url, {{"Content-Type", "application/json"}}, body},
//                [](const HttpResponse& r) { ... });
//
// Rules every client keeps:
//   - the completion runs exactly once, unless its owner is destroyed first: then
//     the request is abandoned (the transfer is stopped) and it never runs;
//   - every request ends within `HttpLimits::timeout_s` (15 s): later is NoAnswer;
//   - an answer body above `max_body` bytes (64 KiB) is NoAnswer, so is a transfer
//     cut short, a refused connection, a name or TLS failure, more than
//     `max_redirects` redirects (5) or any other transport error;
//   - TLS peers and host names are verified against the system's authorities;
//   - the HTTP status is reported, never judged: a 500 with a body is Answered.
// The desktop and headless hosts use libcurl's multi interface (CurlHttp), the
// page the browser's fetch (platform/web/page_http.*).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/object.hpp"

namespace plat {

class FrameLoop;

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;  ///< absolute http:// or https:// address
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  ///< sent with POST
};

struct HttpResponse {
    enum class Outcome {
        Answered,    ///< the server answered: `status` and `body` hold its answer
        NoAnswer,    ///< no usable answer (see the rules above); `error` says why
        NotStarted,  ///< the request could not be started (a bad address, no client)
    };
    Outcome outcome = Outcome::NoAnswer;
    int status = 0;
    std::string body;
    std::string error;  ///< for diagnostics: what went wrong, empty when answered
};

struct HttpLimits {
    double timeout_s = 15.0;              ///< the whole request, connection to last byte
    std::size_t max_body = 64 * 1024;     ///< answer bytes
    int max_redirects = 5;
    /// A file of trusted authorities used instead of the system's (a self-hosted service).
    std::string ca_file;
};

class Http {
public:
    using Done = std::function<void(const HttpResponse&)>;
    virtual ~Http() = default;

    /// Starts a request that belongs to `owner`. `done` runs once from a later poll() (also
    /// when the request cannot start: NotStarted), unless `owner` is destroyed first.
    /// Returns false when the request could not be started.
    virtual bool request(const Object& owner, HttpRequest request, Done done) = 0;
    /// Moves the transfers on and runs the completions of finished requests.
    virtual void poll() = 0;
    /// Requests started and not yet completed or abandoned.
    virtual std::size_t in_flight() const = 0;

    /// Adds poll() as a late stage of the loop (the client must outlive the loop's use).
    void attach(FrameLoop& loop);
};

/// Whether `url` is an address the clients accept: https://HOST[...], or http:// to a
/// loopback host (127.x.x.x, localhost, [::1]) for tests and local services.
bool is_acceptable_service_url(std::string_view url);

/// A service's base address: the value of environment variable `env_var` when it is set
/// and acceptable, else `fallback` (one stderr line when the variable is set but refused).
/// A trailing slash is removed.
std::string service_base(std::string_view fallback, const char* env_var);

/// RFC 3986 percent-encoding for a query value: every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string percent_encode(std::string_view text);

/// The libcurl client of the desktop and headless hosts.
class CurlHttp : public Http {
public:
    explicit CurlHttp(HttpLimits limits = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    bool request(const Object& owner, HttpRequest request, Done done) override;
    void poll() override;
    std::size_t in_flight() const override;
    const HttpLimits& limits() const { return limits_; }

private:
    struct Impl;
    HttpLimits limits_;
    Impl* impl_ = nullptr;  ///< made with the first request
};

}  // namespace plat
