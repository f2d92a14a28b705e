/*
 * Checks and produces the short texts the hall service works with: names, tokens, link codes and
 * dates. clean_name runs utf8_code_points over the whole input first, because next_cp decodes
 * without checking anything. The random_* functions differ only in alphabet and length;
 * random_from does the drawing, with bytes from fill_random. Nothing here keeps state between
 * calls.
 */
#include "server/hall/text.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

#include "platform/os/clock.hpp"

namespace hall {

std::optional<std::size_t> utf8_code_points(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        char32_t cp;
        // C0 and C1 could only begin overlong forms and F5 upwards would pass U+10FFFF, so they
        // are refused as lead bytes, like a stray continuation byte.
        if (c < 0x80) { ++i; continue; }
        else if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return std::nullopt;
        // Tested before the loop, which would otherwise read past the end when a sequence is cut
        // short.
        if (s.size() - i < len) return std::nullopt;
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // E0 80 AF decodes to 0x2F, which needs no three bytes, and ED A0 80 to the surrogate
        // 0xD800; both are refused here.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        i += len;
    }
    return n;
}

namespace {
// Decodes one code point of text already known to be well-formed.
char32_t next_cp(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

bool is_blank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B); }

bool is_control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);  // bidirectional overrides
}

void fill_random(unsigned char* out, std::size_t n) {
    while (n > 0) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on until the buffer is full.
        const ssize_t got = ::getrandom(out, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("the system's random source failed");
        }
        out += got;
        n -= std::size_t(got);
    }
}

// With the 31 link code symbols the limit is 248, and bytes 248 to 255 are dropped; 16 and 32
// divide 256, so nothing is dropped for them.
std::string random_from(std::string_view alphabet, std::size_t chars) {
    // Rejection sampling keeps every symbol equally likely.
    const unsigned limit = 256 - 256 % unsigned(alphabet.size());
    std::string out;
    while (out.size() < chars) {
        std::array<unsigned char, 64> buf;
        fill_random(buf.data(), buf.size());
        for (unsigned char b : buf)
            if (b < limit && out.size() < chars) out.push_back(alphabet[b % alphabet.size()]);
    }
    return out;
}
}  // namespace

std::optional<std::string> clean_name(std::string_view raw) {
    // The cap of 768 bytes bounds the work while leaving room for blanks that trimming removes.
    if (raw.size() > 4 * NAME_MAX_BYTES || !utf8_code_points(raw)) return std::nullopt;
    // Trim blanks at both ends, refuse control characters anywhere.
    std::size_t first = raw.size(), last = 0, i = 0;
    while (i < raw.size()) {
        const std::size_t at = i;
        const char32_t cp = next_cp(raw, i);
        // Comes before the blank test, so a tab at either end refuses the name instead of being
        // trimmed.
        if (is_control(cp)) return std::nullopt;
        if (!is_blank(cp)) {
            // For two spaces, "Al" and a space, first ends at 2 and last at 4, one past the final
            // letter.
            first = std::min(first, at);
            last = i;
        }
    }
    // Empty or all-blank input leaves first at raw.size() and last at 0.
    if (first >= last) return std::nullopt;
    std::string name(raw.substr(first, last - first));
    const auto n = utf8_code_points(name);
    if (!n || *n > NAME_MAX_CODE_POINTS || name.size() > NAME_MAX_BYTES) return std::nullopt;
    return name;
}

bool is_token(std::string_view s, std::size_t min, std::size_t max) {
    if (s.size() < min || s.size() > max) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::string random_hex(std::size_t bytes) { return random_from("0123456789abcdef", bytes * 2); }
std::string random_base32(std::size_t chars) { return random_from("0123456789abcdefghjkmnpqrstvwxyz", chars); }
std::string random_link_code() { return random_from(LINK_CODE_ALPHABET, 6); }

bool is_link_code(std::string_view s) {
    return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) { return LINK_CODE_ALPHABET.find(c) != std::string_view::npos; });
}

bool same_secret(std::string_view a, std::string_view b) {
    // A length difference is recorded here and the loop still runs over the longer text, without
    // stopping at the first mismatch.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= x ^ y;
    }
    return diff == 0;
}

bool is_date(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    // Digits are checked first so that std::stoi below cannot throw.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    const int y = std::stoi(std::string(s.substr(0, 4))), m = std::stoi(std::string(s.substr(5, 2))),
              d = std::stoi(std::string(s.substr(8, 2)));
    if (y < 2000 || m < 1 || m > 12 || d < 1) return false;
    int cy = 0, cm = 0, cd = 0;
    // A day the month lacks, such as 2026-02-30, cannot come back unchanged from a day count, so
    // the round trip exposes it.
    plat::Clock::civil_from_days(plat::Clock::days_from_civil(y, m, d), cy, cm, cd);
    return cy == y && cm == m && cd == d;
}

}  // namespace hall
