/*
 * Draws the scene and turns pointer events into drag signals, with dragging_ deciding whether a
 * release or a mouse move belongs to a drag.
 */
#include "platform/ui/viewport_3d.hpp"

namespace plat {

Viewport3D::Viewport3D(std::string name) : Control(std::move(name)) {}

void Viewport3D::paint(Canvas& canvas) {
    if (size().x > 0 && size().y > 0) canvas.draw_view3d(scene, {{}, size()});
}

bool Viewport3D::gui_event(const GuiEvent& e, Gui&) {
    using T = InputEvent::Type;
    if (e.is_press()) {
        dragging_ = true;
        drag_started.emit();
        return true;
    }
    if (e.is_release()) {
        // A release with no drag open, such as one after cancel_press(), emits nothing and stays
        // unhandled.
        if (!dragging_) return false;
        dragging_ = false;
        drag_ended.emit();
        return true;
    }
    if (e.event.type == T::TouchDrag || (e.event.type == T::MouseMotion && dragging_)) {
        dragged.emit(e.event.relative);
        return true;
    }
    return false;
}

void Viewport3D::cancel_press() {
    if (!dragging_) return;
    dragging_ = false;
    drag_ended.emit();
}

}  // namespace plat
