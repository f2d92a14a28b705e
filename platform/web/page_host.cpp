#include "platform/web/page_host.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/audio/mixer.hpp"
#include "platform/audio/silent_device.hpp"
#include "platform/core/frame_loop.hpp"
#include "platform/core/scene_tree.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/gl/gl_renderer.hpp"
#include "platform/os/files.hpp"
#include "platform/os/log.hpp"
#include "platform/ui/gui.hpp"
#include "platform/web/page_audio.hpp"
#include "platform/web/page_bridge.hpp"
#include "platform/web/page_http.hpp"
#include "platform/web/page_input.hpp"
#include "platform/web/page_storage.hpp"

extern "C" {
void mk_page_message(int kind, const char* text);
char* mk_page_query(const char* name);
int mk_page_touch();
int mk_page_mobile();
void mk_page_vibrate(const int* pattern, int count);
int mk_page_open_url(const char* url);
void mk_page_clipboard_watch(void* clipboard);
void mk_page_clipboard_write(const char* text);
void mk_page_frame_drawn(double work_ms);
void mk_page_print(const char* line);
}

namespace plat {

namespace {

constexpr const char* CANVAS = "#canvas";
constexpr const char* USER_FOLDER = "/mirkhaven";     ///< the per-user folder, in memory
constexpr const char* SCRATCH_FOLDER = "/scratch";    ///< the files of seeded comparison runs
constexpr const char* DATABASE = "mirkhaven";         ///< the page storage database
constexpr float MAX_PIXEL_RATIO = 2;                  ///< sharper adds nothing at 960 wide

enum MessageKind { NOTE = 0, WARNING = 1, FATAL = 2 };

void page_message(MessageKind kind, const std::string& text) { mk_page_message(kind, text.c_str()); }

class PageDisplay : public BasicDisplay {
public:
    bool has_touch_screen() const override { return mk_page_touch() != 0; }
    bool is_mobile() const override { return mobile_; }

private:
    bool mobile_ = mk_page_mobile() != 0;
};

// The page clipboard is read only asynchronously and with the player's leave: the game's
// clipboard is the last text it copied or the player pasted into the page.
class PageClipboard : public Clipboard {
public:
    PageClipboard() { mk_page_clipboard_watch(this); }
    std::string get() const override { return text_; }
    void set(const std::string& text) override {
        text_ = text;
        mk_page_clipboard_write(text.c_str());
    }
    void pasted(std::string text) {
        text_ = std::move(text);
        if (on_paste) on_paste(text_);
    }
    /// Called with the text of every paste into the page.
    std::function<void(const std::string&)> on_paste;

private:
    std::string text_;
};

class PageBrowser : public Browser {
public:
    bool open_url(const std::string& url) override {
        if (mk_page_open_url(url.c_str())) return true;
        error_line("the page could not open " + url + " (a pop-up blocker?)");
        return false;
    }
};

class PageVibration : public Vibration {
public:
    void vibrate(int ms) override {
        if (ms > 0) mk_page_vibrate(&ms, 1);
    }
    void vibrate_pattern(std::span<const int> pattern_ms) override {
        if (!pattern_ms.empty()) mk_page_vibrate(pattern_ms.data(), int(pattern_ms.size()));
    }
};

class PageApp : public AppControl {
public:
    explicit PageApp(std::vector<std::string> args) : AppControl(std::move(args)) {}
    void print_line(const std::string& line) override { mk_page_print(line.c_str()); }
    std::string os_name() const override { return "web"; }
};

/// A WebGL2 context on the canvas, current; 0 when the page has none.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE create_context() {
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    a.alpha = EM_FALSE;      // the frame is opaque: the page need not blend it
    a.depth = EM_FALSE;
    a.stencil = EM_FALSE;
    a.antialias = EM_FALSE;  // the renderer's shapes carry their own soft edges
    a.preserveDrawingBuffer = EM_FALSE;
    a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(CANVAS, &a);
    if (ctx > 0 && emscripten_webgl_make_context_current(ctx) == EMSCRIPTEN_RESULT_SUCCESS) return ctx;
    if (ctx > 0) emscripten_webgl_destroy_context(ctx);
    return 0;
}

// Everything the page runs; made once and kept until the page closes.
class PageRuntime {
public:
    PageRuntime(PageHostOptions options, std::function<void(Platform&)> start)
        : options_(std::move(options)),
          start_(std::move(start)),
          app_(options_.user_args),
          files_(options_.player_files ? USER_FOLDER : SCRATCH_FOLDER, {"/"}),
          clock_(options_.manual_clock ? std::unique_ptr<Clock>(std::make_unique<ManualClock>(options_.start_unix))
                                       : std::make_unique<SystemClock>()),
          manual_(dynamic_cast<ManualClock*>(clock_.get())),
          storage_(USER_FOLDER, DATABASE, [](const std::string& text, bool lasting) {
              page_message(lasting ? WARNING : NOTE, text);
          }) {}

