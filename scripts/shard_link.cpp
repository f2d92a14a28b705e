/*
 * Sends the two shard requests and turns whatever comes back into one callback with plain values
 * or a text for the player. redeem() and fetch_balance() differ in request and wording, but both
 * pass the response through read_answer(), which sorts it into an Answer kind before a field
 * reaches the caller. Neither touches the profile: on success the caller passes the balance to
 * apply_server_balance(), which works out the payment from the mark kept in the profile.
 */
#include "scripts/shard_link.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/os/http.hpp"
#include "platform/os/log.hpp"
#include "platform/ui/line_edit.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

using Json = nlohmann::json;
using Outcome = plat::HttpResponse::Outcome;

// What an answer came to.
struct Answer {
    enum Kind { NotStarted, NoAnswer, Invalid, Refused, Ok } kind = NoAnswer;
    std::string user_id;
    std::int64_t balance = 0;
    std::string error;  ///< a refusal's own text, cleaned; empty when it has none
};

// Accepts a whole number from 0 to MAX_BALANCE, both included. The unsigned case has to come
// first: the JSON library also counts unsigned values as integers, and a huge one read as signed
// could turn negative.
std::optional<std::int64_t> whole_balance(const Json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(ShardLink::MAX_BALANCE)) return std::nullopt;
        return std::int64_t(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < 0 || i > ShardLink::MAX_BALANCE) return std::nullopt;
        return i;
    }
    if (v.is_number_float()) {  // 120.0 is a whole number written another way
        const double d = v.get<double>();
        // The range is tested before the cast, because converting a double that does not fit the
        // integer is undefined. 120.0 passes as 120; 120.5 differs from its floor and is refused.
        if (!std::isfinite(d) || d < 0 || d > double(ShardLink::MAX_BALANCE) || d != std::floor(d)) return std::nullopt;
        return std::int64_t(d);
    }
    return std::nullopt;
}

// A refusal's text, one line and at most MAX_ERROR_CHARS characters.
std::string clean_error(const Json& obj) {
    const auto it = obj.find("error");
    if (it == obj.end() || !it->is_string()) return {};
    std::string text = plat::sanitize_line(it->get<std::string>());
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    text.erase(0, first);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Cuts by characters, not bytes. A text of 200 characters keeps 159 and gains the ellipsis,
    // which makes 160. The inner loop steps over continuation bytes (10xxxxxx), so no character is
    // split.
    if (plat::utf8_length(text) > ShardLink::MAX_ERROR_CHARS) {
        std::size_t i = 0, n = 0;
        while (i < text.size() && n < ShardLink::MAX_ERROR_CHARS - 1) {
            ++i;
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
            ++n;
        }
        text.resize(i);
        text += "\xE2\x80\xA6";  // …
    }
    return text;
}

// The checks run from the outside in: transport, JSON object, "ok", then the fields. An "ok" that
// is missing, false or not a boolean is a refusal, and its other fields except "error" are not
// looked at. "balance" and "user_id" may be absent and then stay 0 and empty.
Answer read_answer(const plat::HttpResponse& r, const std::string& base) {
    // No answer (offline, a refused address) is an everyday condition: the screen says so.
    // An answer that breaks the service's rules is a fault of the service: one stderr line.
    Answer a;
    if (r.outcome == Outcome::NotStarted) {
        a.kind = Answer::NotStarted;
        return a;
    }
    if (r.outcome == Outcome::NoAnswer) return a;
    // Parses without exceptions: a broken body gives a discarded value, which fails the object
    // test below.
    const Json obj = Json::parse(r.body, nullptr, false);  // invalid UTF-8 does not parse either
    if (!obj.is_object()) {
        a.kind = Answer::Invalid;
        plat::error_line("shard link: the answer from " + base + " is not a JSON object");
        return a;
    }
    const auto ok = obj.find("ok");
    if (ok == obj.end() || !ok->is_boolean() || !ok->get<bool>()) {
        a.kind = Answer::Refused;
        a.error = clean_error(obj);
        return a;
    }
    if (const auto b = obj.find("balance"); b != obj.end()) {
        const auto whole = whole_balance(*b);
        if (!whole) {
            a.kind = Answer::Invalid;
            plat::error_line("shard link: the answer from " + base + " has no valid \"balance\"");
            return a;
        }
        a.balance = *whole;
    }
    if (const auto u = obj.find("user_id"); u != obj.end()) {
        // An id that cleaning would change is rejected, not repaired, since an altered id would no
        // longer be the one the service gave.
        if (!u->is_string() || u->get_ref<const std::string&>().size() > ShardLink::MAX_USER_ID ||
            plat::sanitize_line(u->get_ref<const std::string&>()) != u->get_ref<const std::string&>()) {
            a.kind = Answer::Invalid;
            plat::error_line("shard link: the answer from " + base + " has no valid \"user_id\"");
            return a;
        }
        a.user_id = u->get<std::string>();
    }
    a.kind = Answer::Ok;
    return a;
}

}  // namespace

