/*
 * Points a Files object at a temporary folder and back again. The constructor notes the real
 * folder first and switches after any copying; the destructor switches back before it deletes.
 */
#include "platform/os/scratch_files.hpp"

#include <stdlib.h>

#include <string>

#include "platform/os/files.hpp"

namespace fs = std::filesystem;

namespace plat {

ScratchFiles::ScratchFiles(Files& files, std::string_view label, bool copy) : files_(files), real_(files.user_dir()) {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable string.
    std::string tmpl = (fs::temp_directory_path() / ("mirkhaven-" + std::string(label) + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data())) dir_ = tmpl;
    else dir_ = fs::temp_directory_path() / ("mirkhaven-" + std::string(label));
    std::error_code ec;
    if (copy)
        for (const auto& entry : fs::directory_iterator(real_, ec))
            if (entry.is_regular_file(ec)) fs::copy_file(entry.path(), dir_ / entry.path().filename(), ec);
    files_.set_user_dir(dir_);
}

ScratchFiles::~ScratchFiles() {
    files_.set_user_dir(real_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

}  // namespace plat
