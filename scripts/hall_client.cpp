/*
 * Talks to the online hall over HTTP: it posts finished runs and fetches boards and ghosts. A run
 * that cannot be delivered is parked in a bounded list, mirrored to a file, and a successful post
 * sends the waiting ones one after another. An install id, kept in its own file, goes out with a
 * run, and the player number the hall answers with is stored beside it. Answers are taken whole or
 * not at all: one bad row or ghost rejects the entire list.
 */
#include "scripts/hall_client.hpp"

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/gfx/font.hpp"
#include "platform/os/files.hpp"
#include "platform/os/http.hpp"
#include "platform/os/json_fields.hpp"
#include "platform/os/json_store.hpp"
#include "platform/os/log.hpp"
#include "platform/ui/line_edit.hpp"
#include "scripts/game.hpp"
#include "scripts/ghost.hpp"
#include "scripts/run_replay.hpp"
#include "scripts/save_data.hpp"
#include "scripts/shard_link.hpp"

namespace mirk {

namespace {

using Json = nlohmann::json;
using Outcome = plat::HttpResponse::Outcome;
using plat::whole_member;

// Upper bound for ranks, board values, distances and shards read from the hall.
constexpr std::int64_t MAX_VALUE = 1'000'000'000;
constexpr std::size_t MAX_ROWS = 100;

/// A name as a board may show it: one line of valid UTF-8, trimmed, at most MAX_NAME_CHARS.
std::optional<std::string> shown_name(const Json& o) {
    const auto it = o.find("name");
    if (it == o.end() || !it->is_string()) return std::nullopt;
    std::string s = plat::sanitize_line(it->get<std::string>());
    // For a text of spaces alone the search gives npos, and the erase then clears the whole
    // string, which the empty test below catches.
    s.erase(0, s.find_first_not_of(' '));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (s.empty()) return std::nullopt;
    if (plat::utf8_length(s) > HallClient::MAX_NAME_CHARS) {
        std::size_t i = 0, n = 0;
        // Counts code points, not bytes: a step takes a lead byte and the continuation bytes after
        // it, so the cut cannot split a character.
        while (i < s.size() && n < HallClient::MAX_NAME_CHARS) {
            ++i;
            while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
            ++n;
        }
        s.resize(i);
    }
    return s;
}

std::optional<HallRow> read_row(const Json& r) {
    if (!r.is_object()) return std::nullopt;
    const auto rank = whole_member(r, "rank", 1, MAX_VALUE), player = whole_member(r, "player", 1, INT64_MAX),
               value = whole_member(r, "value", 0, MAX_VALUE);
    if (!rank || !player || !value) return std::nullopt;
    HallRow row{*rank, *player, *value, {}};
    // A missing name is allowed here, since the player's own row may lack one; read_board refuses
    // it for listed rows. A name that is present but blank voids the row.
    if (r.contains("name")) {
        const auto name = shown_name(r);
        if (!name) return std::nullopt;
        row.name = *name;
    }
    return row;
}

/// The object of an answer whose "ok" is true, or nothing.
std::optional<Json> ok_object(const std::string& body) {
    Json j = Json::parse(body, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const auto ok = j.find("ok");
    // The type test must come before get<bool>(), which throws on another type; "ok": 1 therefore
    // counts as a failure.
    if (ok == j.end() || !ok->is_boolean() || !ok->get<bool>()) return std::nullopt;
    return j;
}

std::string random_install_id() {
    std::random_device rd;
    std::string id;
    char hex[9];
    // Six draws of eight zero-padded hex digits make 48 characters, the length install_id_shape()
    // demands. Change both together, or stored ids will be discarded at the next load.
    for (int i = 0; i < 6; ++i) {
        std::snprintf(hex, sizeof hex, "%08x", unsigned(rd()));
        id += hex;
    }
    return id;
}

bool install_id_shape(const std::string& s) {
    return s.size() == 48 && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string query_value(std::string_view v) { return plat::percent_encode(v); }

/// The display name as the hall takes it: one line, without the invisible characters that
/// reorder or join text (the hall refuses names holding them), trimmed, at most
/// MAX_NAME_CHARS code points; a name with nothing left is "Runner".
std::string name_for_hall(std::string_view name) {
    const std::string line = plat::sanitize_line(name);
    std::string kept;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t at = i;
        const char32_t cp = plat::utf8_next(line, i);
        const bool invisible = cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF || (cp >= 0x202A && cp <= 0x202E) ||
                               (cp >= 0x2066 && cp <= 0x2069) || (cp >= 0x80 && cp <= 0x9F);
        if (!invisible) kept.append(line, at, i - at);
    }
    // Trimming and cutting come last, because dropping an invisible character can expose a space
    // at the edge. Wrapping the text as JSON lets names sent out share the rules for names read
    // in.
    return shown_name(Json{{"name", kept}}).value_or("Runner");
}

}  // namespace

std::string HallClient::configured_address(const SaveData& save) {
    std::string a = plat::service_base("", ADDRESS_ENV);
    if (a.empty() && !save.hall_address.empty()) {
        // An address from the environment setting wins; the saved one is consulted when that is
        // empty. An unacceptable saved address is logged and leaves the result empty, which means
        // offline.
        if (plat::is_acceptable_service_url(save.hall_address)) {
            a = save.hall_address;
        } else {
            plat::error_line("the hall address " + plat::sanitize_line(save.hall_address) +
                             " is not an https address (or http to this machine); the game stays offline");
        }
    }
    while (!a.empty() && a.back() == '/') a.pop_back();
    return a;
}

std::string HallClient::shard_base(const SaveData& save) {
    const char* own = std::getenv(ShardLink::BASE_ENV);
    const std::string hall = configured_address(save);
    // The shard service's own variable, if set and not empty, outranks the hall. With no hall
    // address either, ShardLink decides.
    if ((own && *own) || hall.empty()) return ShardLink::configured_base();
    return hall + "/api/shards";
}

HallClient::HallClient(plat::Http* http, std::string address, plat::Files& files, const plat::Clock& clock)
    : http_(http), address_(std::move(address)), files_(files), clock_(clock) {
    while (!address_.empty() && address_.back() == '/') address_.pop_back();
    // Must follow the slash trimming and the member setup, as loading uses files_ and clock_.
    // Offline, neither the identity nor the waiting runs are read.
    if (online()) load_identity();
}

void HallClient::load_identity() {
    const plat::JsonLoad id = plat::JsonStore(files_, clock_, std::string(IDENTITY_FILE)).load();
    if (id.found()) {
        // A stored id of the wrong shape is ignored, so the code below makes a new one.
        if (const auto it = id.doc.find("install"); it != id.doc.end() && it->is_string() && install_id_shape(*it))
            install_ = it->get<std::string>();
        if (const auto p = whole_member(id.doc, "player", 1, INT64_MAX)) player_ = *p;
    }
    if (install_.empty()) {
        install_ = random_install_id();
        // The player number was given to the old install id, so it must not be paired with a new
        // one.
        player_.reset();
        save_identity();
    }
    const plat::JsonLoad pending = plat::JsonStore(files_, clock_, std::string(PENDING_FILE), plat::JsonType::Array).load();
    if (pending.found())
        for (const Json& p : pending.doc)
            if (p.is_object() && pending_.size() < MAX_PENDING) pending_.push_back(p);
}

void HallClient::save_identity() const {
    Json doc = {{"install", install_}};
    if (player_) doc["player"] = *player_;
    plat::JsonStore(files_, clock_, std::string(IDENTITY_FILE)).save(doc);
}

void HallClient::save_pending() const {
    plat::JsonStore(files_, clock_, std::string(PENDING_FILE), plat::JsonType::Array).save(Json(pending_));
}

HallRun HallClient::run_of(const CairnelGame& game) {
    HallRun r;
    r.replay = game.recorder.bytes();
    r.run_code = run_code_of(game);
    // Without stats the run keeps HallRun's default distance, shards and end, but still carries
    // its replay and code.
    if (const auto& s = game.last_stats()) {
        r.distance_m = s->score_m;
        r.shards = s->shards;
        r.end = s->hunt_won ? "hunt_won" : "caught";
    }
    return r;
}

void HallClient::submit(const HallRun& run, const std::string& name, Done done) {
    // The body is complete at this point, name already cleaned, so a parked run can be resent
    // later exactly as it stands.
    const Json body = {{"install", install_},
                       {"name", hall_name(name)},
                       {"run_code", run.run_code},
                       {"replay", GhostData::base64_encode(run.replay)},
                       {"claim", {{"distance_m", run.distance_m}, {"shards", run.shards}, {"end", run.end}}}};
    send(body, std::move(done));
}

void HallClient::flush_pending() {
    if (!online() || pending_.empty() || flushing_) return;
    Json next = pending_.front();
    // Taken off the list before sending, since send() appends the body again if the hall cannot be
    // reached; leaving it here would store it twice. A run that fails thus moves to the back of
    // the queue.
    pending_.erase(pending_.begin());
    save_pending();
    flushing_ = true;
    // Clearing the flag here is what lets the chain go on: on success send() calls this first and
    // flush_pending() after it. On failure nothing restarts the queue, so an unreachable hall
    // causes no endless retries.
    send(next, [this](bool, const std::string&) { flushing_ = false; });
}

void HallClient::send(const Json& body, Done done) {
    if (!done) done = [](bool, const std::string&) {};
    if (!online()) {
        if (pending_.size() >= MAX_PENDING) pending_.erase(pending_.begin());
        pending_.push_back(body);
        save_pending();
        done(false, std::string(TEXT_SILENT));
        return;
    }
    plat::HttpRequest req{plat::HttpRequest::Method::Post, address_ + "/api/hall/runs",
                          {{"Content-Type", "application/json"}}, body.dump(-1, ' ', false, Json::error_handler_t::replace)};
    // The body is captured by value because the answer arrives after send() has returned and may
    // have to park the run.
    http_->request(*this, std::move(req), [this, body, done = std::move(done)](const plat::HttpResponse& r) {
        auto wait = [&](std::string_view text) {
            // Kept for the next contact; the oldest waiting run makes room.
            if (pending_.size() >= MAX_PENDING) pending_.erase(pending_.begin());
            pending_.push_back(body);
            save_pending();
            done(false, std::string(text));
        };
        if (r.outcome != Outcome::Answered) return wait(TEXT_SILENT);
        const Json j = Json::parse(r.body, nullptr, false);
        if (!j.is_object()) return wait(TEXT_GARBLED);
        if (j.value("ok", false) != true) {
            // 429 and 5xx are temporary, so the run waits. Other refusals are final: the run is
            // dropped, the reason goes to the log cut to 200 bytes, and the player sees a fixed
            // sentence.
            if (r.status == 429 || r.status >= 500) return wait(TEXT_SILENT);  // the hall is busy: later
            std::string why = j.contains("error") && j["error"].is_string() ? plat::sanitize_line(j["error"].get<std::string>()) : "";
            if (why.size() > 200) why.resize(200);
            plat::error_line("hall: the run was refused: " + why);
            return done(false, "The hall turned the run away.");
        }
        // The file is written just when the number differs from the one held, not after every run.
        if (const auto p = whole_member(j, "player", 1, INT64_MAX); p && p != player_) {
            player_ = *p;
            save_identity();
        }
        // Must come before flush_pending(): when this run was itself a queued one, done() clears
        // flushing_, and with the flag still set the next waiting run would not be sent.
        done(true, {});
        flush_pending();
    });
}

std::string HallClient::hall_name(std::string_view display_name) { return name_for_hall(display_name); }

std::optional<HallBoard> HallClient::read_board(const std::string& body) {
    const auto j = ok_object(body);
    if (!j) return std::nullopt;
    const auto rows = j->find("rows");
    if (rows == j->end() || !rows->is_array() || rows->size() > MAX_ROWS) return std::nullopt;
    HallBoard b;
    // Starting values that let any first row through. Ties are accepted: ranks 1, 1, 3 with values
    // 900, 900, 850 pass, while ranks 1, 3, 2 reject the board.
    std::int64_t last_rank = 0, last_value = INT64_MAX;
    for (const Json& r : *rows) {
        auto row = read_row(r);
        // Best first: ranks never fall back, values never rise.
        if (!row || row->name.empty() || row->rank < last_rank || row->value > last_value) return std::nullopt;
        last_rank = row->rank;
        last_value = row->value;
        b.rows.push_back(std::move(*row));
    }
    // An absent or null "you" leaves the field unset, but a malformed one rejects the board.
    if (const auto you = j->find("you"); you != j->end() && !you->is_null()) {
        auto row = read_row(*you);
        if (!row) return std::nullopt;
        b.you = std::move(*row);
    }
    return b;
}

std::optional<std::vector<HallGhost>> HallClient::read_ghosts(const std::string& body) {
    const auto j = ok_object(body);
    if (!j) return std::nullopt;
    const auto list = j->find("ghosts");
    if (list == j->end() || !list->is_array() || list->size() > MAX_ROWS) return std::nullopt;
    std::vector<HallGhost> out;
    for (const Json& g : *list) {
        if (!g.is_object()) return std::nullopt;
        const auto rank = whole_member(g, "rank", 1, MAX_VALUE), d = whole_member(g, "distance_m", 0, MAX_VALUE),
                   s = whole_member(g, "shards", 0, MAX_VALUE);
        const auto name = shown_name(g);
        const auto code = g.find("run_code");
        if (!rank || !d || !s || !name || code == g.end() || !code->is_string()) return std::nullopt;
        // A ghost is raced from its code: one that does not decode is no ghost.
        if (GhostData::decode_run_code(code->get<std::string>()).empty()) return std::nullopt;
        out.push_back({*rank, *d, *s, *name, code->get<std::string>()});
    }
    return out;
}

void HallClient::fetch_board(const plat::Object& owner, const std::string& board, const std::string& day, BoardDone done) {
    // Offline, the callback runs before this function returns, so a caller must have its state
    // ready before the call.
    if (!online()) return done(false, {}, std::string(TEXT_SILENT));
    std::string url = address_ + "/api/hall/boards/" + query_value(board) + "?day=" + query_value(day) +
                      "&limit=" + std::to_string(BOARD_ROWS);
    if (player_) url += "&player=" + std::to_string(*player_);
    // The request is tied to the caller's object, and the handler captures just the callback, so
    // it touches no member of this client.
    http_->request(owner, {plat::HttpRequest::Method::Get, url, {}, {}},
                   [done = std::move(done)](const plat::HttpResponse& r) {
                       if (r.outcome != Outcome::Answered) return done(false, {}, std::string(TEXT_SILENT));
                       const auto b = read_board(r.body);
                       if (!b) return done(false, {}, std::string(TEXT_GARBLED));
                       done(true, *b, {});
                   });
}

void HallClient::fetch_ghosts(const plat::Object& owner, const std::string& board, const std::string& day, int count,
                              GhostsDone done) {
    if (!online()) return done(false, {}, std::string(TEXT_SILENT));
    // The count is held to 1 to 5: asking for 0 requests one ghost, asking for 12 requests five.
    const std::string url = address_ + "/api/hall/ghosts?board=" + query_value(board) + "&day=" + query_value(day) +
                            "&limit=" + std::to_string(std::clamp(count, 1, 5));
    http_->request(owner, {plat::HttpRequest::Method::Get, url, {}, {}},
                   [done = std::move(done)](const plat::HttpResponse& r) {
                       if (r.outcome != Outcome::Answered) return done(false, {}, std::string(TEXT_SILENT));
                       const auto g = read_ghosts(r.body);
                       if (!g) return done(false, {}, std::string(TEXT_GARBLED));
                       done(true, *g, {});
                   });
}

}  // namespace mirk
