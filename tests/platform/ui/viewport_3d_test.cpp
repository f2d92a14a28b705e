/*
 * Checks how a Viewport3D turns presses and moves into drag signals, how it gives up a touch to a
 * scroll around it, and that it adds its scene to a frame only while shown. Input goes through the
 * scene tree as in the fixture, DragLog gathers the signals, and the tests compare counts and
 * sideways steps. Each test calls layout() first, so that the view has its rect before input or
 * drawing depends on it.
 */
#include <gtest/gtest.h>

#include "platform/gfx/null/null_renderer.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/scroll.hpp"
#include "platform/ui/viewport_3d.hpp"
#include "ui_fixture.hpp"

using namespace uitest;

namespace {

// What the drag hook reported.
struct DragLog {
    // Starts and ends are counted apart, so a drag that ends twice or never ends shows up.
    int started = 0, ended = 0;
    std::vector<float> dx;
    // The callbacks hold this log's address, so it must stay in place while the view can still
    // emit. Only the x part of each step is kept.
    void watch(Viewport3D& v, const Object& owner) {
        v.drag_started.connect(owner, [this] { ++started; });
        v.drag_ended.connect(owner, [this] { ++ended; });
        v.dragged.connect(owner, [this](Vec2 d) { dx.push_back(d.x); });
    }
};

// The fixture's mouse_move sends a zero relative motion and its press helpers only the left
// button; these two let a test choose both.
struct ViewportTest : UiTest {
    void move(Vec2 p, Vec2 rel) { tree.dispatch_input(InputEvent::mouse_motion(p, rel)); }
    void button(MouseButton b, bool down, Vec2 p) { tree.dispatch_input(InputEvent::mouse_button(b, down, p)); }
    Object owner;
    DragLog log;
};

}  // namespace

TEST_F(ViewportTest, AMouseDragReportsItsMovementUntilTheRelease) {
    auto* view = add<Viewport3D>();
    // The view covers x 20 to 420 and y 10 to 260, so {100, 100} is on it and {600, 90} is off it.
    view->place(Preset::TopLeft, {400, 250}, {20, 10});
    log.watch(*view, owner);
    layout();
    move({100, 100}, {5, 0});  // hovering: no drag
    EXPECT_TRUE(log.dx.empty());
    button(MouseButton::Right, true, {100, 100});  // not the left button
    button(MouseButton::Right, false, {100, 100});
    EXPECT_EQ(log.started, 0);
    mouse_down({100, 100});
    EXPECT_TRUE(view->is_dragging());
    move({130, 104}, {30, 4});
    move({600, 90}, {470, -14});  // off the view: the press still holds it
    mouse_up({600, 90});
    move({610, 90}, {10, 0});
    EXPECT_EQ(log.started, 1);
    EXPECT_EQ(log.ended, 1);
    // Neither the hover step of 5 nor the step of 10 after the release may appear here.
    EXPECT_EQ(log.dx, (std::vector<float>{30, 470}));
    EXPECT_FALSE(view->is_dragging());
}

TEST_F(ViewportTest, TouchDragsTurnTheViewAndAVerticalOneInAScrollScrollsInstead) {
    auto* scroll = add<Scroll>();
    scroll->place(Preset::TopLeft, {500, 300});
    auto* column = scroll->emplace_child<VBox>();
    auto* view = column->emplace_child<Viewport3D>();
    // The children need at least 250 + 600 = 850 in height inside a scroll 300 high, so there is
    // room to scroll.
    view->set_custom_minimum_size({0, 250});
    column->emplace_child<Control>()->set_custom_minimum_size({0, 600});
    log.watch(*view, owner);
    layout();
    using T = InputEvent::Type;
    // Sideways: every drag turns; the scroll cannot move sideways and leaves it alone.
    touch(T::TouchDown, 0, {200, 100});
    touch(T::TouchDrag, 0, {208, 100}, {8, 0});
    touch(T::TouchDrag, 0, {240, 102}, {32, 2});
    touch(T::TouchUp, 0, {240, 102});
    // The small first step of 8 is reported too, not held back or merged into the next one.
    EXPECT_EQ(log.dx, (std::vector<float>{8, 32}));
    EXPECT_EQ(log.started, 1);
    EXPECT_EQ(log.ended, 1);
    // Upward past the threshold: the column scrolls and the drag ends there.
    touch(T::TouchDown, 1, {200, 200});
    touch(T::TouchDrag, 1, {200, 170}, {0, -30});
    EXPECT_EQ(log.ended, 2);
    EXPECT_FALSE(view->is_dragging());
    EXPECT_GT(scroll->scroll_offset().y, 0);
    // A sideways step after the scroll has taken the finger does not give it back to the view.
    touch(T::TouchDrag, 1, {230, 160}, {30, -10});
    touch(T::TouchUp, 1, {230, 160});
    EXPECT_EQ(log.dx.size(), 2u);  // what the scroll took never turned the view
    // The release must not report a second end for a drag that the scroll already ended.
    EXPECT_EQ(log.ended, 2);
}

TEST_F(ViewportTest, DrawsItsSceneOverItsRectOnlyWhileVisible) {
    auto* view = add<Viewport3D>();
    view->place(Preset::TopLeft, {320, 250}, {40, 30});
    layout();
    FrameRecording rec;
    NullRenderer null;
    // Records and renders a fresh frame, then counts the scene commands in it. rec is reused, so
    // the zero after hide() also needs record() to drop the earlier frame.
    auto views = [&] {
        rec.record(tree, {960, 540});
        null.render(rec, ViewportFit::fit({960, 540}));
        int n = 0;
        for (auto* l : rec.layers)
            for (const DrawCmd& c : l->canvas.commands())
                if (c.kind == DrawKind::View3D) {
                    EXPECT_EQ(c.scene3d, &view->scene);
                    // The command's rect is local to the view, so its corner is compared after the
                    // transform.
                    EXPECT_EQ(c.xf.apply(c.rect.position), (Vec2{40, 30}));
                    EXPECT_EQ(c.rect.size, (Vec2{320, 250}));
                    ++n;
                }
        return n;
    };
    EXPECT_EQ(views(), 1);
    // One command in the whole frame means the view draws nothing besides its scene.
    EXPECT_EQ(null.stats().commands, 1u);
    view->hide();
    EXPECT_EQ(views(), 0);
}
