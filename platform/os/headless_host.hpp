#pragma once
// HeadlessHost: the program without a window. It owns the scene tree, the
// frame loop, the null renderer, the headless services, the user files and a
// clock, and steps the same frame loop as the desktop host with a fixed delta,
// as fast as it can. Tests, benchmarks and the diagnostic modes drive the game
// through it.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/mixer.hpp"
#include "platform/audio/silent_device.hpp"
#include "platform/core/frame_loop.hpp"
#include "platform/core/scene_tree.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/null/null_renderer.hpp"
#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "platform/os/headless_services.hpp"
#include "platform/os/http.hpp"
#include "platform/os/host_config.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/gui.hpp"

namespace plat {

struct HeadlessOptions {
    HostConfig config;                               ///< window size, frame cap, app name
    std::filesystem::path user_dir;                  ///< empty: Files::default_user_dir(app_name)
    std::vector<std::filesystem::path> package_roots;///< empty: Files::default_package_roots
    std::vector<std::string> user_args;
    /// A ManualClock that every step moves on by its delta (else the system clock).
    bool manual_clock = false;
    std::int64_t start_unix = 1767225600;            ///< the manual clock's start (2026-01-01 UTC)
    /// Lines printed by the game are kept in app().captured instead of going to stdout.
    bool capture_output = false;
    /// Seconds per frame; 0 follows the display's frame cap (1/60 or 1/30).
    double delta = 0;
    /// The real HTTP client's limits (tests shorten the time limit).
    HttpLimits http_limits;
};

class HeadlessHost {
public:
    explicit HeadlessHost(HeadlessOptions options = {});
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;
    ~HeadlessHost();

    /// The services handed to the game.
    Platform& platform() { return platform_; }
    SceneTree& tree() { return tree_; }
    FrameLoop& loop() { return loop_; }
    HeadlessDisplay& display() { return display_; }
    MemoryClipboard& clipboard() { return clipboard_; }
    RecordingBrowser& browser() { return browser_; }
    RecordingVibration& vibration() { return vibration_; }
    HeadlessAppControl& app() { return app_; }
    Files& files() { return files_; }
    Clock& clock() { return *clock_; }
    /// The manual clock, or null when the host runs on the system clock.
    ManualClock* manual_clock() { return manual_; }
    NullRenderer& renderer() { return renderer_; }
    Gui& gui() { return gui_; }
    Mixer& mixer() { return mixer_; }
    CurlHttp& http() { return http_; }
    /// The silent output, pulled by each frame's delta (record it to hear a run).
    SilentAudioDevice& audio() { return audio_; }
    const FrameRecording& last_frame() const { return recording_; }

    /// Queues an input event for the next frame.
    void push_event(InputEvent e) { loop_.push_event(std::move(e)); }
    /// Resizes the pretend window (device pixels): the visible area follows the 960-wide fit
    /// and the display raises size_changed when it changed.
    void resize_window(Vec2 window_px);
    /// Runs up to `n` frames, fewer when the game asks to quit; returns the frames run.
    int step(int n = 1);
    /// Runs frames a millisecond of real time apart until no HTTP request is in flight, at
    /// most `limit_s` seconds of real time, then two more (for what the answers set off).
    void settle_http(double limit_s = 10);
    /// Runs frames until the game quits; its exit status, or nullopt after `max_frames`.
    std::optional<int> run_until_quit(int max_frames);
    /// Frames run so far.
    std::uint64_t frames() const { return frames_; }

private:
    double frame_delta() const;

    HeadlessOptions options_;
    SceneTree tree_;
    FrameLoop loop_{tree_};
    NullRenderer renderer_;
    FrameRecording recording_;
    ViewportFit fit_;
    HeadlessDisplay display_;
    MemoryClipboard clipboard_;
    RecordingBrowser browser_;
    RecordingVibration vibration_;
    HeadlessAppControl app_;
    Files files_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manual_ = nullptr;
    Gui gui_{tree_, display_, clipboard_};
    Mixer mixer_;
    SilentAudioDevice audio_{mixer_};
    CurlHttp http_;
    Platform platform_;
    std::uint64_t frames_ = 0;
};

/// Runs the program headless: builds the host from `config` and the command line, calls
/// `start` with its platform, then steps until the game quits. MK_EXIT_AFTER_FRAMES=n ends
/// the run with status 0 after n frames. Returns the exit status.
int run_headless_host(const HostConfig& config, int argc, char** argv, std::function<void(Platform&)> start);

}  // namespace plat
