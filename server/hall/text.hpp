#pragma once
// Small text rules of the hall service: what a name, an id or a token may be,
// random tokens, and comparisons that take the same time for every text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hall {

/// Code points of `s` when it is well-formed UTF-8 (no overlong forms, no surrogates,
/// nothing past U+10FFFF); nullopt otherwise.
std::optional<std::size_t> utf8_code_points(std::string_view s);

inline constexpr std::size_t NAME_MAX_CODE_POINTS = 48;
inline constexpr std::size_t NAME_MAX_BYTES = 192;
/// A display name as the boards show it: well-formed UTF-8, trimmed of blanks, 1 to 48 code
/// points, without control characters or line and paragraph separators. Nullopt otherwise.
std::optional<std::string> clean_name(std::string_view raw);

/// Letters, digits, "_" and "-" only, `min` to `max` of them.
bool is_token(std::string_view s, std::size_t min, std::size_t max);

/// `bytes` random bytes from the system's generator, as lower-case hex or Crockford-style
/// base32 (no I, L, O, U).
std::string random_hex(std::size_t bytes);
std::string random_base32(std::size_t chars);
/// Six symbols from an alphabet without look-alikes (no 0/O, 1/I/L): a companion link code.
std::string random_link_code();
inline constexpr std::string_view LINK_CODE_ALPHABET = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
bool is_link_code(std::string_view s);

/// Equal texts, compared in a time that depends only on their lengths.
bool same_secret(std::string_view a, std::string_view b);

/// "2026-01-05": a real calendar date.
bool is_date(std::string_view s);

}  // namespace hall