    /// False when the page has no WebGL2 (the page says so then).
    bool open() {
        if (!create_context()) {
            error_line("this page has no WebGL2; the game cannot draw");
            page_message(FATAL,
                         "Mirkhaven needs WebGL 2, which this browser or its graphics driver does not offer. "
                         "An up-to-date Firefox, Chrome, Edge or Safari with hardware acceleration turned on runs it.");
            return false;
        }
        // Without a context (the browser took it back) nothing draws; the run itself goes on and
        // the player's files are kept. The renderer cannot rebuild its resources in a new one.
        emscripten_set_webglcontextlost_callback(CANVAS, this, EM_FALSE, [](int, const void*, void* self) -> EM_BOOL {
            static_cast<PageRuntime*>(self)->context_lost();
            return EM_FALSE;
        });
        GlRendererOptions gl;
        if (auto shader = files_.find_package("shaders/sprite_normal.glsl")) gl.sprite_shader_path = shader->string();
        renderer_ = std::make_unique<GlRenderer>(gl);
        if (!renderer_->ok()) {
            error_line("the WebGL2 context cannot run the game's shaders");
            page_message(FATAL, "Mirkhaven cannot draw in this browser: its WebGL 2 refused the game's shaders.");
            return false;
        }
        if (auto font = files_.find_package("assets/fonts/DejaVuSans.ttf")) Font::set_default_font(Font::load(font->string()));
        return true;
    }

    /// Loads the player's files (when it keeps them), then starts the game.
    void load_then_start() {
        if (!options_.player_files) {
            begin();
            return;
        }
        files_.set_on_change([this] { storage_.changed(); });
        storage_.load([this] { begin(); });
    }

    void frame();
    void context_lost() {
        error_line("the browser took the WebGL2 context back");
        storage_.save_if_changed(emscripten_get_now());
        page_message(WARNING, "The browser took the game's graphics away. Reload the page to go on: your progress is kept.");
    }

private:
    void begin();
    void refit();
    void step_once(double dt);

