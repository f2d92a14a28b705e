/*
 * Ties a client's poll() to the frame loop and prepares the text of addresses: which ones are
 * acceptable, which base to use, how query values are encoded. service_base() puts an environment
 * value through is_acceptable_service_url(), while the fallback is taken as given. Hosts are
 * judged by their text alone, with no name lookup.
 */
#include "platform/os/http.hpp"

#include <cstdlib>

#include "platform/core/frame_loop.hpp"
#include "platform/os/log.hpp"

namespace plat {

void Http::attach(FrameLoop& loop) {
    loop.add_late_stage([this](double) { poll(); });
}

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Folds s but not prefix, so the prefix must be passed in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(s[i]) != prefix[i]) return false;
    return true;
}

bool is_loopback_host(std::string_view host) {
    std::string h;
    for (char c : host) h += lower(c);
    if (h == "localhost" || h == "[::1]") return true;
    if (h.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : h) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3 && h.back() != '.';
}

}  // namespace

bool is_acceptable_service_url(std::string_view url) {
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;  // blanks, control characters
    bool https = starts_with_nocase(url, "https://");
    if (!https && !starts_with_nocase(url, "http://")) return false;
    std::string_view rest = url.substr(https ? 8 : 7);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;  // no user part
    std::string_view host = authority;
    if (host.front() == '[') {
        // An IPv6 host contains colons itself, so it is cut after the bracket: [::1]:8080 gives
        // [::1].
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return false;
    return https || is_loopback_host(host);
}

std::string service_base(std::string_view fallback, const char* env_var) {
    std::string base(fallback);
    // An empty variable counts as unset and is passed over without a message.
    if (const char* v = env_var ? std::getenv(env_var) : nullptr; v && *v) {
        if (is_acceptable_service_url(v)) {
            base = v;
        } else {
            error_line(std::string(env_var) + "=" + v +
                       " is not an https address (or http to this machine); the default service is used");
        }
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string percent_encode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that c >> 4 stays within 0 to 15 as an index: byte 0xC3 gives %C3, where a
        // negative char would index before the table.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

}  // namespace plat
