// Input routing: press/release semantics, state styles, toggles, mouse
// filters, touch, scrolling by drag, pause, focus navigation, option lists
// and sliders.
#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/option_list.hpp"
#include "platform/ui/rects.hpp"
#include "platform/ui/scroll.hpp"
#include "platform/ui/slider.hpp"
#include "ui_fixture.hpp"

using namespace plat;
using uitest::UiTest;

namespace {

/// Counts a button's signals.
struct Counts {
    // The toggles are kept as a list, so their order and values can be checked as well as their
    // number.
    int pressed = 0, down = 0, up = 0;
    std::vector<bool> toggles;
};

// The connections hold a reference to the caller's Counts, so it must stay alive for as long as
// the button can still emit.
Counts& watch(Button& b, Object& owner, Counts& c) {
    b.pressed.connect(owner, [&c] { ++c.pressed; });
    b.button_down.connect(owner, [&c] { ++c.down; });
    b.button_up.connect(owner, [&c] { ++c.up; });
    b.toggled.connect(owner, [&c](bool on) { c.toggles.push_back(on); });
    return c;
}

// Takes a rectangle for readability, while place() wants the size before the position.
Button* button_at(Node& parent, Rect2 r, const char* text = "") {
    auto* b = parent.emplace_child<Button>(text);
    b->place(Preset::TopLeft, r.size, r.position);
    return b;
}

}  // namespace

