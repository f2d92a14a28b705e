#pragma once
// A fresh folder under the system temp folder, removed with everything in it
// when the test ends.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace mk_test {

class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mk-test-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    /// Writes a file directly (bypassing the code under test).
    void put(const std::string& name, const std::string& content) const {
        std::ofstream(path_ / name, std::ios::binary) << content;
    }
    /// The file's content, or "<missing>".
    std::string get(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        if (!in) return "<missing>";
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool has(const std::string& name) const {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(path_ / name, ec));
    }

private:
    std::filesystem::path path_;
};

}  // namespace mk_test
