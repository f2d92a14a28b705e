#pragma once
// Members of JSON that came from outside (a service's answer, a client's request): a
// member is taken only when it has the expected type and range, never converted.
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace plat {

/// Member `key` of `o` as a whole number within lo..hi; nullopt when it is missing, not an
/// integer (a fraction or a numeric string included) or out of range.
inline std::optional<std::int64_t> whole_member(const nlohmann::json& o, const char* key, std::int64_t lo,
                                                std::int64_t hi) {
    const auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(hi)) return std::nullopt;
    const std::int64_t v = it->get<std::int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace plat