    PageHostOptions options_;
    std::function<void(Platform&)> start_;
    SceneTree tree_;
    FrameLoop loop_{tree_};
    std::unique_ptr<GlRenderer> renderer_;
    FrameRecording recording_;
    ViewportFit fit_;
    PageDisplay display_;
    PageClipboard clipboard_;
    PageBrowser browser_;
    PageVibration vibration_;
    PageApp app_;
    Files files_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manual_;  ///< the clock when it only moves with the steps, else null
    PageStorage storage_;
    PageBridge bridge_;
    PageHttp http_;
    Gui gui_{tree_, display_, clipboard_};
    Mixer mixer_;
    std::unique_ptr<PageAudioDevice> audio_;         ///< the player's page: WebAudio
    std::unique_ptr<SilentAudioDevice> silent_;      ///< seeded comparison runs: as headless
    std::unique_ptr<PageInput> input_;
    std::unique_ptr<Platform> platform_;
    double last_ms_ = 0;
    bool ended_ = false;
    bool text_input_ = false;  ///< a text entry has the focus
};

void PageRuntime::refit() {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(CANVAS, &css_w, &css_h);
    const float ratio = std::min(float(emscripten_get_device_pixel_ratio()), MAX_PIXEL_RATIO);
    const int w = std::max(1, int(std::lround(css_w * ratio))), h = std::max(1, int(std::lround(css_h * ratio)));
    int cur_w = 0, cur_h = 0;
    emscripten_get_canvas_element_size(CANVAS, &cur_w, &cur_h);
    if (cur_w != w || cur_h != h) emscripten_set_canvas_element_size(CANVAS, w, h);
    fit_ = ViewportFit::fit({float(w), float(h)});
    // Events carry CSS pixels of the page; the fit is in the canvas's own pixels.
    if (input_) input_->set_view(fit_, css_w > 0 ? float(w / css_w) : ratio);
    display_.set_window_pixels(fit_.window_px);
    display_.set_visible_size(fit_.logical);
}

void PageRuntime::begin() {
    display_.set_frame_cap(options_.config.frame_cap);
    if (options_.player_files) audio_ = std::make_unique<PageAudioDevice>(mixer_);
    else silent_ = std::make_unique<SilentAudioDevice>(mixer_);
    gui_.attach(loop_);
    input_ = std::make_unique<PageInput>([this](InputEvent e) { loop_.push_event(std::move(e)); },
                                         [this] { storage_.save_if_changed(emscripten_get_now()); });
    gui_.text_input_wanted.connect(gui_, [this](bool on) {
        text_input_ = on;
        input_->set_text_input(on);
    });
    // A paste while a text entry has the focus goes into it as typed text.
    clipboard_.on_paste = [this](const std::string& text) {
        if (text_input_ && !text.empty()) loop_.push_event(InputEvent::text_input(text));
    };
    refit();
    loop_.add_late_stage([this](double) { bridge_.deliver(); });
    http_.attach(loop_);
    platform_ = std::make_unique<Platform>(
        Platform{tree_, *renderer_, display_, *clock_, files_, clipboard_, browser_, vibration_, app_});
    platform_->gui = &gui_;
    platform_->mixer = &mixer_;
    platform_->web = options_.player_files ? &bridge_ : nullptr;
    platform_->http = &http_;
    start_(*platform_);
    emscripten_set_main_loop_arg([](void* self) { static_cast<PageRuntime*>(self)->frame(); }, this, 0, EM_FALSE);
}

void PageRuntime::step_once(double dt) {
    if (manual_) manual_->advance(dt);
    loop_.step(dt);
    if (silent_) silent_->pull_seconds(dt);
    recording_.record(tree_, display_.visible_size());
}

void PageRuntime::frame() {
    if (ended_) return;
    const double now = emscripten_get_now();
    const int cap = display_.frame_cap();
    // A 30 fps cap draws every other frame of a 60 Hz display; 2 ms of slack for jitter.
    if (cap > 0 && last_ms_ > 0 && now - last_ms_ < 1000.0 / cap - 2.0) return;
    refit();
    input_->poll_pads();
    if (options_.fixed_delta > 0) {
        for (int i = 0; i < std::max(1, options_.steps_per_frame) && !app_.quit_requested(); ++i)
            step_once(options_.fixed_delta);
    } else {
        step_once(last_ms_ > 0 ? (now - last_ms_) / 1000.0 : 1.0 / 60.0);
    }
    last_ms_ = now;
    renderer_->render(recording_, fit_);
    if (options_.player_files) storage_.save_if_changed(now);
    mk_page_frame_drawn(emscripten_get_now() - now);
    if (app_.quit_requested()) {
        ended_ = true;
        emscripten_cancel_main_loop();
        EM_ASM({ window.mkExitStatus = $0; }, app_.exit_status());
        page_message(app_.exit_status() == 0 ? NOTE : WARNING,
                     "The game has ended" + (app_.exit_status() ? " (status " + std::to_string(app_.exit_status()) + ")" : std::string()) + ".");
    }
}

}  // namespace

void run_page_host(PageHostOptions options, std::function<void(Platform&)> start) {
    // The page owns the runtime from here until it closes.
    auto* runtime = new PageRuntime(std::move(options), std::move(start));
    if (!runtime->open()) return;
    runtime->load_then_start();
}

std::vector<std::string> page_query(std::string_view name) {
    std::vector<std::string> out;
    char* joined = mk_page_query(std::string(name).c_str());
    if (!joined) return out;
    std::string all(joined);
    std::free(joined);
    if (all.empty()) return out;
    std::size_t from = 0;
    for (std::size_t nl; (nl = all.find('\n', from)) != std::string::npos; from = nl + 1) out.push_back(all.substr(from, nl - from));
    out.push_back(all.substr(from));
    return out;
}

}  // namespace plat

extern "C" EMSCRIPTEN_KEEPALIVE void mk_page_clipboard_pasted(void* clipboard, const char* text) {
    static_cast<plat::PageClipboard*>(clipboard)->pasted(text ? text : "");
}
