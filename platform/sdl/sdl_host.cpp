/*
 * Puts the desktop services, window, renderer and audio together on the stack of `run_sdl_host`,
 * hands them to the game as a Platform and then drives the frames. The small classes at the top
 * fit SDL calls to the engine's service interfaces. In the loop, SDL events pass through SdlInput
 * into the FrameLoop, the stepped tree is recorded and rendered, and FramePacer holds the frame
 * cap. Declaration order matters, since locals are destroyed in reverse: the window outlives the
 * renderer, and the mixer outlives the device that pulls from it.
 */
#include "platform/sdl/sdl_host.hpp"

#include "platform/os/clock.hpp"

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "platform/audio/mixer.hpp"
#include "platform/core/frame_loop.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/gl/gl_renderer.hpp"
#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "platform/os/http.hpp"
#include "platform/ui/gui.hpp"
#include "platform/sdl/sdl_audio.hpp"
#include "platform/sdl/sdl_gl_window.hpp"
#include "platform/sdl/sdl_input.hpp"

namespace plat {

namespace {

class SdlDisplay : public BasicDisplay {
public:
    bool has_touch_screen() const override { return SDL_GetNumTouchDevices() > 0; }
};

class SdlClipboard : public Clipboard {
public:
    std::string get() const override {
        // SDL returns a copy that the caller must release with SDL_free, so the text is moved into
        // a string first. A null result becomes an empty string.
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        SDL_free(t);
        return s;
    }
    void set(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
};

class SdlBrowser : public Browser {
public:
    bool open_url(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        std::fprintf(stderr, "browser: cannot open %s: %s\n", url.c_str(), SDL_GetError());
        return false;
    }
};

// Desktop computers do not vibrate.
class NoVibration : public Vibration {
public:
    void vibrate(int) override {}
    void vibrate_pattern(std::span<const int>) override {}
};

class DesktopApp : public AppControl {
public:
    DesktopApp(int argc, char** argv) : AppControl(user_args_of(argc, argv)) {}
    // `std::endl` flushes, so a line shows at once even when stdout is a pipe.
    void print_line(const std::string& line) override { std::cout << line << std::endl; }
    std::string os_name() const override { return "linux"; }
};

// Frame pacing. With vsync, a cap at or above the display's refresh needs
// nothing, and a cap that divides it (30 on 60 Hz) becomes a swap interval. Any
// other case sleeps to an absolute deadline one period after the last, so the
// rounding of each sleep never drifts; a frame more than a period late starts the
// schedule afresh instead of rushing to catch up.
class FramePacer {
public:
    explicit FramePacer(SdlGlWindow& window) : window_(window) {}

    // Called once after each presented frame except the last. With a cap of 50 the period is 20
    // ms: if the last deadline was at 100 ms and the frame ends at 112, it sleeps until 120.
    // Ending at 130 it does not sleep but keeps 120 as the base, so the next deadline is 140.
    // Ending at 145 it is more than a period late, and the schedule restarts at 145.
    void wait(int cap) {
        using Clock = std::chrono::steady_clock;
        if (cap != cap_) choose(cap);
        if (!sleeps_) return;
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
        const auto now = Clock::now();
        deadline_ += period;
        if (deadline_ + period < now || deadline_ > now + 2 * period) deadline_ = now;
        else if (deadline_ > now) std::this_thread::sleep_until(deadline_);
    }

private:
    // Runs when the cap changes and decides between swap interval and sleeping. On a 60 Hz display
    // with vsync, a cap of 60 gives interval 1 and a cap of 30 gives interval 2, both without
    // sleeping. A cap of 40 does not divide 60, so it keeps interval 1 and sleeps as well.
    void choose(int cap) {
        cap_ = cap;
        deadline_ = std::chrono::steady_clock::now();
        // A cap of 0 turns sleeping off, so `wait` returns before it divides by the cap.
        sleeps_ = cap > 0;
        if (!window_.vsync() || cap <= 0) return;
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_.window());
        const int refresh = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
        if (refresh <= 0) return;  // unknown refresh: keep vsync and the sleep
        if (cap >= refresh) {
            SDL_GL_SetSwapInterval(1);
            sleeps_ = false;
        } else if (refresh % cap == 0 && SDL_GL_SetSwapInterval(refresh / cap) == 0) {
            sleeps_ = false;
        } else {
            // Also reached when the driver refuses the longer interval; `sleeps_` is still true
            // then, so the sleep holds the cap.
            SDL_GL_SetSwapInterval(1);
        }
    }

