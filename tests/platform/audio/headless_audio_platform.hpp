#pragma once
// A headless platform for audio tests and benchmarks: a tree, a manual clock,
// a scratch package folder, and a mixer pulled by a silent device. The other
// services are inert.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/mixer.hpp"
#include "platform/audio/silent_device.hpp"
#include "platform/core/scene_tree.hpp"
#include "platform/gfx/null/null_renderer.hpp"
#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"

namespace audio_test {

struct InertDisplay : plat::Display {
    plat::Vec2 visible_size() const override { return {960, 540}; }
    void set_frame_cap(int) override {}
    int frame_cap() const override { return 60; }
};
struct InertClipboard : plat::Clipboard {
    std::string get() const override { return {}; }
    void set(const std::string&) override {}
};
struct InertBrowser : plat::Browser {
    bool open_url(const std::string&) override { return false; }
};
struct InertVibration : plat::Vibration {
    void vibrate(int) override {}
    void vibrate_pattern(std::span<const int>) override {}
};
struct InertApp : plat::AppControl {
    const std::vector<std::string>& user_args() const override { return args; }
    void print_line(const std::string&) override {}
    void quit(int) override {}
    bool quit_requested() const override { return false; }
    int exit_status() const override { return 0; }
    std::string os_name() const override { return "linux"; }
    std::vector<std::string> args;
};

struct HeadlessAudioPlatform {
    /// `root` becomes an empty package folder with assets/voice/ in it.
    explicit HeadlessAudioPlatform(std::filesystem::path root_dir, bool with_mixer = true)
        : root(prepare(std::move(root_dir))), files(root / "user", {root}) {
        platform.mixer = with_mixer ? &mixer : nullptr;
    }

    /// Frames of the tree, with the clock and the device following. The frames
    /// are 20 ms: the manual clock counts whole milliseconds per step.
    void run(double seconds, double delta = 0.02) {
        for (double t = 0; t < seconds - 1e-9; t += delta) {
            clock.advance(delta);
            tree.advance(delta);
            device.pull_seconds(delta);
        }
    }
    /// Packages a copy of `from` as the voice clip of `id`.
    void add_clip(const std::string& id, const std::filesystem::path& from) {
        std::filesystem::copy_file(from, root / "assets/voice" / (id + ".ogg"),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    static std::filesystem::path prepare(std::filesystem::path p) {
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p / "assets/voice");
        return p;
    }

    std::filesystem::path root;
    plat::SceneTree tree;
    plat::NullRenderer renderer;
    InertDisplay display;
    plat::ManualClock clock;
    plat::Files files;
    InertClipboard clipboard;
    InertBrowser browser;
    InertVibration vibration;
    InertApp app;
    plat::Mixer mixer;
    plat::SilentAudioDevice device{mixer};
    plat::Platform platform{tree, renderer, display, clock, files, clipboard, browser, vibration, app};
};

}  // namespace audio_test
