#pragma once
// Headless stand-ins for the display and the clipboard (tests and benchmarks).
#include <string>

#include "platform/os/platform.hpp"

namespace uitest {

using namespace plat;

struct FakeDisplay : Display {
    Vec2 size{960, 540};
    Rect2 safe{0, 0, 960, 540};
    Vec2 visible_size() const override { return size; }
    Rect2 safe_area() const override { return safe; }
    void set_frame_cap(int fps) override { cap = fps; }
    int frame_cap() const override { return cap; }
    int cap = 60;
};

struct FakeClipboard : Clipboard {
    std::string text;
    std::string get() const override { return text; }
    void set(const std::string& t) override { text = t; }
};

}  // namespace uitest