    SdlGlWindow& window_;
    // Differs from any cap of 0 or more, so the first `wait` with such a cap runs `choose`.
    int cap_ = -1;
    bool sleeps_ = true;
    std::chrono::steady_clock::time_point deadline_;
};

// Reads a whole number from the environment. An unset or empty variable gives the fallback
// silently; text left over after the digits, as in "12x", gives it with a warning.
long env_long(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (*end) {
        std::fprintf(stderr, "host: ignoring %s=%s (not a whole number)\n", name, v);
        return fallback;
    }
    return n;
}

bool is_fullscreen_toggle(const SDL_Event& e) {
    // Key repeats are not matched, so holding the keys down does not flip the mode back and forth.
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    SDL_Scancode sc = e.key.keysym.scancode;
    return sc == SDL_SCANCODE_F11 ||
           ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

}  // namespace

int run_sdl_host(const HostConfig& config, int argc, char** argv, std::function<void(Platform&)> start) {
    ms_since_process_start();  // fixes the fallback origin early
    const long exit_after = env_long("MK_EXIT_AFTER_FRAMES", 0);
    const bool trace = env_long("MK_TRACE_STARTUP", 0) != 0;
    // A whole number of device pixels per window pixel asked for (a high-density screen, for
    // measuring): the window opens that many times larger.
    const long window_scale = std::clamp(env_long("MK_WINDOW_SCALE", 1), 1L, 4L);

    // Must come before the renderer, which needs a current GL context.
    auto window = SdlGlWindow::create({.title = config.title,
                                       .width = int(config.window_size.x * float(window_scale)),
                                       .height = int(config.window_size.y * float(window_scale)),
                                       .visible = true,
                                       .resizable = config.resizable,
                                       .vsync = config.vsync});
    if (!window) return 1;
    // A failure here costs only the controllers; the game still starts.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "sdl: no game controllers: %s\n", SDL_GetError());

    Files files(Files::default_user_dir(config.app_name), Files::default_package_roots(argc > 0 ? argv[0] : nullptr));
    if (auto font = files.find_package("assets/fonts/DejaVuSans.ttf")) Font::set_default_font(Font::load(font->string()));
    GlRendererOptions gl_options;
    if (auto shader = files.find_package("shaders/sprite_normal.glsl")) gl_options.sprite_shader_path = shader->string();
    GlRenderer renderer(gl_options);
    if (!renderer.ok()) return 1;

    SystemClock clock;
    SdlDisplay display;
    display.set_frame_cap(config.frame_cap);
    SdlClipboard clipboard;
    SdlBrowser browser;
    NoVibration vibration;
    DesktopApp app(argc, argv);
    SceneTree tree;
    FrameLoop loop(tree);
    Gui gui(tree, display, clipboard);
    gui.attach(loop);
    Mixer mixer;
    std::unique_ptr<AudioDevice> audio = open_audio_output(mixer);
    CurlHttp http;
    http.attach(loop);
    // The Platform points at locals of this function, so nothing may use it after the return.
    Platform platform{tree, renderer, display, clock, files, clipboard, browser, vibration, app};
    platform.gui = &gui;
    platform.mixer = &mixer;
    platform.http = &http;
    // Typed text is wanted only while a text entry has the focus.
    SDL_StopTextInput();
    gui.text_input_wanted.connect(gui, [](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); });

    SdlInput input;
    // Gives input and display the same new fit, so that pointer positions agree with what is
    // drawn. The visible size is left to the callers, which set it at a moment of their choosing.
    auto refit = [&] {
        ViewportFit fit = ViewportFit::fit(window->drawable_size());
        input.set_view(fit, window->window_size());
        display.set_window_pixels(fit.window_px);
        return fit;
    };
    ViewportFit fit = refit();
    // Set before `start`, so the game builds its tree with the real visible size.
    display.set_visible_size(fit.logical);

    start(platform);

    FramePacer pacer(*window);
    FrameRecording recording;
    std::vector<InputEvent> events;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long frames = 0;
    while (!app.quit_requested()) {
        const auto frame_start = Clock::now();
        SDL_Event e;
        bool resized = false;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                // The queue is still drained and this frame still finishes; the loop condition
                // ends the run afterwards.
                app.quit(0);
                continue;
            }
            if (e.type == SDL_CONTROLLERDEVICEADDED) {
                // SDL sends button and axis events only for opened controllers. In this event
                // `which` is a device index, while in later controller events it is an instance
                // id.
                SDL_GameControllerOpen(e.cdevice.which);
                continue;
            }
            if (is_fullscreen_toggle(e)) {
                window->set_fullscreen(!window->fullscreen());
                continue;
            }
            if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              e.window.event == SDL_WINDOWEVENT_RESIZED)) {
                // Refits at once, so pointer events later in the same queue already use the new
                // size. One resize can send both event kinds; refitting twice does no harm.
                fit = refit();
                resized = true;
            }
            events.clear();
            input.translate(e, events);
            for (auto& ev : events) loop.push_event(std::move(ev));
        }
        // Applied once after the queue is empty, however many resize events a drag of the window
        // edge produced.
        if (resized) display.set_visible_size(fit.logical);

        // The first frame has no earlier one to measure from, so it gets a nominal 1/60 s. Later
        // steps run from frame start to frame start and so include the swap and the pacer's sleep.
        double dt = frames == 0 ? 1.0 / 60 : std::chrono::duration<double>(frame_start - last).count();
        last = frame_start;
        loop.step(dt);

        recording.record(tree, fit.logical);
        renderer.render(recording, fit);
        window->swap();
        ++frames;
        if (frames == 1 && trace)
            std::fprintf(stderr, "startup: first frame presented after %.1f ms\n", ms_since_process_start());
        // Passes the current status back in, so a status the game has already set is kept.
        if (exit_after > 0 && frames >= exit_after) app.quit(app.exit_status());

        // The cap is read anew for each frame, so a change made by the game takes effect at the
        // next wait.
        if (!app.quit_requested()) pacer.wait(display.frame_cap());
    }
    if (trace) {
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        std::fprintf(stderr, "peak_rss_kb: %ld\n", ru.ru_maxrss);
    }
    // The game's nodes may hold references to the services: free them while those still live.
    while (tree.root().child_count() > 0) tree.root().remove_child(tree.root().child(tree.root().child_count() - 1));
    // Closing an SDL device ends the callback that reads the mixer, which is still alive here.
    audio.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return app.exit_status();
}

}  // namespace plat
