/*
 * Keeps or prints what the program hands over instead of reaching a real device. The safe area is
 * worked out on each call from the current visible size and the stored insets, so a resize needs
 * no update here.
 */
#include "platform/os/headless_services.hpp"

#include <cstdio>

namespace plat {

Rect2 HeadlessDisplay::safe_area() const {
    const Vec2 size = visible_size();
    // Clamped at zero: left and right insets of 500 each on a 960-wide view give width 0, not -40.
    return {inset_l_, inset_t_, std::max(0.0f, size.x - inset_l_ - inset_r_),
            std::max(0.0f, size.y - inset_t_ - inset_b_)};
}

void HeadlessDisplay::set_safe_insets(float left, float top, float right, float bottom) {
    inset_l_ = left;
    inset_t_ = top;
    inset_r_ = right;
    inset_b_ = bottom;
}

bool RecordingBrowser::open_url(const std::string& url) {
    opened.push_back(url);
    return opens;
}

void RecordingVibration::vibrate_pattern(std::span<const int> pattern_ms) {
    calls.emplace_back(pattern_ms.begin(), pattern_ms.end());
}

void HeadlessAppControl::print_line(const std::string& line) {
    if (capture_) {
        captured.push_back(line);
        return;
    }
    std::string out = line + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

}  // namespace plat
