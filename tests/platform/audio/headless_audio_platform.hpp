#pragma once
// A headless platform for audio tests and benchmarks: a tree, a manual clock,
// a scratch package folder, and a mixer pulled by a silent device. The other
// services are the headless ones.
#include <filesystem>
#include <string>

#include "platform/audio/mixer.hpp"
#include "platform/audio/silent_device.hpp"
#include "platform/core/scene_tree.hpp"
#include "platform/gfx/null/null_renderer.hpp"
#include "platform/os/files.hpp"
#include "platform/os/headless_services.hpp"
#include "platform/os/platform.hpp"

namespace audio_test {

struct HeadlessAudioPlatform {
    /// `root` becomes an empty package folder with assets/voice/ in it.
    explicit HeadlessAudioPlatform(std::filesystem::path root_dir, bool with_mixer = true)
        : root(prepare(std::move(root_dir))), files(root / "user", {root}) {
        platform.mixer = with_mixer ? &mixer : nullptr;
    }

    /// Frames of the tree, with the clock and the device following.
    void run(double seconds, double delta = 1.0 / 60) {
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
    plat::HeadlessDisplay display;
    plat::ManualClock clock;
    plat::Files files;
    plat::MemoryClipboard clipboard;
    plat::RecordingBrowser browser;
    plat::RecordingVibration vibration;
    plat::HeadlessAppControl app;
    plat::Mixer mixer;
    plat::SilentAudioDevice device{mixer};
    plat::Platform platform{tree, renderer, display, clock, files, clipboard, browser, vibration, app};
};

}  // namespace audio_test
