#pragma once
// ShardLink: the client of the companion shard service of the Lorewell app.
// Two requests below one base address (its path ends in "/api/shards"):
//   link     POST base + "/link", body {"code": CODE}; reads "ok", "user_id", "balance", "error"
//   balance  GET base + "/balance?user_id=" + the percent-encoded id; reads "ok", "balance"
// and the rule that turns a server balance into a payment. The HTTP status is
// never read: the transport result and the answer's "ok" decide. An answer
// whose "balance" or "user_id" has the wrong type (or a balance below 0 or
// beyond MAX_BALANCE) is not a valid answer and fails like a body that is not
// a JSON object; a failed request never changes the profile.
//
// The base address is BASE_ENV when that holds an https address (or http to
// this machine, for tests and local services), else DEFAULT_BASE.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/object.hpp"

namespace plat { class Http; struct HttpResponse; }

namespace mirk {

class SaveData;

class ShardLink {
public:
    static constexpr std::string_view DEFAULT_BASE = "https://lorewell.mirkhaven.example/api/shards";
    static constexpr const char* BASE_ENV = "MK_SHARD_SERVICE";
    /// Largest balance taken from the service; beyond it the answer is not valid.
    static constexpr std::int64_t MAX_BALANCE = 1'000'000'000'000;
    /// A user id longer than this (bytes) is not valid.
    static constexpr std::size_t MAX_USER_ID = 256;
    /// A refusal's "error" is shown cut to this many characters.
    static constexpr std::size_t MAX_ERROR_CHARS = 160;

    static constexpr std::string_view TEXT_NOT_STARTED = "The raven lost your message. Try again.";
    static constexpr std::string_view TEXT_NO_ANSWER = "The grave is silent. Check your connection.";
    static constexpr std::string_view TEXT_LINK_REFUSED = "That code opens nothing.";
    static constexpr std::string_view TEXT_BALANCE_BAD = "The grave is silent. Try again.";

    /// on_done(ok, user_id, balance, err)
    using LinkDone = std::function<void(bool, const std::string&, std::int64_t, const std::string&)>;
    /// on_done(ok, balance, err)
    using BalanceDone = std::function<void(bool, std::int64_t, const std::string&)>;

    /// `http` null: no request can start. `base` without a trailing slash.
    ShardLink(plat::Http* http, std::string base) : http_(http), base_(std::move(base)) {}
    /// The base address this program uses (BASE_ENV or DEFAULT_BASE).
    static std::string configured_base();
    const std::string& base() const { return base_; }

    /// Starts a link request with the code trimmed and upper-cased. on_done runs exactly once
    /// after the request ends, unless `owner` is destroyed first.
    void redeem(const plat::Object& owner, std::string_view code, LinkDone on_done);
    /// Starts a balance request for `user_id`; the same rules.
    void fetch_balance(const plat::Object& owner, std::string_view user_id, BalanceDone on_done);
    /// Pays what the hoard gained since the last sync and moves the mark to the server balance
    /// (also down); links the profile to `user_id` when it is not linked yet. Saves. Returns
    /// the shards paid (0 or more).
    static std::int64_t apply_server_balance(SaveData& profile, std::string_view user_id, std::int64_t server_balance);

    /// The code as sent: white space trimmed at both ends, upper case.
    static std::string normalize_code(std::string_view code);

private:
    plat::Http* http_;
    std::string base_;
};

}  // namespace mirk
