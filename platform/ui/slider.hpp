#pragma once
// Slider: a horizontal track with a grabber. The value lies between min and
// max and sits on a step (min + k × step) when the step is above 0. Pointer
// presses and drags set it from the position; Left/Right (and the d-pad) move
// it a step while it is focused, Home/End to the ends. `value_changed` is
// raised once per actual change, so a drag across the range raises it once per
// step passed.
#include "platform/ui/control.hpp"

namespace plat {

class Slider : public Control {
public:
    explicit Slider(double min = 0, double max = 1, double step = 0.1, std::string name = {});

    void set_range(double min, double max);
    void set_step(double step);
    /// Clamps and snaps `v`; raises value_changed when the value changes.
    void set_value(double v);
    /// The same without raising value_changed (initial values).
    void set_value_no_signal(double v);
    double value() const { return value_; }
    double min_value() const { return min_; }
    double max_value() const { return max_; }
    double step() const { return step_; }
    /// Where the value lies between min (0) and max (1).
    double ratio() const;
    /// The value `v` would become (clamped, snapped).
    double snapped(double v) const;

    PanelStyle track_style, fill_style, grabber_style;
    Vec2 grabber_size{20, 20};
    float track_height = 6;
    Signal<double> value_changed;

protected:
    Vec2 compute_minimum_size() const override;
    void paint(Canvas& canvas) override;
    bool gui_event(const GuiEvent& e, Gui& gui) override;
    void cancel_press() override { dragging_ = false; }

private:
    double value_at(float x) const;
    double min_, max_, step_;
    double value_;
    bool dragging_ = false;
    int pointer_ = 0;
};

}  // namespace plat