TEST_F(UiTest, ButtonFiresOnlyWhenReleasedOverIt) {
    // Steps: d = down, m = move, u = up, at "in" (20,20) or "out" (300,300).
    struct Case {
        const char* name;
        const char* steps;  // pairs: action + 'i'/'o'
        int pressed, down, up;
    };
    // In "didiui" the second press first ends the open one, which gives two downs and two ups but
    // only one completed press. In "diuo" no move reports that the pointer left, so the release
    // has to be judged by its own position.
    const Case cases[] = {
        {"press and release inside", "diui", 1, 1, 1},
        {"a second press without a release starts over", "didiui", 1, 2, 2},
        {"press, drag off, release outside", "dimouo", 0, 1, 1},
        {"press, drag off and back, release inside", "dimomiui", 1, 1, 1},
        {"press outside, release inside", "domiui", 0, 0, 0},
        {"released outside without a move", "diuo", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object owner;
        auto* b = button_at(tree.root(), {0, 0, 100, 40});
        Counts n;
        watch(*b, owner, n);
        layout();
        // Each step is two characters, an action and a place, so the strings must have an even
        // length.
        for (const char* s = c.steps; *s; s += 2) {
            const Vec2 p = s[1] == 'i' ? Vec2{20, 20} : Vec2{300, 300};
            if (s[0] == 'd') mouse_down(p);
            else if (s[0] == 'm') mouse_move(p);
            else mouse_up(p);
        }
        EXPECT_EQ(n.pressed, c.pressed);
        EXPECT_EQ(n.down, c.down);
        EXPECT_EQ(n.up, c.up);
        EXPECT_FALSE(b->is_held());
        // Freeing is only queued, so the deletions are flushed at once. Otherwise this button
        // would still lie at the same spot in the next round, with signals bound to counters that
        // are gone.
        b->queue_free();
        tree.flush_deletions();
    }
}

TEST_F(UiTest, ButtonDrawsTheStyleAndColourOfItsState) {
    auto* b = button_at(tree.root(), {100, 100, 200, 50}, "GO");
    // Each state gets its own face and font colour, so drawing with the style of a wrong state
    // cannot go unnoticed. The s + 1 keeps the first state from being plain black.
    for (std::size_t s = 0; s < BUTTON_STATE_COUNT; ++s) {
        PanelStyle st;
        st.face = Color{0.1f * float(s + 1), 0, 0, 1};
        st.set_margins(10, 5);
        b->set_style(ButtonState(s), st);
        b->set_font_color(ButtonState(s), Color{0, 0.1f * float(s + 1), 0, 1});
    }
    Counts n;
    Object owner;
    watch(*b, owner, n);
    layout();
    // Records a frame in the button's present state and compares both the drawn commands and
    // draw_state() with the wanted state. It sends no input, so it can be called between any two
    // steps.
    auto drawn = [&](ButtonState want) {
        FrameRecording rec;
        rec.record(tree, display.size);
        const Canvas& cv = rec.layers.front()->canvas;
        // The checks below index the first two commands; this stops the lambda, though not the
        // whole test, when they are missing.
        ASSERT_GE(cv.size(), 2u);
        EXPECT_EQ(cv.commands()[0].kind, DrawKind::Panel);
        EXPECT_EQ(cv.style(cv.commands()[0]), b->style(want));
        EXPECT_EQ(cv.commands()[0].rect, (Rect2{0, 0, 200, 50}));
        EXPECT_EQ(cv.commands()[1].kind, DrawKind::Text);
        EXPECT_EQ(cv.text(cv.commands()[1]), "GO");
        EXPECT_EQ(cv.commands()[1].color, b->font_color(want));
        EXPECT_EQ(b->draw_state(), want);
    };
    drawn(ButtonState::Normal);
    mouse_move({150, 120});
    drawn(ButtonState::Hover);
    mouse_down({150, 120});
    drawn(ButtonState::Pressed);
    mouse_move({500, 500});  // dragged off: no longer shown pressed
    drawn(ButtonState::Normal);
    mouse_up({500, 500});
    // The pointer was released well away from the button, so the focus style is not hidden by the
    // hover style.
    key(Key::Tab);
    drawn(ButtonState::Focus);
    b->set_disabled(true);
    drawn(ButtonState::Disabled);
    // Both ways of pressing are tried, by pointer and by key. No press was completed earlier
    // either, since the only one was released outside.
    click({150, 120});
    key(Key::Return);
    EXPECT_EQ(n.pressed, 0);  // disabled: no input at all
}

TEST_F(UiTest, ToggleButtonAndSwitchFlipOnCompletedPresses) {
    // A plain button flips only once toggle_mode is set, whereas the Switch below flips without
    // any setting.
    auto* t = button_at(tree.root(), {0, 0, 100, 40});
    t->toggle_mode = true;
    auto* sw = tree.root().emplace_child<Switch>();
    sw->place(Preset::TopLeft, {60, 30}, {0, 100});
    Counts tn, sn;
    Object owner;
    watch(*t, owner, tn);
    watch(*sw, owner, sn);
    layout();

    click({10, 10});
    click({10, 10});
    mouse_down({10, 10});
    mouse_up({400, 400});  // not completed: no flip
    // Two completed clicks turn it on and off again. The abandoned press adds no entry, so the
    // button ends up off.
    EXPECT_EQ(tn.toggles, (std::vector<bool>{true, false}));
    EXPECT_EQ(tn.pressed, 2);
    EXPECT_FALSE(t->is_pressed());

    click({20, 110});
    EXPECT_TRUE(sw->is_pressed());
    EXPECT_EQ(sw->draw_state(), ButtonState::Pressed);  // "on" draws as pressed
    // Setting the state from code is silent unless notify is given, so the list of toggles does
    // not grow here.
    sw->set_pressed(false);  // quietly
    EXPECT_EQ(sn.toggles, (std::vector<bool>{true}));
    sw->set_pressed(true, /*notify=*/true);
    EXPECT_EQ(sn.toggles, (std::vector<bool>{true, true}));
}

TEST_F(UiTest, MouseFiltersDecideWhatLiesBeneathAndWhatTheGameSees) {
    // The catcher is added first, so it lies beneath the other controls and counts only the
    // presses they let through.
    auto* game = add<uitest::GameCatcher>();
    auto* b = button_at(tree.root(), {0, 0, 100, 100});
    Counts n;
    Object owner;
    watch(*b, owner, n);
    // An atmosphere-like cover that ignores input lies over the button.
    auto* glow = add<ColorRect>();
    glow->place(Preset::FullRect);
    glow->mouse_filter = MouseFilter::Ignore;
    // A pass-through group over the right half with a stopping backdrop in its lower half.
    auto* group = add<Control>();
    group->mouse_filter = MouseFilter::Pass;
    // The group covers x from 480 to 960 and y from 0 to 540, and its backdrop only the part below
    // y 270. A click at (600, 100) therefore meets just the group, while one at (600, 400) meets
    // the backdrop.
    group->place(Preset::TopLeft, {480, 540}, {480, 0});
    auto* backdrop = group->emplace_child<ColorRect>();
    backdrop->place(Preset::BottomWide, {0, 270});
    layout();

    click({50, 50});
    EXPECT_EQ(n.pressed, 1);
    EXPECT_EQ(game->presses, 0);  // the button took it
    click({600, 100});
    EXPECT_EQ(game->presses, 1);  // only the pass-through group: the game gets it
    click({600, 400});
    EXPECT_EQ(game->presses, 1);  // the backdrop stops it
    // Being disabled stops the button from reacting, not from covering what lies beneath it.
    b->set_disabled(true);
    click({50, 50});
    EXPECT_EQ(game->presses, 1);  // a disabled button still covers the game
}

TEST_F(UiTest, HigherLayersTakeThePointerBeforeLaterTreeOrder) {
    // A HUD layer added first still lies above a full-window screen added later,
    // which in turn lies above a background layer.
    auto* hud = add<CanvasLayer>();
    // The layer number decides before the order in the tree does: 5 lies above the screen, which
    // is in no layer of its own, and -1 lies below it.
    hud->layer = 5;
    auto* hud_btn = button_at(*hud, {0, 0, 100, 100});
    auto* back = add<CanvasLayer>();
    back->layer = -1;
    auto* back_btn = button_at(*back, {200, 0, 100, 100});
    auto* screen = add<ColorRect>();
    screen->place(Preset::FullRect);
    layout();
    EXPECT_EQ(gui.control_at({50, 50}), hud_btn);
    EXPECT_EQ(gui.control_at({250, 50}), screen);
    // The lookup heeds visibility at once; no new layout is needed before the button beneath is
    // found.
    screen->visible = false;
    EXPECT_EQ(gui.control_at({250, 50}), back_btn);
}

TEST_F(UiTest, TwoTouchesHoldTwoButtonsAtOnce) {
    auto* slide = button_at(tree.root(), {0, 400, 150, 92});
    auto* jump = button_at(tree.root(), {800, 400, 150, 92});
    Counts s, j;
    Object owner;
    watch(*slide, owner, s);
    watch(*jump, owner, j);
    layout();
    using T = InputEvent::Type;
    // The second argument tells the fingers apart. Finger 0 holds `jump` and finger 1 holds
    // `slide`, so each release must complete only the press made by the same finger.
    touch(T::TouchDown, 0, {850, 450});
    touch(T::TouchDown, 1, {50, 450});
    EXPECT_TRUE(jump->is_held());
    EXPECT_TRUE(slide->is_held());
    touch(T::TouchUp, 1, {50, 450});
    EXPECT_EQ(s.pressed, 1);
    // Lifting the other finger must not end this press.
    EXPECT_TRUE(jump->is_held());
    EXPECT_EQ(j.up, 0);
    touch(T::TouchUp, 0, {850, 450});
    EXPECT_EQ(j.down, 1);
    EXPECT_EQ(j.up, 1);
}

TEST_F(UiTest, TouchDragOnAButtonInAScrollScrollsInsteadOfPressing) {
    auto* scroll = add<Scroll>();
    scroll->place(Preset::TopLeft, {300, 200});
    auto* list = scroll->emplace_child<VBox>();
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i) {
        auto* b = list->emplace_child<Button>();
        // Ten rows of at least 50 make the list taller than the view of 200, so there is something
        // to scroll.
        b->set_custom_minimum_size({0, 50});
        rows.push_back(b);
    }
    Counts n;
    Object owner;
    watch(*rows[1], owner, n);
    layout();
    using T = InputEvent::Type;
    touch(T::TouchDown, 0, {100, 80});
    touch(T::TouchDrag, 0, {100, 75}, {0, -5});  // below the threshold: still a press
    EXPECT_TRUE(rows[1]->is_held());
    touch(T::TouchDrag, 0, {100, 50}, {0, -25});
    EXPECT_FALSE(rows[1]->is_held());
    // The finger went from y 80 to y 50, so the offset is 30. That includes the 5 pixels moved
    // before the threshold was passed, not just the last 25.
    EXPECT_EQ(scroll->scroll_offset().y, 30);  // the content follows the finger from the start
    touch(T::TouchUp, 0, {100, 50});
    EXPECT_EQ(n.pressed, 0);
    // Taking the press over for scrolling still sends button_up, so every button_down is matched,
    // but `pressed` stays silent.
    EXPECT_EQ(n.down, 1);
    EXPECT_EQ(n.up, 1);
}

