#include "platform/core/input.hpp"

#include <algorithm>

namespace plat {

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
    if (!a) { actions_.push_back({std::string(action), {}, {}}); a = &actions_.back(); }
    a->keys.push_back(key);
}

void InputMap::add_pad_button(std::string_view action, PadButton button) {
    Action* a = find(action);
    if (!a) { actions_.push_back({std::string(action), {}, {}}); a = &actions_.back(); }
    a->pad.push_back(button);
}

const std::vector<Key>* InputMap::keys_of(std::string_view action) const {
    const Action* a = find(action);
    return a ? &a->keys : nullptr;
}

std::vector<std::string> InputMap::actions() const {
    std::vector<std::string> out;
    for (auto& a : actions_) out.push_back(a.name);
    return out;
}

bool InputMap::matches(const InputEvent& e, std::string_view action) const {
    const Action* a = find(action);
    if (!a) return false;
    if (e.type == InputEvent::Type::Key)
        return std::find(a->keys.begin(), a->keys.end(), e.key) != a->keys.end();
    if (e.type == InputEvent::Type::PadButton)
        return std::find(a->pad.begin(), a->pad.end(), e.pad_button) != a->pad.end();
    return false;
}

bool InputMap::is_pressed(const InputEvent& e, std::string_view action) const {
    return e.pressed && !e.echo && matches(e, action);
}

bool InputMap::is_released(const InputEvent& e, std::string_view action) const {
    return !e.pressed && matches(e, action);
}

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
        auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(e.button));
        mouse_buttons_ = e.pressed ? (mouse_buttons_ | bit) : (mouse_buttons_ & ~bit);
        mouse_ = e.position;
        break;
    }
    case T::MouseMotion: mouse_ = e.position; break;
    case T::Focus:
        if (!e.pressed) release_all();
        break;
    default: break;
    }
}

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

bool InputState::is_action_down(const InputMap& map, std::string_view action) const {
    const auto* keys = map.keys_of(action);
    if (keys)
        for (Key k : *keys)
            if (is_key_down(k)) return true;
    for (auto b : pad_) {
        InputEvent e = InputEvent::pad(static_cast<PadButton>(b), true);
        if (map.matches(e, action)) return true;
    }
    return false;
}

}  // namespace plat
