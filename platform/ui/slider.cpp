/*
 * Maps between a value and the position of a grabber on a track. Pointer, keys and setters all
 * hand a raw value to set_value(), which passes it through snapped() and raises value_changed only
 * on a real change. So value_ stays within the range and on a step, and paint() draws the grabber
 * from it rather than from the pointer.
 */
#include "platform/ui/slider.hpp"

#include <cmath>

namespace plat {

Slider::Slider(double min, double max, double step, std::string name)
    : Control(std::move(name)), min_(min), max_(std::max(min, max)), step_(std::max(0.0, step)), value_(min) {
    focus_mode = FocusMode::All;
    track_style.face = {0.12f, 0.11f, 0.11f, 1};
    track_style.set_radius(3);
    fill_style.face = {0.6f, 0.1f, 0.13f, 1};
    fill_style.set_radius(3);
    grabber_style.face = {0.9f, 0.88f, 0.85f, 1};
    grabber_style.set_radius(10);
}

void Slider::set_range(double min, double max) {
    min_ = min;
    max_ = std::max(min, max);
    // The old value may lie outside the new range or between its steps; correcting it raises
    // value_changed like any other change.
    set_value(value_);
}

void Slider::set_step(double step) {
    step_ = std::max(0.0, step);
    set_value(value_);
}

double Slider::snapped(double v) const {
    if (!std::isfinite(v)) v = min_;
    v = clamp(v, min_, max_);
    if (step_ > 0) {
        // Whole steps from min; the last step may fall short of max.
        const double k = std::min(std::round((v - min_) / step_), std::floor((max_ - min_) / step_ + 1e-9));
        v = min_ + k * step_;
        v = std::round(v * 1e9) / 1e9;  // 0.55 + 12 × 0.05 reads 1.15, not 1.1500000000000001
        // Rounding to nine decimals can push the value slightly past a limit.
        v = clamp(v, min_, max_);
    }
    return v;
}

void Slider::set_value_no_signal(double v) { value_ = snapped(v); }

void Slider::set_value(double v) {
    v = snapped(v);
    if (v == value_) return;
    // Stored before the signal, so a listener that calls value() sees the new one.
    value_ = v;
    value_changed.emit(v);
}

double Slider::ratio() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0; }

double Slider::value_at(float x) const {
    // The grabber's centre moves from half its width to half its width before the right edge, as
    // in paint(). At 220 px wide with a 20 px grabber the travel is 200, and x = 110 gives t =
    // 0.5.
    const float travel = size().x - grabber_size.x;
    if (travel <= 0) return min_;
    const double t = clamp(double(x - grabber_size.x * 0.5f) / double(travel), 0.0, 1.0);
    return min_ + t * (max_ - min_);
}

Vec2 Slider::compute_minimum_size() const { return {grabber_size.x * 2, std::max(grabber_size.y, track_height)}; }

void Slider::paint(Canvas& canvas) {
    const float cy = size().y * 0.5f;
    const float half = grabber_size.x * 0.5f;
    const Rect2 track{half, std::round(cy - track_height * 0.5f), std::max(0.0f, size().x - grabber_size.x), track_height};
    canvas.draw_panel(track, track_style);
    const float gx = track.left() + float(ratio()) * track.size.x;
    if (gx > track.left()) canvas.draw_panel({track.position, {gx - track.left(), track.size.y}}, fill_style);
    PanelStyle g = grabber_style;
    if (has_visible_focus()) {
        // Focus shows as a glow around the grabber; a visible shadow set in the style keeps its
        // own colour.
        g.shadow = g.shadow.a > 0 ? g.shadow : Color{1, 1, 1, 0.35f};
        g.shadow_size = std::max(g.shadow_size, 4.0f);
    }
    canvas.draw_panel({std::round(gx - half), std::round(cy - grabber_size.y * 0.5f), grabber_size.x, grabber_size.y}, g);
}

bool Slider::gui_event(const GuiEvent& e, Gui&) {
    if (is_disabled()) return false;
    if (e.is_press()) {
        dragging_ = true;
        // Remembering which pointer pressed keeps a second finger's drags and releases from
        // affecting this one.
        pointer_ = e.pointer;
        set_value(value_at(e.event.position.x));
        return true;
    }
    if (e.is_drag() && dragging_ && e.pointer == pointer_) {
        set_value(value_at(e.event.position.x));
        return true;
    }
    if (e.is_release() && dragging_ && e.pointer == pointer_) {
        dragging_ = false;
        return true;
    }
    const InputEvent& ev = e.event;
    if (!ev.pressed || (ev.mods & (MOD_CTRL | MOD_ALT | MOD_GUI))) return false;
    // Without a step, a key press moves a twentieth of the range, 0.05 for 0 to 1.
    const double unit = step_ > 0 ? step_ : (max_ - min_) / 20.0;
    if (ev.type == InputEvent::Type::Key) {
        switch (ev.key) {
        // The key counts as handled even at the end of the range, where the value stays put.
        case Key::Left: set_value(value_ - unit); return true;
        case Key::Right: set_value(value_ + unit); return true;
        case Key::Home: set_value(min_); return true;
        case Key::End: set_value(max_); return true;
        default: return false;
        }
    }
    if (ev.type == InputEvent::Type::PadButton) {
        if (ev.pad_button == PadButton::DpadLeft) { set_value(value_ - unit); return true; }
        if (ev.pad_button == PadButton::DpadRight) { set_value(value_ + unit); return true; }
    }
    return false;
}

}  // namespace plat
