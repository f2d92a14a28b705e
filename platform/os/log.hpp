#pragma once
// One-line diagnostics on standard error, each prefixed with the program name,
// written in one call so lines from different places never interleave.
#include <string_view>

namespace plat {

/// Writes "mirkhaven: <line>\n" to standard error.
void error_line(std::string_view line);

}  // namespace plat
