/*
 * Checks the way from a raw input event to a named action. InputMap ties action names to keys and
 * pad buttons and tells whether an event presses or releases an action, while SceneTree turns
 * dispatched events into a held state. The tests of the map use hand-made events on a bare
 * InputMap; the held-state test goes through a tree and the map it owns. The last test checks key
 * names in both directions.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_tree.hpp"

using namespace plat;

TEST(InputMap, BindingAnExistingActionChangesNothing) {
    InputMap map;
    EXPECT_TRUE(map.bind("jump", {Key::Return}));
    // The second bind reports false and adds none of its keys, so a binding made earlier survives
    // a later one for the same action.
    EXPECT_FALSE(map.bind("jump", {Key::Space, Key::W, Key::Up}));
    ASSERT_NE(map.keys_of("jump"), nullptr);
    EXPECT_EQ(*map.keys_of("jump"), (std::vector<Key>{Key::Return}));
}

TEST(InputMap, PressReleaseAndEchoByPhysicalKey) {
    InputMap map;
    map.bind("slide", {Key::Down, Key::S});
    map.add_pad_button("slide", PadButton::B);
    EXPECT_TRUE(map.is_pressed(InputEvent::key_event(Key::S, true), "slide"));
    // An echo is the repeat of a key already held, so it does not count as a new press.
    EXPECT_FALSE(map.is_pressed(InputEvent::key_event(Key::S, true, /*echo=*/true), "slide"));
    EXPECT_TRUE(map.is_released(InputEvent::key_event(Key::Down, false), "slide"));
    EXPECT_FALSE(map.is_pressed(InputEvent::key_event(Key::W, true), "slide"));
    EXPECT_TRUE(map.is_pressed(InputEvent::pad(PadButton::B, true), "slide"));
    // An unknown action simply answers false.
    EXPECT_FALSE(map.is_pressed(InputEvent::key_event(Key::S, true), "nope"));
}

TEST(InputState, HeldActionsFollowTheEventStream) {
    SceneTree tree;
    tree.input_map().bind("jump", {Key::Space, Key::W});
    tree.dispatch_input(InputEvent::key_event(Key::W, true));
    EXPECT_TRUE(tree.is_action_down("jump"));
    tree.dispatch_input(InputEvent::focus(false));
    // No release of W was sent: losing focus alone lets the action go. Otherwise a key released
    // while the window is out of focus would leave it stuck down.
    EXPECT_FALSE(tree.is_action_down("jump"));
}

// Unlike bind, set_keys overwrites the keys of an existing action, and it creates the action when
// there is none.
TEST(InputMap, SetKeysReplacesTheKeysAndKeepsThePad) {
    InputMap map;
    map.bind("jump", {Key::Space, Key::W});
    map.add_pad_button("jump", PadButton::A);
    map.set_keys("jump", {Key::J});
    EXPECT_EQ(*map.keys_of("jump"), (std::vector<Key>{Key::J}));
    EXPECT_FALSE(map.is_pressed(InputEvent::key_event(Key::Space, true), "jump"));
    EXPECT_TRUE(map.is_pressed(InputEvent::key_event(Key::J, true), "jump"));
    EXPECT_TRUE(map.is_pressed(InputEvent::pad(PadButton::A, true), "jump"));
    map.set_keys("dash", {Key::D});  // a new action
    EXPECT_TRUE(map.has_action("dash"));
}

TEST(KeyNames, NamesAndBackForEveryKeyOfTheEnum) {
    const std::pair<Key, std::string_view> cases[] = {
        {Key::Space, "Space"}, {Key::W, "W"}, {Key::A, "A"}, {Key::Z, "Z"}, {Key::Num1, "1"}, {Key::Num0, "0"},
        {Key::Up, "Up"}, {Key::Escape, "Escape"}, {Key::LeftShift, "Left Shift"}, {Key::KpEnter, "Keypad Enter"},
        {Key::F12, "F12"}, {Key::Return, "Enter"},
    };
    for (auto [k, name] : cases) {
        EXPECT_EQ(key_name(k), name);
        EXPECT_EQ(key_from_name(name), k) << name;
    }
    // Every named number comes back as itself; names are unique.
    for (int n = 1; n < 256; ++n) {
        const std::string_view name = key_name(static_cast<Key>(n));
        if (!name.empty()) {
            // If two keys shared a name, the lookup could give back just one of them and the other
            // would fail here. Numbers without a name are skipped.
            EXPECT_EQ(key_from_name(name), static_cast<Key>(n)) << name;
        }
    }
    // Case is ignored; anything else is no key.
    EXPECT_EQ(key_from_name("left shift"), Key::LeftShift);
    EXPECT_EQ(key_from_name("w"), Key::W);
    // Names must match whole: a leading space is not trimmed, and digits are not read as a key
    // number.
    for (std::string_view bad : {"", "Spacebar", " Space", "é", "Unknown", "99"}) EXPECT_EQ(key_from_name(bad), Key::Unknown) << bad;
    EXPECT_EQ(key_name(Key::Unknown), "");
    EXPECT_EQ(key_name(static_cast<Key>(200)), "");
}