TEST_F(UiTest, ControlsOfPausedNodesTakeNoInput) {
    auto* world = add<Control>();
    // Both full-window parents ignore the mouse. Without that, the later one would cover the first
    // button and hide whether the pause is what stops it.
    world->mouse_filter = MouseFilter::Ignore;
    world->place(Preset::FullRect);
    auto* paused_btn = button_at(*world, {0, 0, 100, 100});
    auto* hud = add<Control>();
    hud->mouse_filter = MouseFilter::Ignore;
    hud->place(Preset::FullRect);
    // The mode is set on the parent only; the button below it keeps working during the pause
    // because it inherits the mode.
    hud->set_process_mode(ProcessMode::Always);
    auto* live_btn = button_at(*hud, {200, 0, 100, 100});
    Counts p, l;
    Object owner;
    watch(*paused_btn, owner, p);
    watch(*live_btn, owner, l);
    tree.set_paused(true);
    layout();
    click({50, 50});
    click({250, 50});
    EXPECT_EQ(p.pressed, 0);
    EXPECT_EQ(l.pressed, 1);
}

TEST_F(UiTest, FocusMovesByTabAndByGeometryAndSkipsWhatCannotTakeIt) {
    // A 3 × 2 grid of buttons; b4 is disabled and b5 hidden.
    //   b0 b1 b2
    //   b3 b4 b5
    std::vector<Button*> b;
    // Integer division gives the row and the remainder the column: index 4 lands at (120, 60), in
    // the second row and second column.
    for (int i = 0; i < 6; ++i) b.push_back(button_at(tree.root(), {float(i % 3) * 120, float(i / 3) * 60, 100, 40}));
    b[4]->set_disabled(true);
    b[5]->visible = false;
    Counts n;
    Object owner;
    watch(*b[3], owner, n);
    layout();

    // With nothing focused, the first Tab goes to the first button.
    key(Key::Tab);
    EXPECT_EQ(gui.focus_owner(), b[0]);
    EXPECT_TRUE(b[0]->has_visible_focus());
    key(Key::Tab);
    key(Key::Tab);
    EXPECT_EQ(gui.focus_owner(), b[2]);
    key(Key::Tab);
    EXPECT_EQ(gui.focus_owner(), b[3]);  // b4, b5 skipped on the way round
    key(Key::Tab);
    EXPECT_EQ(gui.focus_owner(), b[0]);
    key(Key::Tab, MOD_SHIFT);
    // Going backwards from the first button wraps to b3, the last one able to take the focus.
    EXPECT_EQ(gui.focus_owner(), b[3]);

    key(Key::Up);
    EXPECT_EQ(gui.focus_owner(), b[0]);
    key(Key::Right);
    EXPECT_EQ(gui.focus_owner(), b[1]);
    tree.dispatch_input(InputEvent::pad(PadButton::DpadRight, true));
    EXPECT_EQ(gui.focus_owner(), b[2]);
    key(Key::Down);  // b5 is hidden and b4 disabled: the nearest below is b3
    EXPECT_EQ(gui.focus_owner(), b[3]);
    key(Key::Left);  // nothing further left: the focus stays
    EXPECT_EQ(gui.focus_owner(), b[3]);

    key(Key::Return);
    tree.dispatch_input(InputEvent::pad(PadButton::A, true));
    tree.dispatch_input(InputEvent::pad(PadButton::A, false));
    // Return makes one press, and the pad's A button, pressed and released, makes the other.
    EXPECT_EQ(n.pressed, 2);

    // Hiding the focused control drops the focus.
    b[3]->visible = false;
    // The focus is checked after a layout pass following the change of visibility.
    layout();
    EXPECT_EQ(gui.focus_owner(), nullptr);
}

