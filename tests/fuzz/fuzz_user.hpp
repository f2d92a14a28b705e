#pragma once
// A fuzz input as one file of a fresh user folder: the folder's files, a manual
// clock at a given moment, and the profile loaded from that folder.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "scripts/save_data.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace mirk::fuzz {

struct FuzzUser {
    FuzzUser(std::string_view file, const std::uint8_t* data, std::size_t size, std::int64_t unix)
        : dir(holding(file, data, size)), files(dir, {fs::path(MK_SOURCE_DIR)}), clock(unix), save(files, clock) {
        save.load_game();
    }

    fs::path dir;
    plat::Files files;
    plat::ManualClock clock;
    SaveData save;

private:
    static fs::path holding(std::string_view file, const std::uint8_t* data, std::size_t size) {
        fs::path user = fresh_dir("user");
        write_bytes(user / file, {reinterpret_cast<const char*>(data), size});
        return user;
    }
};

}  // namespace mirk::fuzz
