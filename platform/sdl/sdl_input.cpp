/*
 * Turns one SDL event at a time into zero or more engine events, with positions in logical units.
 * `set_view` supplies the scale for this, so it has to be called at the start and after each
 * resize, before the pointer events that depend on it. Between calls the object remembers the last
 * mouse position, which finger holds which index, how far each left stick is pushed and whether
 * the window was last reported as shown. Those memories supply the deltas, the stable finger
 * numbers and the suppression of repeated visibility events.
 */
#include "platform/sdl/sdl_input.hpp"

#include <algorithm>

#include <SDL.h>

namespace plat {

namespace {

// Buttons outside this list give None, which `translate` drops.
PadButton pad_button(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return PadButton::None;
    }
}

// Each KMOD mask covers the left and the right key, so the two sides are not told apart. Lock
// states such as Caps Lock are left out.
std::uint16_t mods_of(Uint16 m) {
    std::uint16_t out = MOD_NONE;
    if (m & KMOD_SHIFT) out |= MOD_SHIFT;
    if (m & KMOD_CTRL) out |= MOD_CTRL;
    if (m & KMOD_ALT) out |= MOD_ALT;
    if (m & KMOD_GUI) out |= MOD_GUI;
    return out;
}

// Extra buttons, such as the side ones, give None and produce no event.
MouseButton mouse_button(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        default: return MouseButton::None;
    }
}

}  // namespace

void SdlInput::set_view(const ViewportFit& fit, Vec2 window_points) {
    fit_ = fit;
    window_points_ = window_points;
}

// With a window of 960 points drawn on 1920 pixels, sx is 2, so x = 100 becomes device pixel 200
// before the fit maps it. A window size of zero uses a factor of 1 to avoid dividing by zero.
Vec2 SdlInput::from_points(float x, float y) const {
    // Points to device pixels (high-DPI windows have more pixels than points), then to logical.
    float sx = window_points_.x > 0 ? fit_.window_px.x / window_points_.x : 1;
    float sy = window_points_.y > 0 ? fit_.window_px.y / window_points_.y : 1;
    return fit_.to_logical({x * sx, y * sy});
}

// SDL gives touch positions as fractions of the window: 0.5 across 1920 pixels is pixel 960. The
// size in points plays no part.
Vec2 SdlInput::from_normalised(float x, float y) const {
    return fit_.to_logical({x * fit_.window_px.x, y * fit_.window_px.y});
}

// Finds the controller's stick, or adds a centred one on first use. The reference points into a
// vector, so it must not be kept across another call, which may grow the vector and move its
// elements.
SdlInput::Stick& SdlInput::stick_of(std::int32_t controller) {
    for (Stick& s : sticks_)
        if (s.controller == controller) return s;
    return sticks_.emplace_back(Stick{controller, 0, 0, {}});
}

// Fingers 7 and 9 get indices 0 and 1. When 7 lifts, slot 0 becomes free and finger 12 takes it,
// while 9 keeps index 1. Slots are reused but not erased, because erasing one would renumber the
// fingers after it.
int SdlInput::finger_index(std::int64_t id, bool allocate) {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == id) return int(i);
    // A move or lift of a finger whose press was not seen gives -1, and the caller drops the
    // event.
    if (!allocate) return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == -1) { fingers_[i] = id; return int(i); }
    fingers_.push_back(id);
    return int(fingers_.size() - 1);
}

