#pragma once
// Headless services: the Platform services without a window, a clipboard
// owner, a browser or a motor. They keep what they are given so that tests
// and the diagnostic modes can look at it afterwards.
#include <string>
#include <vector>

#include "platform/os/platform.hpp"

namespace plat {

/// A window that is only a size: 960 × 540 logical units until told otherwise.
class HeadlessDisplay : public BasicDisplay {
public:
    Rect2 safe_area() const override;
    bool has_touch_screen() const override { return touch_; }
    bool is_mobile() const override { return mobile_; }

    /// Insets of the safe area from the visible edges (left, top, right, bottom).
    void set_safe_insets(float left, float top, float right, float bottom);
    void set_touch(bool touch, bool mobile) { touch_ = touch; mobile_ = mobile; }

private:
    float inset_l_ = 0, inset_t_ = 0, inset_r_ = 0, inset_b_ = 0;
    bool touch_ = false, mobile_ = false;
};

class MemoryClipboard : public Clipboard {
public:
    std::string get() const override { return text_; }
    void set(const std::string& text) override { text_ = text; }

private:
    std::string text_;
};

/// Records every address it is asked to open; answers `opens`.
class RecordingBrowser : public Browser {
public:
    bool open_url(const std::string& url) override;
    std::vector<std::string> opened;
    bool opens = true;
};

/// Records every vibration: a single one as a one-element pattern.
class RecordingVibration : public Vibration {
public:
    void vibrate(int ms) override { calls.push_back({ms}); }
    void vibrate_pattern(std::span<const int> pattern_ms) override;
    std::vector<std::vector<int>> calls;
};

/// User arguments as given; lines go to standard output, or into `captured`
/// when capturing (tests).
class HeadlessAppControl : public AppControl {
public:
    explicit HeadlessAppControl(std::vector<std::string> user_args = {}, bool capture = false)
        : AppControl(std::move(user_args)), capture_(capture) {}
    void print_line(const std::string& line) override;
    std::string os_name() const override { return "linux"; }

    std::vector<std::string> captured;

private:
    bool capture_;
};

}  // namespace plat
