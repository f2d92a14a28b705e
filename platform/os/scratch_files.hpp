#pragma once
// ScratchFiles: for its lifetime, a Files object's user folder is a fresh
// folder under the system's temporary folder, optionally holding copies of the
// files of the real one. When it ends, the scratch folder is removed with
// everything in it and the Files object points back at the real folder. The
// unattended modes and the scripted run play on one, so every save of theirs
// (profile, warband, gifts, bindings) lands there and the player's own progress
// and settings never change.
#include <filesystem>
#include <string_view>

namespace plat {

class Files;

class ScratchFiles {
public:
    /// `label` names the folder ("mirkhaven-<label>-XXXXXX"); with `copy`, every regular file
    /// at the top of the real user folder is copied in first.
    ScratchFiles(Files& files, std::string_view label, bool copy);
    ~ScratchFiles();
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

private:
    Files& files_;
    std::filesystem::path real_, dir_;
};

}  // namespace plat
