#pragma once
// A scene tree with a Gui over a fake display and clipboard, and helpers that
// feed input through the tree as the frame loop would.
#include <gtest/gtest.h>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/ui/gui.hpp"
#include "ui_fakes.hpp"

namespace uitest {

using namespace plat;

/// Records what reached the game after the interface (unhandled input).
struct GameCatcher : Node {
    int presses = 0, keys = 0;
    void unhandled_input(const InputEvent& e) override {
        if (e.type == InputEvent::Type::MouseButton && e.pressed) ++presses;
        if (e.type == InputEvent::Type::TouchDown) ++presses;
        if (e.type == InputEvent::Type::Key && e.pressed) ++keys;
    }
};

struct UiTest : ::testing::Test {
    SceneTree tree;
    FakeDisplay display;
    FakeClipboard clipboard;
    Gui gui{tree, display, clipboard};

    template <class T, class... A> T* add(A&&... args) {
        return tree.root().emplace_child<T>(std::forward<A>(args)...);
    }
    void layout() { gui.layout(); }

    void mouse_down(Vec2 p) { tree.dispatch_input(InputEvent::mouse_button(MouseButton::Left, true, p)); }
    void mouse_up(Vec2 p) { tree.dispatch_input(InputEvent::mouse_button(MouseButton::Left, false, p)); }
    void mouse_move(Vec2 p) { tree.dispatch_input(InputEvent::mouse_motion(p, {})); }
    void click(Vec2 p) { mouse_move(p); mouse_down(p); mouse_up(p); }
    void touch(InputEvent::Type t, int index, Vec2 p, Vec2 rel = {}) {
        tree.dispatch_input(InputEvent::touch(t, index, p, rel));
    }
    void key(Key k, std::uint16_t mods = MOD_NONE) {
        InputEvent down = InputEvent::key_event(k, true);
        down.mods = mods;
        tree.dispatch_input(down);
        InputEvent up = InputEvent::key_event(k, false);
        up.mods = mods;
        tree.dispatch_input(up);
    }
    void type(const std::string& utf8) { tree.dispatch_input(InputEvent::text_input(utf8)); }
};

}  // namespace uitest
