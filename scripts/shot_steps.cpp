/*
 * Small helpers for taking screenshots: waiting by the clock, saving the current picture with a
 * one-line report, and finding a scroll container in a node tree.
 */
#include "scripts/shot_steps.hpp"

#include <chrono>
#include <cstdio>
#include <limits>

#include "platform/gfx/image.hpp"
#include "platform/gfx/renderer.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/scroll.hpp"

namespace mirk {

std::string pair_text(plat::Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", double(v.x), double(v.y));
    return buf;
}

// The deadline is fixed at the call and the frame limit is the largest int, so in practice the
// clock ends the wait.
plat::FrameWaiter::Wait shot_wait(plat::FrameWaiter& frames, double ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
    return frames.wait_until([until] { return std::chrono::steady_clock::now() >= until; },
                             std::numeric_limits<int>::max());
}

void shot_write(plat::Platform& platform, const std::string& path) {
    // Starts as failure, so a missing capture and a failed save both print err=1.
    int status = 1;
    plat::Vec2 size;
    if (auto image = platform.renderer.capture()) {
        size = {float(image->width), float(image->height)};
        status = image->save_png(path) ? 0 : 1;
    }
    platform.app.print_line("SHOT " + path + " err=" + std::to_string(status) + " size=" + pair_text(size));
}

// Depth first, parent before children: the root itself may be the answer, and null means the tree
// holds none.
plat::Scroll* first_scroll(plat::Node& root) {
    if (auto* s = dynamic_cast<plat::Scroll*>(&root)) return s;
    for (std::size_t i = 0; i < root.child_count(); ++i)
        if (plat::Scroll* s = first_scroll(*root.child(i))) return s;
    return nullptr;
}

}  // namespace mirk
