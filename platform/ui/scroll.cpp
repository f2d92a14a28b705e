/*
 * Holds a scroll offset and places every child at its negative, so a larger offset moves the
 * content up and left. layout_children() sizes the children and records the content size, from
 * which max_scroll() derives the limits. Wheel, bar, touch drag, glide and ensure_visible() all
 * change the offset through set_scroll(), which clamps it and raises scrolled. A drag runs
 * begin_drag(), drag_by() and end_drag(), leaving a velocity that process() uses up frame by
 * frame.
 */
#include "platform/ui/scroll.hpp"

#include <cmath>

namespace plat {

namespace {
constexpr float BAR_HIT_WIDTH = 12;    // the bar's grab zone along the right edge
// Very long content would otherwise shrink the grabber away: a 200 px view of 10000 px gives 4 px,
// which is raised to 24.
constexpr float MIN_GRABBER = 24;
constexpr float GLIDE_DECAY = 5;       // per second: how fast a released drag slows down
constexpr float GLIDE_STOP = 8;        // px/s below which the glide ends
constexpr float MAX_GLIDE = 4000;      // px/s
}  // namespace

Scroll::Scroll(std::string name) : Container(std::move(name)) {
    clip_contents = true;
    grabber_style.face = Color{1, 1, 1, 0.22f};
    grabber_style.set_radius(3);
}

void Scroll::set_horizontal_mode(ScrollMode m) {
    if (m == h_mode_) return;
    h_mode_ = m;
    update_minimum_size();
    queue_layout();
}

void Scroll::set_vertical_mode(ScrollMode m) {
    if (m == v_mode_) return;
    v_mode_ = m;
    update_minimum_size();
    queue_layout();
}

Vec2 Scroll::max_scroll() const {
    return {std::max(0.0f, content_.x - size().x), std::max(0.0f, content_.y - size().y)};
}

void Scroll::set_scroll(Vec2 s) {
    const Vec2 m = max_scroll();
    s = {h_mode_ == ScrollMode::Disabled ? 0.0f : clamp(s.x, 0.0f, m.x),
         v_mode_ == ScrollMode::Disabled ? 0.0f : clamp(s.y, 0.0f, m.y)};
    // Staying silent when nothing moved also lets callers compare scroll_ before and after to
    // learn that the end was reached.
    if (s == scroll_) return;
    scroll_ = s;
    apply_scroll();
    scrolled.emit();
}

void Scroll::apply_scroll() {
    // Whole pixels, so text and one-pixel borders stay crisp while scrolling.
    const Vec2 at{-std::round(scroll_.x), -std::round(scroll_.y)};
    for_each_child([&](Control& c) { set_child_rect(c, {at, c.size()}); });
}

Vec2 Scroll::compute_minimum_size() const {
    Vec2 m = largest_child_minimum();
    // A scrolling axis asks for no room, since the content may be larger than the view; a disabled
    // axis must still fit the largest child.
    if (h_mode_ != ScrollMode::Disabled) m.x = 0;
    if (v_mode_ != ScrollMode::Disabled) m.y = 0;
    return m;
}

void Scroll::layout_children() {
    content_ = {};
    for_each_child([&](Control& c) {
        const Vec2 m = c.minimum_size();
        const Vec2 s{h_mode_ != ScrollMode::Disabled ? std::max(m.x, size().x) : size().x,
                     v_mode_ != ScrollMode::Disabled ? std::max(m.y, size().y) : size().y};
        content_ = {std::max(content_.x, s.x), std::max(content_.y, s.y)};
        // Only the size matters here; apply_scroll() sets the positions below, once the new
        // content size has limited the offset.
        set_child_rect(c, {c.position(), s});
    });
    const Vec2 m = max_scroll();
    // Content that shrank or a view that grew may leave the offset past the new limit. The lower
    // bound needs no check, as scroll_ is never below 0 here.
    const Vec2 clamped{std::min(scroll_.x, m.x), std::min(scroll_.y, m.y)};
    const bool moved = clamped != scroll_;
    scroll_ = clamped;
    apply_scroll();
    if (moved) scrolled.emit();
}

void Scroll::ensure_visible(const Control& c) {
    // The control's rect in this view's coordinates (the content's offset included).
    Vec2 at = c.position();
    const Control* k = &c;
    for (Node* n = c.parent(); n && n != this; n = n->parent()) {
        auto* p = dynamic_cast<Control*>(n);
        if (!p) return;  // not inside this view's controls
        at += p->position();
        k = p;
    }
    // The climb ended at the root without meeting this view, so the control is not a descendant.
    if (!k->parent() || k->parent() != this) return;
    Vec2 s = scroll_;
    const Vec2 end = at + c.size();
    // Adds only the missing part: in a view 100 px high, a control at y = 90 and 30 px high ends
    // at 120, so the offset grows by 20.
    if (end.y > size().y) s.y += end.y - size().y;
    if (at.y < 0) s.y += at.y;
    if (end.x > size().x) s.x += end.x - size().x;
    if (at.x < 0) s.x += at.x;
    // A glide still running would carry the control out of view again.
    velocity_ = {};
    set_scroll(s);
}

// --- touch drag and glide ----------------------------------------------------------------

void Scroll::begin_drag() {
    dragging_ = true;
    velocity_ = {};
    last_drag_time_ = ui_time();
}

void Scroll::drag_by(Vec2 finger) {
    const Vec2 before = scroll_;
    set_scroll(scroll_ - finger);
    const double now = ui_time();
    const double dt = now - last_drag_time_;
    last_drag_time_ = now;
    // Taking the distance really scrolled, not the finger's, keeps speed from building up while
    // pushing against an end.
    const Vec2 moved = scroll_ - before;
    if (dt > 1e-4) {
        // Smoothed speed of the last moves; a pause before release leaves little of it.
        const Vec2 v = moved / float(dt);
        // Each move counts for half: 10 px in 10 ms is 1000 px/s, so the speed goes from 0 to 500
        // and then 750.
        velocity_ = velocity_ * 0.5f + v * 0.5f;
    } else {
        // Dividing by a time near zero would give a huge speed, so 4 px simply adds 120 px/s.
        velocity_ += moved * 30.0f;  // several moves within one frame: assume 30 ms apart
    }
}

void Scroll::end_drag() {
    dragging_ = false;
    // A finger resting still sends no moves to lower the speed, so a pause of more than 0.1 s
    // cancels the glide here.
    if (ui_time() - last_drag_time_ > 0.1) velocity_ = {};
    velocity_ = {clamp(velocity_.x, -MAX_GLIDE, MAX_GLIDE), clamp(velocity_.y, -MAX_GLIDE, MAX_GLIDE)};
}

void Scroll::process(double dt) {
    if (dragging_ || (velocity_.x == 0 && velocity_.y == 0)) return;
    const Vec2 before = scroll_;
    set_scroll(scroll_ + velocity_ * float(dt));
    // The exponential makes the slowdown independent of the frame rate: after 0.2 s about 37 % of
    // the speed is left, however many frames that took.
    velocity_ *= float(std::exp(-GLIDE_DECAY * dt));
    if (velocity_.length() < GLIDE_STOP || scroll_ == before) velocity_ = {};
}

// --- wheel and bar ----------------------------------------------------------------------------

bool Scroll::bar_shown() const {
    if (v_mode_ == ScrollMode::ShowAlways) return true;
    return v_mode_ == ScrollMode::Auto && max_scroll().y > 0;
}

Rect2 Scroll::grabber_rect() const {
    const float view = size().y;
    // The grabber takes the share of the bar that the view takes of the content. A 200 px view of
    // 800 px gives 50 px and a travel of 150, so an offset of 300 out of 600 puts it at y = 75.
    const float len = content_.y > 0 ? std::max(MIN_GRABBER, view * view / content_.y) : view;
    const float travel = std::max(0.0f, view - len);
    const float m = max_scroll().y;
    const float y = m > 0 ? travel * scroll_.y / m : 0;
    return {size().x - bar_width - 2, y, bar_width, std::min(len, view)};
}

void Scroll::drag_bar_to(float y) {
    // The inverse of grabber_rect(): with the figures there, a pointer at 85 holding the grabber
    // 10 px below its top gives 75 / 150 * 600 = 300.
    const float travel = size().y - grabber_rect().size.y;
    if (travel > 0) set_scroll_y((y - bar_grab_y_) / travel * max_scroll().y);
}

void Scroll::paint_over(Canvas& canvas) {
    if (bar_shown() && size().y > 0) canvas.draw_panel(grabber_rect(), grabber_style);
}

bool Scroll::intercepts_pointer(Vec2 local) const {
    // The same zone as the press test in gui_event(); the two must change together. It is wider
    // than the default bar, which makes the bar easier to hit.
    return bar_shown() && local.x >= size().x - BAR_HIT_WIDTH;
}

bool Scroll::gui_event(const GuiEvent& e, Gui&) {
    const InputEvent& ev = e.event;
    if (ev.type == InputEvent::Type::MouseWheel) {
        Vec2 step = ev.relative * -wheel_step;
        // A view that scrolls only sideways takes the vertical wheel as horizontal movement.
        if (v_mode_ == ScrollMode::Disabled && step.x == 0) step = {step.y, 0};
        const Vec2 before = scroll_;
        velocity_ = {};
        set_scroll(scroll_ + step);
        return scroll_ != before;  // at the end already: an outer view may scroll instead
    }
    if (ev.type == InputEvent::Type::MouseButton && ev.button == MouseButton::Left) {
        if (ev.pressed && bar_shown() && ev.position.x >= size().x - BAR_HIT_WIDTH) {
            Rect2 g = grabber_rect();
            bar_dragging_ = true;
            // Grabbing the bar off the grabber jumps the grabber's middle there.
            bar_grab_y_ = (ev.position.y >= g.top() && ev.position.y < g.bottom()) ? ev.position.y - g.top()
                                                                                     : g.size.y * 0.5f;
            velocity_ = {};
            drag_bar_to(ev.position.y);
            return true;
        } else if (!ev.pressed && bar_dragging_) {
            bar_dragging_ = false;
            return true;
        }
        if (!bar_dragging_) return false;
    }
    if (bar_dragging_ && ev.type == InputEvent::Type::MouseMotion) {
        drag_bar_to(ev.position.y);
        return true;
    }
    // While the bar is held, other events are swallowed too.
    return bar_dragging_;
}

}  // namespace plat
