/*
 * Turns a run's ghost record into a text code and back. Encoding is lenient: it fills gaps in the
 * record with defaults, dumps compact JSON and wraps that in Base64 behind a prefix. Decoding
 * takes the steps in reverse and is strict: size, prefix, Base64, UTF-8 and nesting are checked
 * before the JSON parser runs, the fields after it, and a failed check yields an empty object. A
 * decoded record has its five keys filled, so empty() alone tells callers that decoding failed.
 */
#include "scripts/ghost.hpp"

#include <array>
#include <cmath>

namespace mirk {

using nlohmann::json;

namespace {

constexpr char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Nesting of a valid code is 3 (object, event list, event); anything far deeper is hostile.
constexpr int MAX_JSON_DEPTH = 8;
// Whole numbers outside this range cannot be a seed, a distance or a scroll.
constexpr double WHOLE_LIMIT = 9.0e18;

// Inverse of B64, built at compile time: a character's six-bit value, or -1 for a byte outside the
// alphabet, '=' included. With 256 entries, an unsigned char index cannot run past the end.
constexpr std::array<int, 256> b64_table() {
    std::array<int, 256> t{};
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(B64[i])] = i;
    return t;
}
constexpr auto B64_VALUE = b64_table();

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        std::uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
        else return false;
        // The last continuation byte sits at i + extra, so that index must exist. A three-byte
        // lead at index 5 of a 7-byte text needs index 7 and is refused.
        if (i + std::size_t(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr std::uint32_t MIN_CP[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values past the Unicode range. C0 80, for
        // instance, gathers to 0, below the 0x80 a two-byte form must reach.
        if (cp < MIN_CP[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

// Deepest nesting of arrays and objects, strings skipped; stops early past the limit.
int json_depth(std::string_view s) {
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : s) {
        // Brackets inside a string do not nest and an escaped quote does not end it, so both
        // states are settled before brackets count: {"e":[[5,"[["]]} has depth 3.
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > MAX_JSON_DEPTH) return deepest;
        } else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

// A JSON number as a whole number (a fraction cut toward zero); false for anything else.
bool to_whole(const json& v, std::int64_t& out) {
    // is_number_integer() is also true for unsigned values. They are left to the next branch,
    // because one above INT64_MAX would turn negative here.
    if (v.is_number_integer() && !v.is_number_unsigned()) { out = v.get<std::int64_t>(); return true; }
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(INT64_MAX)) return false;
        out = std::int64_t(u);
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The limit lies below 2^63, so the cast stays in range; -2.7 becomes -2. On a false
        // return `out` keeps its old value.
        if (!std::isfinite(d) || std::fabs(d) >= WHOLE_LIMIT) return false;
        out = static_cast<std::int64_t>(std::trunc(d));
        return true;
    }
    return false;
}

std::int64_t whole_or(const json& record, const char* key, std::int64_t fallback) {
    std::int64_t v = fallback;
    if (record.is_object()) {
        auto it = record.find(key);
        if (it != record.end() && to_whole(*it, v)) return v;
    }
    return fallback;
}

// Hundredths, truncated toward zero; the epsilon keeps 1.16 at 116, not 115.
std::int64_t hundredths(double mult) {
    const double v = mult * 100.0 + 1e-9;
    if (!std::isfinite(v) || std::fabs(v) >= WHOLE_LIMIT) return 100;
    return static_cast<std::int64_t>(std::trunc(v));
}

bool parse_event(const json& entry, GhostEvent& out) {
    // Exactly a number and a string: [120.9, "jump"] gives scroll 120. The action is not compared
    // with a list of words, so other strings pass.
    if (!entry.is_array() || entry.size() != 2 || !entry[1].is_string()) return false;
    if (!to_whole(entry[0], out.scroll)) return false;
    out.action = entry[1].get<std::string>();
    return true;
}

std::vector<GhostEvent> parse_events(const json& list) {
    std::vector<GhostEvent> events;
    if (!list.is_array()) return events;
    events.reserve(list.size());
    for (const json& entry : list) {
        GhostEvent ev;
        // A malformed entry is dropped and the rest keep their order.
        if (parse_event(entry, ev)) events.push_back(std::move(ev));
    }
    return events;
}

json events_json(const std::vector<GhostEvent>& events) {
    json list = json::array();
    for (const GhostEvent& ev : events) list.push_back(json::array({ev.scroll, ev.action}));
    return list;
}

}  // namespace

json GhostData::make_record(std::int64_t seed, double jump_mult, double speed_mult, std::int64_t distance_m,
                            const std::vector<GhostEvent>& events) {
    json r = json::object();
    r["seed"] = seed;
    r["jump_mult"] = jump_mult;
    r["speed_mult"] = speed_mult;
    r["distance_m"] = distance_m;
    r["events"] = events_json(events);
    return r;
}

double GhostData::number_or(const json& record, const char* key, double fallback) {
    if (!record.is_object()) return fallback;
    auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return fallback;
    return it->get<double>();
}

std::vector<GhostEvent> GhostData::events_of(const json& record) {
    if (!record.is_object()) return {};
    auto it = record.find("events");
    return it == record.end() ? std::vector<GhostEvent>{} : parse_events(*it);
}

std::string GhostData::encode_run_code(const json& record) {
    if (!record.is_object() || record.empty()) return {};
    json code = json::object();  // std::map-backed: the dump lists the keys sorted
    // Missing or mistyped fields become 0, or 1.0 for a multiplier. Seed 7, distance 120, jump
    // 1.16, speed 1.0 and a jump at 40 give
    // {"d":120,"e":[[40,"jump"]],"jm":116,"seed":7,"sm":100,"v":1}.
    code["d"] = whole_or(record, "distance_m", 0);
    code["e"] = events_json(events_of(record));
    code["jm"] = hundredths(number_or(record, "jump_mult", 1.0));
    code["seed"] = whole_or(record, "seed", 0);
    code["sm"] = hundredths(number_or(record, "speed_mult", 1.0));
    code["v"] = 1;
    // With `replace`, bad UTF-8 in an action becomes U+FFFD; the default handler would throw.
    const std::string text = code.dump(-1, ' ', false, json::error_handler_t::replace);
    return std::string(CODE_PREFIX) + base64_encode(text);
}

json GhostData::decode_run_code(std::string_view text) {
    const json empty = json::object();
    if (text.size() > MAX_CODE_CHARS) return empty;
    text = trim(text);
    if (text.substr(0, CODE_PREFIX.size()) != CODE_PREFIX) return empty;
    std::string bytes;
    if (!base64_decode(text.substr(CODE_PREFIX.size()), bytes) || bytes.empty()) return empty;
    if (bytes.find('\0') != std::string::npos || !valid_utf8(bytes) || json_depth(bytes) > MAX_JSON_DEPTH)
        return empty;

    const json doc = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return empty;

    std::int64_t version = 0;
    // A missing "v" leaves the version at 0, which the next test refuses.
    if (auto it = doc.find("v"); it != doc.end() && !to_whole(*it, version)) return empty;
    if (version != 1) return empty;
    // Must precede the lookups below: operator[] on a const json object is undefined behaviour for
    // a missing key.
    if (!doc.contains("seed") || !doc.contains("e")) return empty;

    std::int64_t seed = 0, distance = 0;
    if (!to_whole(doc["seed"], seed)) return empty;
    if (auto it = doc.find("d"); it != doc.end() && !to_whole(*it, distance)) return empty;
    double jm = 100.0, sm = 100.0;
    if (auto it = doc.find("jm"); it != doc.end()) {
        if (!it->is_number()) return empty;
        jm = it->get<double>();
    }
    if (auto it = doc.find("sm"); it != doc.end()) {
        if (!it->is_number()) return empty;
        sm = it->get<double>();
    }
    // Hundredths become multipliers again, 116 giving 1.16. An "e" that is not an array means no
    // events, not a refusal.
    return make_record(seed, jm / 100.0, sm / 100.0, distance, parse_events(doc["e"]));
}

std::string GhostData::base64_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because the size is unsigned: size - 2 would wrap for inputs shorter
    // than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16) |
                                (std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                                std::uint32_t(static_cast<unsigned char>(bytes[i + 2]));
        out += B64[(n >> 18) & 63];
        out += B64[(n >> 12) & 63];
        out += B64[(n >> 6) & 63];
        out += B64[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing low bytes count as zero bits. The single byte 0x4D becomes 0x4D0000, whose
        // first two six-bit values are 19 and 16: "TQ==".
        std::uint32_t n = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) n |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += B64[(n >> 18) & 63];
        out += B64[(n >> 12) & 63];
        out += rest == 2 ? B64[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool GhostData::base64_decode(std::string_view text, std::string& out) {
    out.clear();
    // An empty text passes and leaves `out` empty, hence the separate test for empty bytes in
    // decode_run_code.
    if (text.size() % 4 != 0) return false;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=') {
                // Padding only closes the last group, and only its last one or two places.
                if (!last || k < 2) return false;
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return false;
            v[k] = B64_VALUE[static_cast<unsigned char>(c)];
            if (v[k] < 0) return false;
        }
        const std::uint32_t n = (std::uint32_t(v[0]) << 18) | (std::uint32_t(v[1]) << 12) |
                                (std::uint32_t(v[2]) << 6) | std::uint32_t(v[3]);
        out += char((n >> 16) & 0xFF);
        // One byte fewer per '=': "TQ==" has pad 2 and yields just 0x4D.
        if (pad < 2) out += char((n >> 8) & 0xFF);
        if (pad < 1) out += char(n & 0xFF);
    }
    return true;
}

}  // namespace mirk
