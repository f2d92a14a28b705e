#pragma once
// PageInput: the page's keyboard, mouse, touch, focus and visibility events
// as the game's input events, and the gamepads sampled once a frame. Keys are the physical `code` of the keyboard
// event (KeyW stays KeyW on any layout); positions reach the game in logical
// units of the current fit. Registers Emscripten's html5 callbacks on
// construction and removes them when destroyed.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/pad_sampler.hpp"
#include "platform/gfx/renderer.hpp"

namespace plat {

/// The physical key of a KeyboardEvent.code ("KeyW", "ArrowUp", "Space"); Unknown for others.
Key key_from_code(std::string_view code);

class PageInput {
public:
    /// `sink` receives every event; `on_hidden` is called when the page is hidden (before its
    /// Visibility event), so the host can write the player's files out at once.
    PageInput(std::function<void(InputEvent)> sink, std::function<void()> on_hidden);
    ~PageInput();
    PageInput(const PageInput&) = delete;
    PageInput& operator=(const PageInput&) = delete;

    /// The fit and the CSS-to-device pixel ratio of the canvas (it fills the page's viewport).
    void set_view(const ViewportFit& fit, float device_px_per_css_px) {
        fit_ = fit;
        ratio_ = device_px_per_css_px;
    }

    // Entry points of the html5 callbacks (page_input.cpp).
    bool key(bool down, std::string_view code, std::string_view key_text, bool repeat, std::uint16_t mods);
    void mouse_button(int dom_button, bool down, float client_x, float client_y);
    void mouse_move(float client_x, float client_y, float dx, float dy);
    void wheel(double delta_y, int delta_mode, float client_x, float client_y);
    /// A changed touch point: `phase` 0 start, 1 move, 2 end or cancel.
    void touch(int phase, long identifier, float client_x, float client_y);
    void focus(bool gained) { sink_(InputEvent::focus(gained)); }
    /// Typed characters become Text events only while a text entry wants them (as on the desktop).
    void set_text_input(bool on) { text_input_ = on; }
    void visibility(bool visible);
    /// Samples the connected gamepads (the page is never told of a button, only asked) and
    /// sends each button that changed since the last sample. Called once a frame.
    void poll_pads();

private:
    Vec2 logical(float client_x, float client_y) const {
        return fit_.to_logical({client_x * ratio_, client_y * ratio_});
    }
    struct Finger {
        long identifier;
        Vec2 last;
        bool live = false;
    };
    int finger_slot(long identifier, bool create);

    std::function<void(InputEvent)> sink_;
    std::function<void()> on_hidden_;
    ViewportFit fit_;
    float ratio_ = 1;
    bool text_input_ = false;
    Vec2 mouse_;
    std::vector<Finger> fingers_;
    PadSampler pads_;
    std::vector<PadSampler::Pad> held_;
};

}  // namespace plat
