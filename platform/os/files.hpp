#pragma once
// Files: the per-user data folder and the packaged files.
//
// User files are replaced atomically: write name.tmp, fsync it, keep the
// previous file as name.bak, rename name.tmp over name, fsync the folder. At
// every moment name is either the old or the new content, never a mixture.
// Reading a user file that may be damaged goes through JsonStore, which keeps
// a file it cannot parse aside as name.corrupt-<unix seconds>.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

/// A step of saving a user file, at which a test can make the system fail.
enum class FileStep { MakeDir, Open, Write, Fsync, Backup, Rename };
/// Test seam: asked before each step of a save with the path it acts on. 0 lets the step run;
/// an errno makes it fail as the system would (a failing Write first writes half the bytes:
/// a short write, then the error).
using FileFaultHook = std::function<int(FileStep, const std::filesystem::path&)>;

class Files {
public:
    /// `user_dir` is created on the first write; packaged files are looked up in
    /// `package_roots` in order.
    Files(std::filesystem::path user_dir, std::vector<std::filesystem::path> package_roots);

    /// $XDG_DATA_HOME/<app> (when absolute), else ~/.local/share/<app>.
    static std::filesystem::path default_user_dir(std::string_view app = "mirkhaven");
    /// The executable's folder, <exe>/../share/mirkhaven (an installed layout), then the
    /// source tree this build came from.
    static std::vector<std::filesystem::path> default_package_roots(const char* argv0);

    const std::filesystem::path& user_dir() const { return user_dir_; }
    /// Points the user folder elsewhere (ScratchFiles: the unattended modes, the scripted run).
    void set_user_dir(std::filesystem::path dir) { user_dir_ = std::move(dir); }
    std::filesystem::path user_path(std::string_view name) const { return user_dir_ / name; }

    /// The whole file; nullopt when it is missing, not a regular file or unreadable.
    std::optional<std::string> read_user(std::string_view name) const;
    /// Atomic replace (see above). False, with one line on stderr, when it failed;
    /// the old file is then untouched. `keep_previous` false replaces without keeping
    /// name.bak (pictures that are written once and never read back).
    bool write_user(std::string_view name, std::string_view content, bool keep_previous = true);
    bool user_exists(std::string_view name) const;
    bool remove_user(std::string_view name);
    bool rename_user(std::string_view from, std::string_view to);
    /// Renames only if `to` does not exist yet (never replaces a file); false otherwise.
    bool rename_user_noreplace(std::string_view from, std::string_view to);
    bool copy_user(std::string_view from, std::string_view to);
    /// Creates a folder (and its parents) inside the user folder.
    bool make_user_dir(std::string_view rel);
    /// Copies a file anywhere; false when it fails.
    static bool copy_file(const std::filesystem::path& from, const std::filesystem::path& to);

    /// Absolute path of a packaged file ("assets/fonts/pirata.ttf", "data/events.json").
    std::optional<std::filesystem::path> find_package(std::string_view rel) const;
    std::optional<std::string> read_package(std::string_view rel) const;
    const std::vector<std::filesystem::path>& package_roots() const { return roots_; }

    /// Called after every change this object makes to the user folder (the web host writes
    /// the folder into page storage after it).
    void set_on_change(std::function<void()> fn) { on_change_ = std::move(fn); }
    /// Tests only: faults to inject into saves (see FileFaultHook); an empty hook clears it.
    void set_fault_hook(FileFaultHook hook) { fault_ = std::move(hook); }
    /// Why the last failed save failed (the system's text), empty after a good one.
    const std::string& last_error() const { return last_error_; }
    /// The kept documents (written with keep_previous) whose latest save failed, each
    /// with the system's reason; a document leaves the list when a save of it succeeds.
    const std::map<std::string, std::string>& failing_saves() const { return failing_; }

private:
    /// `done`, after telling on_change when the operation changed the folder.
    bool changed(bool done) const {
        if (done && on_change_) on_change_();
        return done;
    }

    std::filesystem::path user_dir_;
    std::vector<std::filesystem::path> roots_;
    std::function<void()> on_change_;
    FileFaultHook fault_;
    std::string last_error_;
    std::map<std::string, std::string> failing_;
};

}  // namespace plat