std::string ShardLink::configured_base() { return plat::service_base(DEFAULT_BASE, BASE_ENV); }

std::string ShardLink::normalize_code(std::string_view code) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = code.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    code = code.substr(first, code.find_last_not_of(blanks) - first + 1);
    return Viking::upper(code);
}

// Without an Http object on_done runs at once, before this function returns, so callers must have
// their own state ready first.
void ShardLink::redeem(const plat::Object& owner, std::string_view code, LinkDone on_done) {
    if (!http_) {
        on_done(false, {}, 0, std::string(TEXT_NOT_STARTED));
        return;
    }
    // The code goes in through the JSON writer, never pasted into the text.
    const std::string body =
        Json{{"code", normalize_code(code)}}.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The callback holds copies of on_done and the base address instead of `this`, so it does not
    // need the ShardLink to outlive the request.
    http_->request(owner, {plat::HttpRequest::Method::Post, base_ + "/link", {{"Content-Type", "application/json"}}, body},
                   [done = std::move(on_done), base = base_](const plat::HttpResponse& r) {
                       const Answer a = read_answer(r, base);
                       switch (a.kind) {
                       case Answer::NotStarted: return done(false, {}, 0, std::string(TEXT_NOT_STARTED));
                       case Answer::NoAnswer: return done(false, {}, 0, std::string(TEXT_NO_ANSWER));
                       case Answer::Invalid: return done(false, {}, 0, std::string(TEXT_LINK_REFUSED));
                       case Answer::Refused:
                           return done(false, {}, 0, a.error.empty() ? std::string(TEXT_LINK_REFUSED) : a.error);
                       case Answer::Ok: return done(true, a.user_id, a.balance, {});
                       }
                   });
}

void ShardLink::fetch_balance(const plat::Object& owner, std::string_view user_id, BalanceDone on_done) {
    if (!http_) {
        on_done(false, 0, std::string(TEXT_NOT_STARTED));
        return;
    }
    http_->request(owner, {plat::HttpRequest::Method::Get, base_ + "/balance?user_id=" + plat::percent_encode(user_id), {}, {}},
                   [done = std::move(on_done), base = base_](const plat::HttpResponse& r) {
                       const Answer a = read_answer(r, base);
                       switch (a.kind) {
                       case Answer::NotStarted: return done(false, 0, std::string(TEXT_NOT_STARTED));
                       case Answer::NoAnswer: return done(false, 0, std::string(TEXT_NO_ANSWER));
                       case Answer::Invalid:
                       case Answer::Refused: return done(false, 0, std::string(TEXT_BALANCE_BAD));
                       case Answer::Ok: return done(true, a.balance, {});
                       }
                   });
}

// With the mark at 100, a balance of 150 pays 50 and moves the mark to 150. A later 120 pays
// nothing and lowers the mark, so 130 after that pays 10. An id already linked is not replaced.
std::int64_t ShardLink::apply_server_balance(SaveData& profile, std::string_view user_id, std::int64_t server_balance) {
    const std::int64_t delta = server_balance - profile.last_synced_shards;
    if (!user_id.empty() && profile.linked_oskrel_id.empty()) profile.linked_oskrel_id = std::string(user_id);
    if (delta > 0) profile.add_shards(delta);
    profile.last_synced_shards = server_balance;
    profile.save_game();
    return delta > 0 ? delta : 0;
}

}  // namespace mirk