void SdlInput::translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The scancode can be cast directly because Key uses the same numbers. Repeats are
            // passed on with their flag set, so receivers can tell them from a first press.
            InputEvent k = InputEvent::key_event(Key(std::uint16_t(e.key.keysym.scancode)), e.type == SDL_KEYDOWN,
                                                 e.key.repeat != 0);
            k.mods = mods_of(e.key.keysym.mod);
            out.push_back(std::move(k));
            break;
        }
        case SDL_TEXTINPUT: out.push_back(InputEvent::text_input(e.text.text)); break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 p = from_points(float(e.motion.x), float(e.motion.y));
            // The delta is taken before `mouse_` is updated; the other way round it would be zero.
            out.push_back(InputEvent::mouse_motion(p, p - mouse_));
            mouse_ = p;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            MouseButton b = mouse_button(e.button.button);
            if (b == MouseButton::None) break;
            // Also stored for later: the next motion is measured from here, and a wheel event
            // takes its position from it.
            mouse_ = from_points(float(e.button.x), float(e.button.y));
            out.push_back(InputEvent::mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN, mouse_));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            InputEvent w;
            w.type = InputEvent::Type::MouseWheel;
            // With flipped ("natural") scrolling SDL reports the opposite sign, so a y of 1 is
            // turned back into -1.
            float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            w.relative = {float(e.wheel.x) * dir, float(e.wheel.y) * dir};
            w.position = mouse_;
            out.push_back(std::move(w));
            break;
        }
        case SDL_FINGERDOWN: {
            int i = finger_index(std::int64_t(e.tfinger.fingerId), true);
            out.push_back(InputEvent::touch(InputEvent::Type::TouchDown, i, from_normalised(e.tfinger.x, e.tfinger.y)));
            break;
        }
        case SDL_FINGERUP: {
            int i = finger_index(std::int64_t(e.tfinger.fingerId), false);
            if (i < 0) break;
            out.push_back(InputEvent::touch(InputEvent::Type::TouchUp, i, from_normalised(e.tfinger.x, e.tfinger.y)));
            // Freed only after the lift has been sent with its index; from here on a new finger
            // may take the slot.
            fingers_[std::size_t(i)] = -1;
            break;
        }
        case SDL_FINGERMOTION: {
            int i = finger_index(std::int64_t(e.tfinger.fingerId), false);
            if (i < 0) break;
            // A drag delta needs only scaling, not the fit's offset. On 1920 pixels at a scale of
            // 2, a dx of 0.1 is 192 pixels, or 96 logical units.
            Vec2 rel = {e.tfinger.dx * fit_.window_px.x / fit_.scale, e.tfinger.dy * fit_.window_px.y / fit_.scale};
            out.push_back(InputEvent::touch(InputEvent::Type::TouchDrag, i, from_normalised(e.tfinger.x, e.tfinger.y), rel));
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b = pad_button(e.cbutton.button);
            if (b != PadButton::None) out.push_back(InputEvent::pad(b, e.type == SDL_CONTROLLERBUTTONDOWN));
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const bool x = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX, y = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY;
            if (!x && !y) break;
            // An event carries one axis, so the other keeps its last value and both go to `ways`.
            // The raw range reaches -32768, which divided by 32767 falls just below -1, hence the
            // lower limit.
            Stick& s = stick_of(e.caxis.which);
            (x ? s.x : s.y) = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
            s.ways.move(s.x, s.y, [&](InputEvent ev) { out.push_back(std::move(ev)); });
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Centring the stick sends the releases that the unplugged controller can no longer
            // send. For a controller whose stick never moved, this adds a centred entry.
            Stick& s = stick_of(e.cdevice.which);  // a way it held is let go
            s.x = s.y = 0;
            s.ways.move(0, 0, [&](InputEvent ev) { out.push_back(std::move(ev)); });
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back(InputEvent::focus(true)); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back(InputEvent::focus(false)); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Hiding a window may bring both events; the first one reports the change and
                    // the second finds `shown_` already false.
                    if (shown_) out.push_back(InputEvent::visibility(false));
                    shown_ = false;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_EXPOSED:
                    // Exposed events also arrive while the window is visible, so without this
                    // check ordinary repaints would be reported as the window coming back.
                    if (!shown_) out.push_back(InputEvent::visibility(true));
                    shown_ = true;
                    break;
                default: break;
            }
            break;
        // Phones and tablets send the application to the background instead.
        case SDL_APP_WILLENTERBACKGROUND:
            // Shares `shown_` with the window events, so going to the background and being
            // minimised together give a single event.
            if (shown_) out.push_back(InputEvent::visibility(false));
            shown_ = false;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (!shown_) out.push_back(InputEvent::visibility(true));
            shown_ = true;
            break;
        default: break;
    }
}

}  // namespace plat
