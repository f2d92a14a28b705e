#include "platform/os/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

Files::Files(fs::path user_dir, std::vector<fs::path> package_roots)
    : user_dir_(std::move(user_dir)), roots_(std::move(package_roots)) {}

fs::path Files::default_user_dir(std::string_view app) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / app;
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share" / app;
    return fs::current_path() / app;
}

std::vector<fs::path> Files::default_package_roots(const char* argv0) {
    std::vector<fs::path> roots;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    if (!exe.empty()) roots.push_back(exe.parent_path());
#ifdef MK_SOURCE_DIR
    roots.emplace_back(MK_SOURCE_DIR);
#endif
    return roots;
}

namespace {

std::optional<std::string> read_whole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool fsync_path(const fs::path& p, int flags) {
    int fd = ::open(p.c_str(), flags);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

std::optional<std::string> Files::read_user(std::string_view name) const { return read_whole(user_path(name)); }

bool Files::write_user(std::string_view name, std::string_view content) {
    const fs::path target = user_path(name);
    const fs::path tmp = target.string() + ".tmp";
    const fs::path bak = target.string() + ".bak";
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "mirkhaven: cannot write %s: %s\n", target.c_str(), std::strerror(errno));
        return false;
    }
    const char* p = content.data();
    std::size_t left = content.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= std::size_t(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "mirkhaven: cannot write %s: %s\n", target.c_str(), std::strerror(errno));
        fs::remove(tmp, ec);
        return false;
    }
    // Keep the previous good file as .bak (a hard link: the target itself stays in place
    // until the rename replaces it, so there is no moment without a file).
    if (fs::exists(target, ec)) {
        fs::remove(bak, ec);
        if (::link(target.c_str(), bak.c_str()) != 0) fs::copy_file(target, bak, fs::copy_options::overwrite_existing, ec);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "mirkhaven: cannot replace %s: %s\n", target.c_str(), std::strerror(errno));
        fs::remove(tmp, ec);
        return false;
    }
    fsync_path(target.parent_path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return true;
}

bool Files::user_exists(std::string_view name) const {
    std::error_code ec;
    return fs::exists(user_path(name), ec);
}

bool Files::remove_user(std::string_view name) {
    std::error_code ec;
    return fs::remove(user_path(name), ec);
}

bool Files::rename_user(std::string_view from, std::string_view to) {
    std::error_code ec;
    fs::rename(user_path(from), user_path(to), ec);
    return !ec;
}

bool Files::copy_user(std::string_view from, std::string_view to) {
    return copy_file(user_path(from), user_path(to));
}

bool Files::copy_file(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (to.has_parent_path()) fs::create_directories(to.parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool Files::make_user_dir(std::string_view rel) {
    std::error_code ec;
    fs::create_directories(user_path(rel), ec);
    return !ec && fs::is_directory(user_path(rel), ec);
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
