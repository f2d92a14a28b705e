#include <gtest/gtest.h>

#include "platform/core/scene_tree.hpp"

using namespace plat;

TEST(InputMap, BindingAnExistingActionChangesNothing) {
    InputMap map;
    EXPECT_TRUE(map.bind("jump", {Key::Return}));
    EXPECT_FALSE(map.bind("jump", {Key::Space, Key::W, Key::Up}));
    ASSERT_NE(map.keys_of("jump"), nullptr);
    EXPECT_EQ(*map.keys_of("jump"), (std::vector<Key>{Key::Return}));
}

TEST(InputMap, PressReleaseAndEchoByPhysicalKey) {
    InputMap map;
    map.bind("slide", {Key::Down, Key::S});
    map.add_pad_button("slide", PadButton::B);
    EXPECT_TRUE(map.is_pressed(InputEvent::key_event(Key::S, true), "slide"));
    EXPECT_FALSE(map.is_pressed(InputEvent::key_event(Key::S, true, /*echo=*/true), "slide"));
    EXPECT_TRUE(map.is_released(InputEvent::key_event(Key::Down, false), "slide"));
    EXPECT_FALSE(map.is_pressed(InputEvent::key_event(Key::W, true), "slide"));
    EXPECT_TRUE(map.is_pressed(InputEvent::pad(PadButton::B, true), "slide"));
    EXPECT_FALSE(map.is_pressed(InputEvent::key_event(Key::S, true), "nope"));
}

TEST(InputState, HeldActionsFollowTheEventStream) {
    SceneTree tree;
    tree.input_map().bind("jump", {Key::Space, Key::W});
    tree.dispatch_input(InputEvent::key_event(Key::W, true));
    EXPECT_TRUE(tree.is_action_down("jump"));
    tree.dispatch_input(InputEvent::focus(false));
    EXPECT_FALSE(tree.is_action_down("jump"));
}
