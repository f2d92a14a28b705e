/*
 * Saves, renames and copies files in the user folder and finds packaged files by trying a list of
 * roots in order. The low-level helpers report failure through errno, so a caller has to read it
 * before making another system call. Operations that alter the user folder pass their result
 * through changed(), which notifies the listener only on success. The fault hook is consulted at
 * the steps of a save and sets errno as a real failure would, so injected and real errors take the
 * same path.
 */
#include "platform/os/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/os/log.hpp"

namespace fs = std::filesystem;

namespace plat {

Files::Files(fs::path user_dir, std::vector<fs::path> package_roots)
    : user_dir_(std::move(user_dir)), roots_(std::move(package_roots)) {}

// With XDG_DATA_HOME=/data and app "a" the result is /data/a; otherwise HOME=/home/u gives
// /home/u/.local/share/a. With neither usable, the folder is placed under the current directory.
fs::path Files::default_user_dir(std::string_view app) {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / app;
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share" / app;
    return fs::current_path() / app;
}

// An executable at /opt/g/bin/game gives /opt/g/bin, then /opt/g/share/mirkhaven. argv0 is used
// only when the /proc link cannot be read; if it is null too, both entries are left out. The order
// matters because find_package() takes the first match.
std::vector<fs::path> Files::default_package_roots(const char* argv0) {
    std::vector<fs::path> roots;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    if (!exe.empty()) {
        roots.push_back(exe.parent_path());
        roots.push_back(exe.parent_path().parent_path() / "share/mirkhaven");
    }
#ifdef MK_SOURCE_DIR
    roots.emplace_back(MK_SOURCE_DIR);
#endif
    return roots;
}

namespace {

// The type is tested on the open descriptor, so the test and the reads concern the same file. An
// empty file gives an empty string, not nullopt.
std::optional<std::string> read_whole(const fs::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    // The size is only a hint for the allocation; the loop reads until end of file, so a file that
    // grows meanwhile is still read to its end.
    out.reserve(std::size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the call before any data arrived, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return out;
}

/// The fault a test injects into a step (0: none); errno is set to it.
int fault(const FileFaultHook& hook, FileStep step, const fs::path& p) {
    const int err = hook ? hook(step, p) : 0;
    if (err) errno = err;
    return err;
}

/// Writes every byte; `injected` (an errno) writes half of them, then fails with it.
bool write_all(int fd, std::string_view content, int injected = 0) {
    const char* p = content.data();
    std::size_t left = injected ? content.size() / 2 : content.size();
    while (left > 0) {
        // The system may accept fewer bytes than asked, so the pointer and the count move on by
        // what was really written.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= std::size_t(n);
    }
    if (injected) errno = injected;
    return !injected;
}

/// Writes a new file (replacing a stale one of that name) and makes it durable.
/// On failure the partial file is removed and errno tells why.
bool write_durable(const fs::path& p, std::string_view content, const FileFaultHook& hook) {
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) return false;
    if (fault(hook, FileStep::Open, p)) return false;
    // O_EXCL insists on a new file, which is why the stale one was unlinked first; a name that
    // reappears in between makes the open fail.
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The chain stops at the first failure, so nothing is synced after a failed write and errno
    // still belongs to the step that failed.
    bool ok = write_all(fd, content, fault(hook, FileStep::Write, p)) && !fault(hook, FileStep::Fsync, p) &&
              ::fsync(fd) == 0;
    // Saved at once, because close() and unlink() below may overwrite errno.
    int err = errno;
    // close() can report a delayed write error, so the save counts as failed even though the
    // earlier steps succeeded.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(p.c_str());
        errno = err;
    }
    return ok;
}

// A rename survives a power cut only once the folder itself is on disk. Failures are ignored here,
// since the new content is already in place under its name.
void fsync_dir(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

/// Makes `bak` a copy of `target` without a moment where `bak` is missing or partial:
/// a hard link (or a copy where links are not supported) under a temporary name, then
/// a rename over `bak`.
bool keep_backup(const fs::path& target, const fs::path& bak, const FileFaultHook& hook) {
    const fs::path staged = bak.string() + ".tmp";
    ::unlink(staged.c_str());
    if (fault(hook, FileStep::Backup, bak)) return false;
    // The link gives the old data a second name. The later rename in write_user() puts a new file
    // under the target's name and leaves that data to the backup.
    if (::link(target.c_str(), staged.c_str()) != 0) {
        auto old = read_whole(target);
        if (!old || !write_durable(staged, *old, hook)) return false;
    }
    if (::rename(staged.c_str(), bak.c_str()) != 0) {
        ::unlink(staged.c_str());
        return false;
    }
    return true;
}

std::string failure(const char* what, const fs::path& p, int err) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(err);
}

}  // namespace

