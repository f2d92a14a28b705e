#pragma once
// ProgressBar: a track and a fill from the left edge, in proportion to the
// value between min and max (values outside show as empty or full). No number
// is drawn. It takes no pointer input.
#include "platform/ui/control.hpp"

namespace plat {

class ProgressBar : public Control {
public:
    explicit ProgressBar(std::string name = {});

    void set_range(double min, double max);
    void set_value(double v) { value_ = v; }
    double value() const { return value_; }
    /// The filled part, 0 to 1.
    double ratio() const;

    PanelStyle track_style, fill_style;

protected:
    Vec2 compute_minimum_size() const override;
    void paint(Canvas& canvas) override;

private:
    double min_ = 0, max_ = 100, value_ = 0;
};

}  // namespace plat
