#pragma once
// A small headless platform for the presentation tests: a null renderer, a
// display of settable size and safe area, a recording vibration, a manual
// clock and a scratch user folder. Packaged files come from the source tree, or
// from another root (an empty one, or one missing some files, to test missing assets).
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/null/null_renderer.hpp"
#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/globals.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk::test {

class FakeDisplay : public plat::Display {
public:
    plat::Vec2 size{960, 540};
    std::optional<plat::Rect2> safe;
    bool mobile = false;
    int cap = 60;
    plat::Vec2 visible_size() const override { return size; }
    plat::Rect2 safe_area() const override { return safe ? *safe : plat::Rect2{{0, 0}, size}; }
    void set_frame_cap(int fps) override { cap = fps; }
    int frame_cap() const override { return cap; }
    bool is_mobile() const override { return mobile; }
    void resize(plat::Vec2 s) { size = s; size_changed.emit(); }
};

class RecordingVibration : public plat::Vibration {
public:
    struct Call { double at; std::vector<int> ms; };  ///< real time of the call, lengths
    plat::SceneTree* tree = nullptr;
    std::vector<Call> calls;
    void vibrate(int ms) override { calls.push_back({tree ? tree->real_time() : 0.0, {ms}}); }
    void vibrate_pattern(std::span<const int> p) override {
        calls.push_back({tree ? tree->real_time() : 0.0, {p.begin(), p.end()}});
    }
};

class NullClipboard : public plat::Clipboard {
public:
    std::string text;
    std::string get() const override { return text; }
    void set(const std::string& t) override { text = t; }
};

class NullBrowser : public plat::Browser {
public:
    bool open_url(const std::string&) override { return false; }
};

class NullApp : public plat::AppControl {
public:
    void print_line(const std::string&) override {}
    std::string os_name() const override { return "linux"; }
};

// Scratch folders live under one folder per process (ctest runs the cases of a program
// side by side), removed when the last PresentWorld of the process goes.
inline std::filesystem::path scratch_root() {
#ifdef MK_TEST_BINARY_DIR
    const std::filesystem::path base = std::filesystem::path(MK_TEST_BINARY_DIR) / "test-scratch";
#else  // benchmarks
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "mirkhaven-scratch";
#endif
    return base / std::to_string(::getpid());
}

inline std::filesystem::path scratch_dir(const std::string& name) {
    auto dir = scratch_root() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// A package root holding nothing.
inline std::filesystem::path empty_package(const std::string& name) { return scratch_dir(name + "-empty-package"); }

/// A package root with every packaged file of the source tree except `missing` (a relative path).
inline std::filesystem::path package_without(const std::string& name, const std::string& missing) {
    const std::filesystem::path src(MK_SOURCE_DIR), root = scratch_dir(name + "-package");
    for (const char* dir : {"assets", "shaders", "data"}) {
        if (!std::filesystem::exists(src / dir)) continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(src / dir)) {
            if (!e.is_regular_file()) continue;
            auto rel = std::filesystem::relative(e.path(), src);
            if (rel == std::filesystem::path(missing)) continue;
            std::filesystem::create_directories(root / rel.parent_path());
            std::filesystem::create_symlink(e.path(), root / rel);
        }
    }
    return root;
}

/// Everything a presentation module needs, built headless.
struct PresentWorld {
    static inline int alive = 0;
    explicit PresentWorld(const std::string& name = "present",
                          std::filesystem::path package_root = std::filesystem::path(MK_SOURCE_DIR))
        : files(scratch_dir(name) / "user", {std::move(package_root)}),
          platform{tree, renderer, display, clock, files, clipboard, browser, vibration, app},
          save(files, clock),
          audio(platform, save),
          viking(platform, save),
          globals{platform, save, audio, viking} {
        vibration.tree = &tree;
        ++alive;
    }
    ~PresentWorld() {
        // The tree goes first, so nothing still holds the scratch files when they are removed.
        while (tree.root().child_count()) tree.root().remove_child(tree.root().child(0));
        if (--alive == 0) {
            std::error_code ec;
            std::filesystem::remove_all(scratch_root(), ec);
        }
    }
    PresentWorld(const PresentWorld&) = delete;
    PresentWorld& operator=(const PresentWorld&) = delete;

    plat::SceneTree tree;
    plat::NullRenderer renderer;
    FakeDisplay display;
    plat::ManualClock clock;
    plat::Files files;
    NullClipboard clipboard;
    NullBrowser browser;
    RecordingVibration vibration;
    NullApp app;
    plat::Platform platform;
    SaveData save;
    DarkAudio audio;
    Viking viking;
    Globals globals;
};

}  // namespace mirk::test
