#include "platform/web/page_input.hpp"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

extern "C" void mk_page_toggle_fullscreen();

namespace plat {

namespace {

struct CodeKey {
    std::string_view code;
    Key key;
};

// KeyboardEvent.code names of the keys the game knows (letters and digits are computed).
constexpr CodeKey CODE_KEYS[] = {
    {"Enter", Key::Return}, {"Escape", Key::Escape}, {"Backspace", Key::Backspace}, {"Tab", Key::Tab},
    {"Space", Key::Space}, {"Minus", Key::Minus}, {"Equal", Key::Equals}, {"BracketLeft", Key::LeftBracket},
    {"BracketRight", Key::RightBracket}, {"Backslash", Key::Backslash}, {"Semicolon", Key::Semicolon},
    {"Quote", Key::Apostrophe}, {"Backquote", Key::Grave}, {"Comma", Key::Comma}, {"Period", Key::Period},
    {"Slash", Key::Slash}, {"CapsLock", Key::CapsLock}, {"PrintScreen", Key::PrintScreen},
    {"ScrollLock", Key::ScrollLock}, {"Pause", Key::Pause}, {"Insert", Key::Insert}, {"Home", Key::Home},
    {"PageUp", Key::PageUp}, {"Delete", Key::Delete}, {"End", Key::End}, {"PageDown", Key::PageDown},
    {"ArrowRight", Key::Right}, {"ArrowLeft", Key::Left}, {"ArrowDown", Key::Down}, {"ArrowUp", Key::Up},
    {"NumpadEnter", Key::KpEnter}, {"ControlLeft", Key::LeftCtrl}, {"ShiftLeft", Key::LeftShift},
    {"AltLeft", Key::LeftAlt}, {"MetaLeft", Key::LeftGui}, {"OSLeft", Key::LeftGui},
    {"ControlRight", Key::RightCtrl}, {"ShiftRight", Key::RightShift}, {"AltRight", Key::RightAlt},
    {"MetaRight", Key::RightGui}, {"OSRight", Key::RightGui},
};

Key key_plus(Key base, int offset) { return Key(std::uint16_t(int(base) + offset)); }

// Keys the page would act on itself (scrolling, focus moves, going back): the game takes them.
bool page_would_scroll(Key k) {
    return k == Key::Space || k == Key::Up || k == Key::Down || k == Key::Left || k == Key::Right ||
           k == Key::Tab || k == Key::Backspace || k == Key::PageUp || k == Key::PageDown || k == Key::Home ||
           k == Key::End;
}

/// One Unicode character of UTF-8 text (the `key` of a printable key press).
bool single_character(std::string_view s) {
    if (s.empty()) return false;
    const unsigned char c = static_cast<unsigned char>(s[0]);
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    return len == s.size() && c >= 0x20 && c != 0x7f;
}

PageInput* self(void* user) { return static_cast<PageInput*>(user); }

std::uint16_t mods_of(bool shift, bool ctrl, bool alt, bool meta) {
    return std::uint16_t((shift ? MOD_SHIFT : 0) | (ctrl ? MOD_CTRL : 0) | (alt ? MOD_ALT : 0) | (meta ? MOD_GUI : 0));
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* user) {
    return self(user)->key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->code, e->key, e->repeat,
                           mods_of(e->shiftKey, e->ctrlKey, e->altKey, e->metaKey));
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* user) {
    const float x = float(e->clientX), y = float(e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        self(user)->mouse_move(x, y, float(e->movementX), float(e->movementY));
        return EM_FALSE;
    }
    self(user)->mouse_button(e->button, type == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y);
    return EM_FALSE;
}

EM_BOOL on_wheel(int, const EmscriptenWheelEvent* e, void* user) {
    self(user)->wheel(e->deltaY, int(e->deltaMode), float(e->mouse.clientX), float(e->mouse.clientY));
    return EM_TRUE;
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* user) {
    const int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? 0 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1 : 2;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged) self(user)->touch(phase, t.identifier, float(t.clientX), float(t.clientY));
    }
    return EM_TRUE;  // no page scrolling or zooming, and no mouse events made up from the touch
}

EM_BOOL on_focus(int type, const EmscriptenFocusEvent*, void* user) {
    self(user)->focus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    self(user)->visibility(!e->hidden);
    return EM_FALSE;
}

constexpr const char* CANVAS = "#canvas";

}  // namespace

Key key_from_code(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return key_plus(Key::A, code[3] - 'A');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return code[5] == '0' ? Key::Num0 : key_plus(Key::Num1, code[5] - '1');
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') return Key::Unknown;
            n = n * 10 + (c - '0');
        }
        return n >= 1 && n <= 12 ? key_plus(Key::F1, n - 1) : Key::Unknown;
    }
    for (const CodeKey& ck : CODE_KEYS)
        if (ck.code == code) return ck.key;
    return Key::Unknown;
}

PageInput::PageInput(std::function<void(InputEvent)> sink, std::function<void()> on_hidden)
    : sink_(std::move(sink)), on_hidden_(std::move(on_hidden)) {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, this, EM_TRUE, on_key);
    emscripten_set_keyup_callback(window, this, EM_TRUE, on_key);
    // Presses start on the canvas (not on the page's own messages); moves and releases are
    // followed over the whole window, so a drag that leaves the canvas still ends.
    emscripten_set_mousedown_callback(CANVAS, this, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(window, this, EM_TRUE, on_mouse);
    emscripten_set_mousemove_callback(window, this, EM_TRUE, on_mouse);
    emscripten_set_wheel_callback(CANVAS, this, EM_TRUE, on_wheel);
    emscripten_set_touchstart_callback(CANVAS, this, EM_TRUE, on_touch);
    emscripten_set_touchmove_callback(CANVAS, this, EM_TRUE, on_touch);
    emscripten_set_touchend_callback(CANVAS, this, EM_TRUE, on_touch);
    emscripten_set_touchcancel_callback(CANVAS, this, EM_TRUE, on_touch);
    emscripten_set_focus_callback(window, this, EM_TRUE, on_focus);
    emscripten_set_blur_callback(window, this, EM_TRUE, on_focus);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, on_visibility);
}

