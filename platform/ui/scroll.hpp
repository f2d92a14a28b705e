#pragma once
// Scroll: a clipped view onto its child (or children, stacked), which may be
// larger than the view along the axes that scroll. The wheel scrolls it, a
// touch drag moves the content with the finger (and glides on after release),
// the thin bar over the right edge can be dragged with the mouse, and focus
// moving inside keeps the focused control in view.
#include "platform/ui/containers.hpp"

namespace plat {

enum class ScrollMode : std::uint8_t {
    Disabled,    ///< does not scroll on this axis: the content fits the view
    Auto,        ///< scrolls; the bar shows when the content is larger than the view
    ShowAlways,  ///< scrolls; the bar always shows
    ShowNever,   ///< scrolls; no bar
};

class Scroll : public Container {
public:
    explicit Scroll(std::string name = {});

    void set_horizontal_mode(ScrollMode m);
    void set_vertical_mode(ScrollMode m);
    ScrollMode horizontal_mode() const { return h_mode_; }
    ScrollMode vertical_mode() const { return v_mode_; }

    /// How far the content is scrolled (0 at the top-left).
    Vec2 scroll_offset() const { return scroll_; }
    /// Scrolls to `s`, clamped to the content.
    void set_scroll(Vec2 s);
    void set_scroll_x(float x) { set_scroll({x, scroll_.y}); }
    void set_scroll_y(float y) { set_scroll({scroll_.x, y}); }
    /// The largest offsets the content allows (as of the last layout).
    Vec2 max_scroll() const;
    Vec2 content_size() const { return content_; }
    /// Scrolls the least needed to show `c` (a descendant) whole.
    void ensure_visible(const Control& c);

    bool can_scroll_x() const { return h_mode_ != ScrollMode::Disabled && max_scroll().x > 0; }
    bool can_scroll_y() const { return v_mode_ != ScrollMode::Disabled && max_scroll().y > 0; }

    // A touch drag, driven by the Gui once the finger has moved far enough.
    void begin_drag();
    void drag_by(Vec2 finger_delta);
    void end_drag();

    float wheel_step = 60;         ///< pixels per wheel notch
    bool follow_focus = true;      ///< keep keyboard focus in view
    float bar_width = 6;
    PanelStyle grabber_style;      ///< the bar's moving part
    Signal<> scrolled;

protected:
    Vec2 compute_minimum_size() const override;
    void layout_children() override;
    void paint_over(Canvas& canvas) override;
    bool gui_event(const GuiEvent& e, Gui& gui) override;
    bool intercepts_pointer(Vec2 local) const override;
    void process(double dt) override;

private:
    bool bar_shown() const;
    Rect2 grabber_rect() const;
    void drag_bar_to(float y);
    void apply_scroll();

    ScrollMode h_mode_ = ScrollMode::Disabled, v_mode_ = ScrollMode::Auto;
    Vec2 scroll_, content_;
    Vec2 velocity_;
    double last_drag_time_ = 0;
    bool dragging_ = false;
    bool bar_dragging_ = false;
    float bar_grab_y_ = 0;
};

}  // namespace plat
