#pragma once
// Viewport3D: a control that shows a 3D scene (gfx/scene3d.hpp) over its whole
// rect. The scene is rendered at the control's own size in device pixels each
// frame it is drawn (a hidden control, or one scrolled out of its clip, costs
// nothing), with a clear background unless the scene sets one.
//
// Pointer input over the view is a drag hook: a left-button press or a touch
// starts a drag and its release ends it; moving the mouse during the drag and
// every touch drag report the movement. Vertical touch drags inside a Scroll
// still scroll it (the drag then ends); the wheel passes on.
#include "platform/gfx/scene3d.hpp"
#include "platform/ui/control.hpp"

namespace plat {

class Viewport3D : public Control {
public:
    explicit Viewport3D(std::string name = {});

    Scene3D scene;

    /// The left mouse button or a touch went down on the view.
    Signal<> drag_started;
    /// That press came up, or was taken away (a scroll took the touch, the view was hidden).
    Signal<> drag_ended;
    /// The mouse moved during a drag, or a touch dragged: the movement in the view's units.
    Signal<Vec2> dragged;
    bool is_dragging() const { return dragging_; }

protected:
    void paint(Canvas& canvas) override;
    bool gui_event(const GuiEvent& e, Gui& gui) override;
    void cancel_press() override;

private:
    bool dragging_ = false;
};

}  // namespace plat
