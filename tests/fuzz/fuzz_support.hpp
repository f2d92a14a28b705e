#pragma once
// What the fuzz targets share: a scratch folder on a memory file system (so
// the saves' fsyncs cost nothing), and a failure that says what broke before
// it stops the fuzzer.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace mirk::fuzz {

namespace fs = std::filesystem;

/// A folder of this process's own, emptied on every call.
inline fs::path fresh_dir(const std::string& what) {
    static const fs::path root = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("mk-fuzz-" + std::to_string(::getpid()));
    }();
    fs::path dir = root / what;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

inline void write_bytes(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

/// Stops the fuzzer with one line naming the broken rule.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

inline void expect_sound(const std::vector<std::string>& problems, const char* where) {
    if (!problems.empty()) fail(std::string(where) + ": " + problems.front());
}

}  // namespace mirk::fuzz
