/*
 * Turns text into a double-quoted JavaScript string literal, quotes included. Bytes are escaped
 * one by one, then the result is searched for two separators that take three bytes each in UTF-8.
 */
#include "platform/os/web_host.hpp"

#include <cstdio>

namespace plat {

std::string js_string_literal(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    // Unsigned, so that UTF-8 bytes from 0x80 up are copied through; as negative values they would
    // pass the c < 0x20 test.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<': out += "\\u003c"; break;  // never closes a surrounding <script>
        case '>': out += "\\u003e"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.push_back(char(c));
            }
        }
    }
    // U+2028 and U+2029 end lines in older JavaScript parsers.
    for (std::size_t i = 0; (i = out.find("\xE2\x80\xA8", i)) != std::string::npos;) out.replace(i, 3, "\\u2028");
    // The search resumes at the replacement, which is plain ASCII and cannot match again.
    for (std::size_t i = 0; (i = out.find("\xE2\x80\xA9", i)) != std::string::npos;) out.replace(i, 3, "\\u2029");
    out.push_back('"');
    return out;
}

}  // namespace plat
