#pragma once
// A profile on a scratch user folder, a manual clock and a chosen package folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"

namespace mirk::test {

namespace fs = std::filesystem;

/// Sets TZ for the life of the object, then puts the old value back.
class ScopedTz {
public:
    explicit ScopedTz(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTz() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTz(const ScopedTz&) = delete;
    ScopedTz& operator=(const ScopedTz&) = delete;

private:
    std::optional<std::string> old_;
};

inline fs::path scratch_dir(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    fs::path dir = fs::path(MK_TEST_BINARY_DIR) / "test-data" / "save_data" / name / what;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline void write_text(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// A fresh profile in UTC at 2026-01-01 12:00, packaged files from the source tree
/// unless a test writes its own package folder first (`use_own_package`).
class ProfileTest : public ::testing::Test {
protected:
    ProfileTest() : tz_("UTC"), user_(scratch_dir("user")) { clock.set_local(2026, 1, 1, 12); }

    /// Packaged files from a scratch folder (data/events.json etc. written by the test).
    fs::path use_own_package() {
        package_ = scratch_dir("package");
        reopen();
        return package_;
    }
    plat::Files& files() {
        if (!files_) files_ = std::make_unique<plat::Files>(user_, std::vector<fs::path>{package_});
        return *files_;
    }
    /// The profile as loaded from the user folder (created and loaded on first use).
    SaveData& save() {
        if (!save_) {
            save_ = std::make_unique<SaveData>(files(), clock);
            save_->seed_random(12345);
            save_->load_game();
        }
        return *save_;
    }
    /// Forgets the object in memory; the next save() loads the file again.
    void reopen() {
        save_.reset();
        files_.reset();
    }
    /// A second profile loaded from the same file, for comparing what was saved.
    std::unique_ptr<SaveData> reload() {
        auto other = std::make_unique<SaveData>(files(), clock);
        other->load_game();
        return other;
    }
    fs::path user_file(const std::string& name = std::string(SAVE_FILE)) const { return user_ / name; }
    nlohmann::json saved_file() const { return nlohmann::json::parse(read_text(user_file()), nullptr, false); }

    /// The file on disk holds exactly the profile in memory.
    void expect_saved() {
        auto other = reload();
        EXPECT_EQ(other->to_save_json().dump(), save().to_save_json().dump());
    }

    ScopedTz tz_;
    plat::ManualClock clock;
    fs::path user_;
    fs::path package_ = fs::path(MK_SOURCE_DIR);
    std::unique_ptr<plat::Files> files_;
    std::unique_ptr<SaveData> save_;
};

}  // namespace mirk::test
