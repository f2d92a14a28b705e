#pragma once
// Small helpers shared by the SaveData domain files (not part of its interface).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/save_data.hpp"

namespace mirk::detail {

/// printf-style formatting into a std::string.
std::string strf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Days since 1970-01-01 of a strict "YYYY-MM-DD" DateKey; nullopt for anything else.
std::optional<std::int64_t> date_key_days(std::string_view key);
/// The DateKey of a day count since 1970-01-01.
std::string date_key_of_days(std::int64_t days);

/// a + b for non-negative amounts, never beyond WHOLE_MAX.
std::int64_t add_capped(std::int64_t a, std::int64_t b);

inline bool contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

/// The record with this id in a table, or null.
template <class Table>
auto find_id(const Table& table, std::string_view id) -> decltype(&table[0]) {
    for (const auto& row : table)
        if (row.id == id) return &row;
    return nullptr;
}

/// A JSON number as a whole number within 0..WHOLE_MAX, a fraction cut toward zero;
/// nullopt for anything that is not a number.
template <class Json>
std::optional<std::int64_t> number_whole(const Json& v) {
    if (v.is_number_unsigned()) return std::int64_t(std::min<std::uint64_t>(v.template get<std::uint64_t>(), WHOLE_MAX));
    if (v.is_number_integer()) return std::clamp<std::int64_t>(v.template get<std::int64_t>(), 0, WHOLE_MAX);
    if (!v.is_number()) return std::nullopt;
    const double t = std::trunc(v.template get<double>());
    if (!(t > 0)) return 0;
    return t >= double(WHOLE_MAX) ? WHOLE_MAX : std::int64_t(t);
}

/// Compact JSON text; text that is not valid UTF-8 is written with replacement characters
/// instead of failing.
template <class Json>
std::string dump_text(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// One line on stderr, prefixed with the program's name.
void warn(const std::string& line);

}  // namespace mirk::detail