TEST_F(UiTest, KeyboardFocusKeepsTheFocusedRowInView) {
    auto* scroll = add<Scroll>();
    scroll->place(Preset::TopLeft, {300, 200});
    auto* list = scroll->emplace_child<VBox>();
    // Without gaps, row i starts at exactly i times 50, which the offsets below rely on.
    list->set_separation(0);
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i) {
        auto* b = list->emplace_child<Button>();
        b->set_custom_minimum_size({0, 50});
        rows.push_back(b);
    }
    layout();
    // The first Down only gives the focus to row 0, so six of them reach row 5.
    for (int i = 0; i < 6; ++i) key(Key::Down);
    EXPECT_EQ(gui.focus_owner(), rows[5]);
    EXPECT_EQ(scroll->scroll_offset().y, 100);  // row 5's bottom (300) at the view's bottom
    key(Key::Tab, MOD_SHIFT);
    key(Key::Tab, MOD_SHIFT);
    key(Key::Tab, MOD_SHIFT);
    EXPECT_EQ(gui.focus_owner(), rows[2]);
    // At offset 100 the view spans 100 to 300. Row 2 spans 100 to 150, so it just fits at the top.
    EXPECT_EQ(scroll->scroll_offset().y, 100);  // still in view: no move
    key(Key::Up);
    // Row 1 begins at 50, above the view, so the list scrolls by only as much as is needed to show
    // it.
    EXPECT_EQ(scroll->scroll_offset().y, 50);
    // A pointer press focuses without scrolling.
    click({100, 180});
    // At offset 50 a click at y 180 meets the content at 230, which is in row 4 (200 to 250).
    EXPECT_EQ(gui.focus_owner(), rows[4]);
    EXPECT_FALSE(rows[4]->has_visible_focus());
    EXPECT_EQ(scroll->scroll_offset().y, 50);
}

