/*
 * Draws a track and, over it, a fill whose width is ratio() times the control's width. The value
 * is stored as given and limited only when ratio() is read, so range and value may be set in
 * either order.
 */
#include "platform/ui/progress_bar.hpp"

#include <cmath>

namespace plat {

ProgressBar::ProgressBar(std::string name) : Control(std::move(name)) {
    mouse_filter = MouseFilter::Ignore;
    track_style.face = {0.08f, 0.08f, 0.1f, 0.85f};
    fill_style.face = {0.6f, 0.1f, 0.13f, 1};
}

void ProgressBar::set_range(double min, double max) {
    min_ = min;
    max_ = std::max(min, max);
}

double ProgressBar::ratio() const {
    // An empty range would divide by zero, and a NaN or infinite value has no place on the bar, so
    // both show as empty.
    if (!(max_ > min_) || !std::isfinite(value_)) return 0.0;
    return clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

Vec2 ProgressBar::compute_minimum_size() const {
    return {track_style.margin_left + track_style.margin_right, track_style.margin_top + track_style.margin_bottom};
}

void ProgressBar::paint(Canvas& canvas) {
    canvas.draw_panel({{}, size()}, track_style);
    const float w = std::round(float(ratio()) * size().x);
    if (w <= 0) return;
    // A short fill keeps its rounded ends by shrinking the corners to fit.
    PanelStyle f = fill_style;
    // A fill 6 px wide on a bar 20 px high limits each radius to 3.
    const float r = std::min(w, size().y) * 0.5f;
    f.radius_tl = std::min(f.radius_tl, r);
    f.radius_tr = std::min(f.radius_tr, r);
    f.radius_br = std::min(f.radius_br, r);
    f.radius_bl = std::min(f.radius_bl, r);
    canvas.draw_panel({0, 0, w, size().y}, f);
}

}  // namespace plat