PageInput::~PageInput() { emscripten_html5_remove_all_event_listeners(); }

bool PageInput::key(bool down, std::string_view code, std::string_view key_text, bool repeat, std::uint16_t mods) {
    const Key k = key_from_code(code);
    if (k == Key::Return || k == Key::KpEnter) {
        if ((mods & MOD_ALT) && !(mods & (MOD_CTRL | MOD_GUI))) {
            if (down && !repeat) mk_page_toggle_fullscreen();
            return true;  // as on the desktop, the toggle is not game input
        }
    }
    const bool shortcut = (mods & (MOD_CTRL | MOD_GUI)) != 0;
    // While a text entry has the focus, Ctrl+V is the browser's: its paste event brings the
    // page clipboard's text (the host hands it on as typed text), which the game cannot read.
    if (text_input_ && shortcut && k == Key::V) return false;
    if (k != Key::Unknown) {
        InputEvent e = InputEvent::key_event(k, down, down && repeat);
        e.mods = mods;
        sink_(std::move(e));
    }
    const bool typed = text_input_ && !shortcut && !(mods & MOD_ALT) && single_character(key_text);
    // A printable character for the text entry that has the focus (after its key press).
    if (down && typed) sink_(InputEvent::text_input(std::string(key_text)));
    // Browser shortcuts (Ctrl+R, Ctrl+V, F5, F12, ...) stay the browser's.
    return !shortcut && (page_would_scroll(k) || typed);
}

void PageInput::mouse_button(int dom_button, bool down, float client_x, float client_y) {
    MouseButton b = dom_button == 0 ? MouseButton::Left : dom_button == 1 ? MouseButton::Middle
                  : dom_button == 2 ? MouseButton::Right : MouseButton::None;
    if (b == MouseButton::None) return;
    mouse_ = logical(client_x, client_y);
    sink_(InputEvent::mouse_button(b, down, mouse_));
}

void PageInput::mouse_move(float client_x, float client_y, float, float) {
    const Vec2 p = logical(client_x, client_y);
    sink_(InputEvent::mouse_motion(p, {p.x - mouse_.x, p.y - mouse_.y}));
    mouse_ = p;
}

void PageInput::wheel(double delta_y, int delta_mode, float client_x, float client_y) {
    if (delta_y == 0) return;
    // One notch is about 100 pixels or 3 lines; the game counts notches, upward positive.
    const double per_notch = delta_mode == DOM_DELTA_PIXEL ? 100.0 : delta_mode == DOM_DELTA_LINE ? 3.0 : 1.0;
    InputEvent e;
    e.type = InputEvent::Type::MouseWheel;
    e.relative = {0, float(-delta_y / per_notch)};
    e.position = logical(client_x, client_y);
    sink_(std::move(e));
}

int PageInput::finger_slot(long identifier, bool create) {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].live && fingers_[i].identifier == identifier) return int(i);
    if (!create) return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (!fingers_[i].live) {
            fingers_[i] = {identifier, {}, true};
            return int(i);
        }
    fingers_.push_back({identifier, {}, true});
    return int(fingers_.size() - 1);
}

void PageInput::touch(int phase, long identifier, float client_x, float client_y) {
    const Vec2 p = logical(client_x, client_y);
    const int slot = finger_slot(identifier, phase == 0);
    if (slot < 0) return;  // a finger that went down before the game listened
    Finger& f = fingers_[std::size_t(slot)];
    if (phase == 0) {
        sink_(InputEvent::touch(InputEvent::Type::TouchDown, slot, p));
    } else if (phase == 1) {
        sink_(InputEvent::touch(InputEvent::Type::TouchDrag, slot, p, {p.x - f.last.x, p.y - f.last.y}));
    } else {
        sink_(InputEvent::touch(InputEvent::Type::TouchUp, slot, p));
        f.live = false;
    }
    f.last = p;
}

void PageInput::poll_pads() {
    // A browser lists no pad until one of its buttons is pressed while the page is shown.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int n = emscripten_get_num_gamepads();
    held_.assign(std::size_t(std::max(0, n)), {});
    for (int p = 0; p < n; ++p) {
        EmscriptenGamepadEvent g;
        if (emscripten_get_gamepad_status(p, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
        // Pads of another layout are read as the standard one: their first buttons are
        // nearly always the face buttons, their first axes the left stick.
        PadSampler::Pad& pad = held_[std::size_t(p)];
        for (int b = 0; b < std::min(g.numButtons, 32); ++b)
            if (g.digitalButton[b]) pad.buttons |= PadSampler::Held(1) << b;
        if (g.numAxes >= 2) {
            pad.stick_x = float(g.axis[0]);
            pad.stick_y = float(g.axis[1]);
        }
    }
    pads_.sample(held_, sink_);
}

void PageInput::visibility(bool visible) {
    if (!visible && on_hidden_) on_hidden_();
    sink_(InputEvent::visibility(visible));
}

}  // namespace plat