TEST_F(UiTest, ADialogBackdropKeepsFocusAwayFromWhatLiesBeneath) {
    auto* under = button_at(tree.root(), {0, 0, 100, 40});
    auto* dialog = add<Control>();
    dialog->place(Preset::FullRect);
    // The backdrop is added before the two buttons, so it covers what is beneath the dialog but
    // not the dialog's own buttons.
    auto* backdrop = dialog->emplace_child<ColorRect>();
    backdrop->place(Preset::FullRect);
    auto* ok = button_at(*dialog, {400, 250, 100, 40});
    auto* cancel = button_at(*dialog, {520, 250, 100, 40});
    layout();
    // Only two buttons can take the focus, so four Tabs go ok, cancel, ok, cancel. More rounds
    // than buttons also test the wrap-around.
    for (int i = 0; i < 4; ++i) {
        key(Key::Tab);
        EXPECT_NE(gui.focus_owner(), under);
    }
    EXPECT_EQ(gui.focus_owner(), cancel);
    // Once the dialog is hidden, its backdrop no longer keeps the focus away from the button
    // beneath.
    dialog->visible = false;
    layout();
    key(Key::Tab);
    EXPECT_EQ(gui.focus_owner(), under);
    (void)ok;
}

TEST_F(UiTest, OptionListSelectsAndSteps) {
    auto* opts = tree.root().emplace_child<OptionList>();
    opts->place(Preset::TopLeft, {200, 40});
    for (const char* s : {"Low", "Medium", "High"}) opts->add_item(s);
    std::vector<int> picked;
    Object owner;
    opts->item_selected.connect(owner, [&](int i) { picked.push_back(i); });
    layout();

    EXPECT_EQ(opts->selected(), 0);  // the first item is shown at once
    EXPECT_EQ(opts->text(), "Low");
    click({150, 20});  // right part: next
    click({5, 20});    // left arrow: back
    click({5, 20});    // wraps round to the last
    // From item 0 the clicks lead to 1, back to 0, and then round to 2; each change is reported
    // once.
    EXPECT_EQ(picked, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(opts->text(), "High");

    // Keys go to the control that has the focus, so it is given directly here.
    gui.set_focus(opts);
    // Right on the last item wraps to the first and is reported, which adds the final 0 to
    // `picked`.
    key(Key::Right);
    EXPECT_EQ(opts->selected(), 0);
    opts->wrap_around = false;
    key(Key::Left);
    EXPECT_EQ(opts->selected(), 0);  // at the start already
    // There are three items, so index 7 is out of range and the selection stays as it was.
    opts->select(7);                 // refused
    EXPECT_EQ(opts->selected(), 0);
    opts->select(2);  // quietly
    EXPECT_EQ(picked, (std::vector<int>{1, 0, 2, 0}));
    EXPECT_EQ(opts->text(), "High");
}

TEST_F(UiTest, SliderClampsSnapsAndReportsEachStep) {
    auto* s = tree.root().emplace_child<Slider>(0.55, 1.2, 0.05);
    s->place(Preset::TopLeft, {300, 32});
    std::vector<double> seen;
    Object owner;
    s->value_changed.connect(owner, [&](double v) { seen.push_back(v); });
    layout();

    struct Case { double in, want; };
    // Values snap to steps counted from the minimum: 1.02 is 9.4 steps above 0.55 and goes to step
    // 9, which is 1.0, while 1.03 is 9.6 steps and goes to step 10, which is 1.05. Values outside
    // the range end at its limits.
    const Case cases[] = {
        {1.0, 1.0}, {1.02, 1.0}, {1.03, 1.05}, {-3, 0.55}, {0.57, 0.55}, {9, 1.2}, {1.15, 1.15},
    };
    for (const Case& c : cases) {
        s->set_value(c.in);
        EXPECT_DOUBLE_EQ(s->value(), c.want) << c.in;
    }
    EXPECT_EQ(seen.size(), 5u);  // 1.02 and 0.57 changed nothing

    // A drag from end to end passes every one of the fourteen positions once.
    s->set_value(0.55);
    // Clearing the list drops the report of the reset just above, so only the drag is counted.
    seen.clear();
    mouse_down({0, 16});
    // A step is about 300/13 = 23 pixels wide and the pointer moves 3 at a time, so several moves
    // fall on one position and only the first of them may report.
    for (float x = 0; x <= 300; x += 3) mouse_move({x, 16});
    mouse_up({300, 16});
    // Fourteen positions give 13 changes, since the drag starts on the first one.
    EXPECT_EQ(seen.size(), 13u);
    EXPECT_DOUBLE_EQ(s->value(), 1.2);

    gui.set_focus(s);
    key(Key::Left);
    key(Key::Left);
    // Each key press moves by one step of 0.05, so two take 1.2 down to 1.1.
    EXPECT_DOUBLE_EQ(s->value(), 1.1);
    key(Key::Home);
    EXPECT_DOUBLE_EQ(s->value(), 0.55);
}
