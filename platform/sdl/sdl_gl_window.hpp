#pragma once
// SdlGlWindow: an SDL2 window with a current OpenGL ES 3.0 context. The
// desktop host uses a visible, resizable, high-DPI one; rendering tests,
// benchmarks and tools use a hidden one (with SDL_VIDEODRIVER=offscreen it
// runs on EGL without any display).
#include <memory>
#include <string>

#include "platform/core/math.hpp"

struct SDL_Window;

namespace plat {

struct SdlGlWindowOptions {
    std::string title = "Mirkhaven";
    int width = 960, height = 540;  ///< logical window size (points)
    bool visible = true;
    bool resizable = true;
    bool vsync = true;
};

class SdlGlWindow {
public:
    /// Null, with one line on stderr, when SDL video or an ES 3.0 context cannot be had.
    static std::unique_ptr<SdlGlWindow> create(const SdlGlWindowOptions& options);
    ~SdlGlWindow();
    SdlGlWindow(const SdlGlWindow&) = delete;
    SdlGlWindow& operator=(const SdlGlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    /// The drawable size in device pixels (larger than the window on high-DPI screens).
    Vec2 drawable_size() const;
    /// The window size in points.
    Vec2 window_size() const;
    void swap();
    /// Whether presenting waits for the display's refresh.
    bool vsync() const { return vsync_; }
    /// Borderless fullscreen on or off.
    void set_fullscreen(bool on);
    bool fullscreen() const;

private:
    SdlGlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace plat
