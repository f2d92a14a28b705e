#pragma once
// Small text helpers of the social modules: trimming and ASCII upper case.
#include <string>
#include <string_view>

namespace mirk {

/// `s` without white space (space, tab, line breaks, vertical tab, form feed) at either end.
inline std::string_view trim_space(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

/// ASCII letters in upper case; every other byte unchanged.
inline std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

}  // namespace mirk
