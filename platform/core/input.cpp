/*
 * Answers two questions about input: whether a single event belongs to a named action, and whether
 * a key, button or action is held right now. InputMap keeps the bindings and looks at one event at
 * a time, without memory. InputState builds the held state from the events passed to feed(), so it
 * is only as current as the last one fed, and it consults an InputMap when asked about an action.
 * Between them, two functions translate keys to names and back, using the enum's numeric order for
 * letters and digits and a table for the rest.
 */
#include "platform/core/input.hpp"

#include <algorithm>

namespace plat {

// Linear search by exact, case-sensitive name. The result points into actions_, so adding an
// action may invalidate it.
const InputMap::Action* InputMap::find(std::string_view name) const {
    for (auto& a : actions_)
        if (a.name == name) return &a;
    return nullptr;
}
InputMap::Action* InputMap::find(std::string_view name) {
    for (auto& a : actions_)
        if (a.name == name) return &a;
    return nullptr;
}

bool InputMap::bind(std::string_view action, std::initializer_list<Key> keys) {
    if (find(action)) return false;
    actions_.push_back({std::string(action), std::vector<Key>(keys), {}});
    return true;
}

bool InputMap::has_action(std::string_view action) const { return find(action) != nullptr; }

void InputMap::add_key(std::string_view action, Key key) {
    Action* a = find(action);
    // The pointer is taken after the push, since growth may move the elements.
    if (!a) { actions_.push_back({std::string(action), {}, {}}); a = &actions_.back(); }
    a->keys.push_back(key);
}

void InputMap::add_pad_button(std::string_view action, PadButton button) {
    Action* a = find(action);
    if (!a) { actions_.push_back({std::string(action), {}, {}}); a = &actions_.back(); }
    a->pad.push_back(button);
}

void InputMap::set_keys(std::string_view action, std::vector<Key> keys) {
    Action* a = find(action);
    if (!a) { actions_.push_back({std::string(action), {}, {}}); a = &actions_.back(); }
    a->keys = std::move(keys);
}

// Null means the action does not exist; one that has only pad buttons gives an empty list instead.
// The pointer lasts until the map is next changed.
const std::vector<Key>* InputMap::keys_of(std::string_view action) const {
    const Action* a = find(action);
    return a ? &a->keys : nullptr;
}

std::vector<std::string> InputMap::actions() const {
    std::vector<std::string> out;
    for (auto& a : actions_) out.push_back(a.name);
    return out;
}

// Ignores `pressed` and `echo`, which the two callers below test themselves. Events other than
// keys and pad buttons never match, nor does an unknown action.
bool InputMap::matches(const InputEvent& e, std::string_view action) const {
    const Action* a = find(action);
    if (!a) return false;
    if (e.type == InputEvent::Type::Key)
        return std::find(a->keys.begin(), a->keys.end(), e.key) != a->keys.end();
    if (e.type == InputEvent::Type::PadButton)
        return std::find(a->pad.begin(), a->pad.end(), e.pad_button) != a->pad.end();
    return false;
}

// Skipping echoes makes a held key count as one press, however often it repeats.
bool InputMap::is_pressed(const InputEvent& e, std::string_view action) const {
    return e.pressed && !e.echo && matches(e, action);
}

bool InputMap::is_released(const InputEvent& e, std::string_view action) const {
    return !e.pressed && matches(e, action);
}

namespace {

struct KeyNameEntry {
    Key key;
    std::string_view name;
};

// Every key of the enum that is not a letter or a digit (those are named by their character).
constexpr KeyNameEntry KEY_NAMES[] = {
    {Key::Return, "Enter"}, {Key::Escape, "Escape"}, {Key::Backspace, "Backspace"}, {Key::Tab, "Tab"},
    {Key::Space, "Space"}, {Key::Minus, "Minus"}, {Key::Equals, "Equals"}, {Key::LeftBracket, "Left Bracket"},
    {Key::RightBracket, "Right Bracket"}, {Key::Backslash, "Backslash"}, {Key::Semicolon, "Semicolon"},
    {Key::Apostrophe, "Apostrophe"}, {Key::Grave, "Grave"}, {Key::Comma, "Comma"}, {Key::Period, "Period"},
    {Key::Slash, "Slash"}, {Key::CapsLock, "Caps Lock"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
    {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
    {Key::PrintScreen, "Print Screen"}, {Key::ScrollLock, "Scroll Lock"}, {Key::Pause, "Pause"},
    {Key::Insert, "Insert"}, {Key::Home, "Home"}, {Key::PageUp, "Page Up"}, {Key::Delete, "Delete"},
    {Key::End, "End"}, {Key::PageDown, "Page Down"}, {Key::Right, "Right"}, {Key::Left, "Left"},
    {Key::Down, "Down"}, {Key::Up, "Up"}, {Key::KpEnter, "Keypad Enter"},
    {Key::LeftCtrl, "Left Ctrl"}, {Key::LeftShift, "Left Shift"}, {Key::LeftAlt, "Left Alt"},
    {Key::LeftGui, "Left Super"}, {Key::RightCtrl, "Right Ctrl"}, {Key::RightShift, "Right Shift"},
    {Key::RightAlt, "Right Alt"}, {Key::RightGui, "Right Super"},
};

// The order must follow the enum, because a key's offset from Key::A is the index here: Key::D is
// 7, less 4 gives 3, which is "D".
constexpr std::string_view LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view DIGITS = "1234567890";  // Num1 .. Num9, then Num0

// Touches ASCII letters alone, so the result does not depend on the locale.
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

}  // namespace

// The returned view refers to static text, so callers may keep it.
std::string_view key_name(Key k) {
    const auto n = static_cast<std::uint16_t>(k);
    if (n >= std::uint16_t(Key::A) && n <= std::uint16_t(Key::Z)) return LETTERS.substr(n - std::uint16_t(Key::A), 1);
    if (n >= std::uint16_t(Key::Num1) && n <= std::uint16_t(Key::Num0))
        return DIGITS.substr(n - std::uint16_t(Key::Num1), 1);
    for (const KeyNameEntry& e : KEY_NAMES)
        if (e.key == k) return e.name;
    return {};
}

// One character is looked up by position: "7" is at index 6 of DIGITS, and 30 + 6 is Num7. Other
// single characters fall through to the table, which has no one-character names, and end as
// Unknown.
Key key_from_name(std::string_view name) {
    if (name.size() == 1) {
        const char c = ascii_upper(name[0]);
        if (auto i = LETTERS.find(c); i != std::string_view::npos) return static_cast<Key>(std::uint16_t(Key::A) + i);
        if (auto i = DIGITS.find(c); i != std::string_view::npos) return static_cast<Key>(std::uint16_t(Key::Num1) + i);
    }
    for (const KeyNameEntry& e : KEY_NAMES)
        if (same_name(e.name, name)) return e.key;
    return Key::Unknown;
}

// Keys and pad buttons are held in sets, so a repeated press or a release without a press does no
// harm.
void InputState::feed(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::Key:
        if (e.pressed) keys_.insert(static_cast<std::uint16_t>(e.key));
        else keys_.erase(static_cast<std::uint16_t>(e.key));
        break;
    case T::PadButton:
        if (e.pressed) pad_.insert(static_cast<std::uint8_t>(e.pad_button));
        else pad_.erase(static_cast<std::uint8_t>(e.pad_button));
        break;
    case T::MouseButton: {
        // The enum value is the bit number: Left (1) sets 2 and Right (3) sets 8. is_mouse_down()
        // shifts by the same value.
        auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(e.button));
        mouse_buttons_ = e.pressed ? (mouse_buttons_ | bit) : (mouse_buttons_ & ~bit);
        mouse_ = e.position;
        break;
    }
    case T::MouseMotion: mouse_ = e.position; break;
    case T::Focus:
        // Only losing focus clears the state; gaining it changes nothing.
        if (!e.pressed) release_all();
        break;
    default: break;
    }
}

// The mouse position stays, as it is not a held state.
void InputState::release_all() {
    keys_.clear();
    pad_.clear();
    mouse_buttons_ = 0;
}

bool InputState::is_key_down(Key k) const { return keys_.count(static_cast<std::uint16_t>(k)) > 0; }
bool InputState::is_pad_down(PadButton b) const { return pad_.count(static_cast<std::uint8_t>(b)) > 0; }
bool InputState::is_mouse_down(MouseButton b) const {
    return (mouse_buttons_ >> static_cast<unsigned>(b)) & 1u;
}

// One held key or button of the action is enough. For an unknown action both parts find nothing,
// and the result is false.
bool InputState::is_action_down(const InputMap& map, std::string_view action) const {
    const auto* keys = map.keys_of(action);
    if (keys)
        for (Key k : *keys)
            if (is_key_down(k)) return true;
    // InputMap does not hand out its pad buttons as it does its keys, so each held button is
    // wrapped in a press event and put to matches().
    for (auto b : pad_) {
        InputEvent e = InputEvent::pad(static_cast<PadButton>(b), true);
        if (map.matches(e, action)) return true;
    }
    return false;
}

}  // namespace plat
