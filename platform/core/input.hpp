#pragma once
// Input events, physical key codes and named actions.
//
// Keys are physical positions (USB HID usage ids, the same numbers SDL
// scancodes and the web's KeyboardEvent.code map to), so W and S stay in place
// on any layout. Actions are named sets of keys and gamepad buttons.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/math.hpp"

namespace plat {

enum class Key : std::uint16_t {
    Unknown = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num1 = 30, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
    Return = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44,
    Minus = 45, Equals = 46, LeftBracket = 47, RightBracket = 48, Backslash = 49,
    Semicolon = 51, Apostrophe = 52, Grave = 53, Comma = 54, Period = 55, Slash = 56,
    CapsLock = 57,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    PrintScreen = 70, ScrollLock = 71, Pause = 72, Insert = 73, Home = 74, PageUp = 75,
    Delete = 76, End = 77, PageDown = 78, Right = 79, Left = 80, Down = 81, Up = 82,
    KpEnter = 88,
    LeftCtrl = 224, LeftShift = 225, LeftAlt = 226, LeftGui = 227,
    RightCtrl = 228, RightShift = 229, RightAlt = 230, RightGui = 231,
};

/// Modifier bits carried by key events.
enum KeyMod : std::uint16_t { MOD_NONE = 0, MOD_SHIFT = 1, MOD_CTRL = 2, MOD_ALT = 4, MOD_GUI = 8 };

enum class MouseButton : std::uint8_t { None = 0, Left = 1, Middle = 2, Right = 3 };

/// Gamepad buttons in the common Xbox-style naming.
enum class PadButton : std::uint8_t {
    None, A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};

struct InputEvent {
    enum class Type : std::uint8_t {
        Key,          ///< key pressed/released (`key`, `pressed`, `echo`, `mods`)
        Text,         ///< text typed (`text`, UTF-8)
        MouseButton,  ///< `button`, `pressed`, `position`
        MouseMotion,  ///< `position`, `relative`
        MouseWheel,   ///< `relative` (y > 0 scrolls up), `position`
        TouchDown,    ///< `index`, `position`
        TouchUp,      ///< `index`, `position`
        TouchDrag,    ///< `index`, `position`, `relative` (since the previous drag event)
        PadButton,    ///< `pad_button`, `pressed`
        Focus,        ///< window focus: `pressed` true when gained
        Visibility,   ///< window/page shown: `pressed` true when visible
    };
    Type type = Type::Key;
    bool pressed = false;
    bool echo = false;
    Key key = Key::Unknown;
    std::uint16_t mods = MOD_NONE;
    MouseButton button = MouseButton::None;
    PadButton pad_button = PadButton::None;
    int index = 0;
    Vec2 position;  ///< logical pixels of the visible area
    Vec2 relative;
    std::string text;
    /// Set by a receiver that consumed the event; later receivers do not see it.
    mutable bool handled = false;

    static InputEvent key_event(Key k, bool down, bool echo = false) {
        InputEvent e; e.type = Type::Key; e.key = k; e.pressed = down; e.echo = echo; return e;
    }
    static InputEvent mouse_button(MouseButton b, bool down, Vec2 pos) {
        InputEvent e; e.type = Type::MouseButton; e.button = b; e.pressed = down; e.position = pos; return e;
    }
    static InputEvent mouse_motion(Vec2 pos, Vec2 rel) {
        InputEvent e; e.type = Type::MouseMotion; e.position = pos; e.relative = rel; return e;
    }
    static InputEvent touch(Type t, int idx, Vec2 pos, Vec2 rel = {}) {
        InputEvent e; e.type = t; e.index = idx; e.position = pos; e.relative = rel;
        e.pressed = t != Type::TouchUp; return e;
    }
    static InputEvent pad(PadButton b, bool down) {
        InputEvent e; e.type = Type::PadButton; e.pad_button = b; e.pressed = down; return e;
    }
    static InputEvent text_input(std::string t) {
        InputEvent e; e.type = Type::Text; e.text = std::move(t); return e;
    }
    static InputEvent focus(bool gained) { InputEvent e; e.type = Type::Focus; e.pressed = gained; return e; }
    static InputEvent visibility(bool shown) { InputEvent e; e.type = Type::Visibility; e.pressed = shown; return e; }

    bool is_pointer() const {
        return type == Type::MouseButton || type == Type::MouseMotion || type == Type::MouseWheel ||
               type == Type::TouchDown || type == Type::TouchUp || type == Type::TouchDrag;
    }
};

/// Named actions, each a list of physical keys and gamepad buttons in binding order.
class InputMap {
public:
    /// Creates the action with these keys, in order. An action that already exists is
    /// left exactly as it is (no key added, none removed); returns false then.
    bool bind(std::string_view action, std::initializer_list<Key> keys);
    bool has_action(std::string_view action) const;
    /// Adds one key/button to an existing action (creating the action if needed).
    void add_key(std::string_view action, Key key);
    void add_pad_button(std::string_view action, PadButton button);
    /// Replaces the keys of an action (creating it if needed); its pad buttons stay.
    void set_keys(std::string_view action, std::vector<Key> keys);
    const std::vector<Key>* keys_of(std::string_view action) const;
    std::vector<std::string> actions() const;

    /// Whether the event is a press (not an echo) of the action.
    bool is_pressed(const InputEvent& e, std::string_view action) const;
    /// Whether the event is a release of the action.
    bool is_released(const InputEvent& e, std::string_view action) const;
    /// Whether the event belongs to the action at all (press or release).
    bool matches(const InputEvent& e, std::string_view action) const;

private:
    struct Action {
        std::string name;
        std::vector<Key> keys;
        std::vector<PadButton> pad;
    };
    const Action* find(std::string_view name) const;
    Action* find(std::string_view name);
    std::vector<Action> actions_;
};

/// A key's stable English name ("Space", "W", "Up", "Left Shift"), the same on every
/// layout; empty for Unknown and for numbers no key of the enum carries.
std::string_view key_name(Key k);
/// The key of a name given by key_name (letter case ignored); Unknown for any other text.
Key key_from_name(std::string_view name);

/// Held-state of keys, buttons and actions, updated from the event stream.
class InputState {
public:
    void feed(const InputEvent& e);
    /// Forgets every held key (on focus loss: releases arrive elsewhere).
    void release_all();
    bool is_key_down(Key k) const;
    bool is_pad_down(PadButton b) const;
    bool is_mouse_down(MouseButton b) const;
    bool is_action_down(const InputMap& map, std::string_view action) const;
    Vec2 mouse_position() const { return mouse_; }

private:
    std::unordered_set<std::uint16_t> keys_;
    std::unordered_set<std::uint8_t> pad_;
    std::uint8_t mouse_buttons_ = 0;
    Vec2 mouse_;
};

}  // namespace plat
