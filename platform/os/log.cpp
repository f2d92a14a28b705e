/*
 * Builds the line in memory, hands it to fwrite whole and flushes stderr straight away.
 */
#include "platform/os/log.hpp"

#include <cstdio>
#include <string>

namespace plat {

void error_line(std::string_view line) {
    std::string out = "mirkhaven: ";
    out.append(line);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

}  // namespace plat
