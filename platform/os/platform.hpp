#pragma once
// Platform: everything the game needs from its host, in one object handed to
// the game at start. Each service is a small interface with a real
// implementation per host and a test one (os/headless_services.hpp).
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/signal.hpp"
#include "platform/os/clock.hpp"

namespace plat {

class SceneTree;
class Renderer;
class Files;
class Mixer;
class Http;
class WebHost;
class Gui;

/// The window or page as the game sees it, in logical units.
class Display : public Object {
public:
    virtual ~Display() = default;
    /// Visible logical area: 960 wide, 540 or taller.
    virtual Vec2 visible_size() const = 0;
    /// The part of the visible area not covered by notches or rounded corners.
    virtual Rect2 safe_area() const { Vec2 s = visible_size(); return {0, 0, s.x, s.y}; }
    /// The window's drawable size in device pixels.
    virtual Vec2 window_pixels() const { return visible_size(); }
    virtual void set_frame_cap(int fps) = 0;
    virtual int frame_cap() const = 0;
    virtual bool has_touch_screen() const { return false; }
    /// Phones (natively or in a page): the run shows touch buttons from the start.
    virtual bool is_mobile() const { return false; }
    /// Raised whenever the visible area changes size.
    Signal<> size_changed;
};

/// A display that keeps its visible size and frame cap itself; the hosts derive from it.
class BasicDisplay : public Display {
public:
    Vec2 visible_size() const override { return visible_; }
    Vec2 window_pixels() const override { return window_px_.x > 0 ? window_px_ : visible_; }
    void set_window_pixels(Vec2 px) { window_px_ = px; }
    void set_frame_cap(int fps) override { cap_ = fps < 0 ? 0 : fps; }
    int frame_cap() const override { return cap_; }
    /// Changes the visible size; raises size_changed when it differs from the current one.
    void set_visible_size(Vec2 size) {
        if (size == visible_) return;
        visible_ = size;
        size_changed.emit();
    }

private:
    Vec2 visible_{960, 540};
    Vec2 window_px_;  ///< unset (0) until the host tells it
    int cap_ = 60;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string get() const = 0;
    virtual void set(const std::string& text) = 0;
};

class Browser {
public:
    virtual ~Browser() = default;
    /// Opens the address in the system browser; false when nothing could open it.
    virtual bool open_url(const std::string& url) = 0;
};

class Vibration {
public:
    virtual ~Vibration() = default;
    virtual void vibrate(int ms) = 0;
    /// Alternating vibration and pause lengths, starting with a vibration.
    virtual void vibrate_pattern(std::span<const int> pattern_ms) = 0;
};

/// Process-level services: user arguments, standard output, ending the program.
class AppControl {
public:
    explicit AppControl(std::vector<std::string> user_args = {}) : args_(std::move(user_args)) {}
    virtual ~AppControl() = default;
    /// The arguments after the platform's own (argv[1..] on desktop).
    const std::vector<std::string>& user_args() const { return args_; }
    /// One line on standard output (a newline is added).
    virtual void print_line(const std::string& line) = 0;
    /// Ends the program with this status after the current frame. The first request
    /// decides the status: a later one cannot turn a failure into a success.
    void quit(int status) {
        if (quit_) return;
        quit_ = true;
        status_ = status;
    }
    bool quit_requested() const { return quit_; }
    int exit_status() const { return status_; }
    /// "linux", "web", "android", ...
    virtual std::string os_name() const = 0;

private:
    std::vector<std::string> args_;
    bool quit_ = false;
    int status_ = 0;
};

struct Platform {
    SceneTree& tree;
    Renderer& renderer;
    Display& display;
    Clock& clock;
    Files& files;
    Clipboard& clipboard;
    Browser& browser;
    Vibration& vibration;
    AppControl& app;
    Gui* gui = nullptr;         ///< the user-interface input and layout stage
    Mixer* mixer = nullptr;     ///< the audio mixer (always set by the hosts)
    WebHost* web = nullptr;     ///< the page bridge; null outside a page
    Http* http = nullptr;       ///< the HTTP client (os/http.hpp; always set by the hosts)
};

}  // namespace plat