std::optional<std::string> Files::read_user(std::string_view name) const { return read_whole(user_path(name)); }

bool Files::write_user(std::string_view name, std::string_view content, bool keep_previous) {
    const fs::path target = user_path(name);
    const fs::path tmp = target.string() + ".tmp";
    const fs::path bak = target.string() + ".bak";
    const fs::path dir = target.parent_path();
    // Takes the error as a number because the cleanup before it may change errno. Only documents
    // that keep a backup enter failing_; last_error_ is set for every failed save.
    auto fail = [&](const char* what, int err, const char* outcome) {
        last_error_ = std::strerror(err);
        if (keep_previous) failing_[std::string(name)] = last_error_;
        error_line(failure(what, target, err) + outcome);
        return false;
    };
    std::error_code ec;
    if (fault(fault_, FileStep::MakeDir, dir))
        ec.assign(errno, std::generic_category());
    else
        fs::create_directories(dir, ec);
    if (ec) return fail("cannot create the folder for", ec.value(), "; nothing was saved");
    // The new content is complete and synced before the target is touched, so a full disk ends the
    // save here.
    if (!write_durable(tmp, content, fault_)) return fail("cannot save", errno, "; the previous file is unchanged");
    struct stat st{};
    // There is nothing to back up on a first save, and a symbolic link or other special file is
    // not backed up. A failed backup is reported, but the save goes on.
    if (keep_previous && ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !keep_backup(target, bak, fault_))
        error_line(failure("cannot keep a backup of", target, errno));
    if (fault(fault_, FileStep::Rename, target) || ::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace", err, "; the previous file is unchanged");
    }
    fsync_dir(dir);
    last_error_.clear();
    failing_.erase(std::string(name));
    return changed(true);
}

// Looks at the name itself without following links, so a dangling symbolic link also counts as
// existing.
bool Files::user_exists(std::string_view name) const {
    std::error_code ec;
    return fs::exists(fs::symlink_status(user_path(name), ec));
}

// Removing a missing file returns false, and the change listener is then not called.
bool Files::remove_user(std::string_view name) {
    std::error_code ec;
    return changed(fs::remove(user_path(name), ec));
}

// An existing file at the new name is replaced; rename_user_noreplace() is the variant that
// refuses.
bool Files::rename_user(std::string_view from, std::string_view to) {
    std::error_code ec;
    fs::rename(user_path(from), user_path(to), ec);
    return changed(!ec);
}

bool Files::rename_user_noreplace(std::string_view from, std::string_view to) {
    const fs::path src = user_path(from), dst = user_path(to);
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    // The kernel tests and renames in one step, so no file can appear at the new name in between.
    if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) {
        fsync_dir(dst.parent_path());
        return changed(true);
    }
    // These two codes mean that the kernel or the file system lacks the flag, so the slower way
    // below is tried. Any other error, such as an existing target, is final.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // Where the kernel cannot refuse to replace: test first (the user folder has one writer).
    std::error_code ec;
    if (fs::exists(fs::symlink_status(dst, ec))) return false;
    fs::rename(src, dst, ec);
    if (!ec) fsync_dir(dst.parent_path());
    return changed(!ec);
}

bool Files::copy_user(std::string_view from, std::string_view to) {
    return changed(copy_file(user_path(from), user_path(to)));
}

bool Files::copy_file(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // An error here needs no test of its own: without the folder the copy fails and sets ec
    // itself.
    if (to.has_parent_path()) fs::create_directories(to.parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool Files::make_user_dir(std::string_view rel) {
    std::error_code ec;
    fs::create_directories(user_path(rel), ec);
    // create_directories() returns false for a folder that already exists, so success is judged by
    // whether the folder is there now.
    return changed(fs::is_directory(user_path(rel), ec));
}

std::optional<fs::path> Files::find_package(std::string_view rel) const {
    std::error_code ec;
    for (auto& root : roots_) {
        fs::path p = root / rel;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Files::read_package(std::string_view rel) const {
    auto p = find_package(rel);
    if (!p) return std::nullopt;
    return read_whole(*p);
}

}  // namespace plat
