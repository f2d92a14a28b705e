#pragma once
// GhostData: ghost records (seed, multipliers, distance and inputs of a run)
// and their text form, the run code "MKH1-" + Base64 of the compact sorted
// JSON. Records are JSON objects because the profile stores one as-is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mirk {

/// One recorded input: the run's scroll (whole pixels) and "jump" or "slide".
struct GhostEvent {
    std::int64_t scroll = 0;
    std::string action;
    bool operator==(const GhostEvent&) const = default;
};

class GhostData {
public:
    static constexpr std::string_view CODE_PREFIX = "MKH1-";
    /// Longest text decode_run_code looks at; a real code is a few kilobytes.
    static constexpr std::size_t MAX_CODE_CHARS = 1 << 21;

    /// The record: "seed", "jump_mult", "speed_mult", "distance_m" and a copy of "events".
    static nlohmann::json make_record(std::int64_t seed, double jump_mult, double speed_mult,
                                      std::int64_t distance_m, const std::vector<GhostEvent>& events);
    /// The run code, or an empty text for an empty record.
    static std::string encode_run_code(const nlohmann::json& record);
    /// The record a run code holds, or an empty object when the text is not a valid run code.
    static nlohmann::json decode_run_code(std::string_view text);

    /// The well-formed [scroll, action] pairs of a record's "events", in order.
    static std::vector<GhostEvent> events_of(const nlohmann::json& record);
    /// A record's number under `key`, or `fallback` when missing or not a number.
    static double number_or(const nlohmann::json& record, const char* key, double fallback);

    /// Standard Base64 (RFC 4648, "=" padding, no line breaks).
    static std::string base64_encode(std::string_view bytes);
    /// Strict decoding; false for any text that is not canonical Base64.
    static bool base64_decode(std::string_view text, std::string& out);
};

}  // namespace mirk
