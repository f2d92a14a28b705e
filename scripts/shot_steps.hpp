#pragma once
// The screenshot tour's shared steps, used by the game's --shot mode and by the
// separate tour program tools/shot: waiting wall-clock time frame by frame,
// writing the window into a PNG with its "SHOT" line, finding the scroll area
// a step scrolls, and the sizes printed as "(x, y)". No coroutines here: clang
// 14 cannot compile this file's coroutines with the fuzz build's coverage.
#include <string>

#include "platform/core/frame_task.hpp"
#include "platform/core/math.hpp"

namespace plat { struct Platform; class Node; class Scroll; }

namespace mirk {

/// Where the tours write their pictures.
inline constexpr const char* SHOT_DIR = "/tmp/shots";

/// "(960, 540)".
std::string pair_text(plat::Vec2 v);
/// A wait, frame by frame, until `ms` milliseconds of wall-clock time have passed.
plat::FrameWaiter::Wait shot_wait(plat::FrameWaiter& frames, double ms);
/// Frames a capture waits for before it reads the window.
inline constexpr int SHOT_SETTLE_FRAMES = 2;
/// Writes the window's picture to `path` as PNG and prints "SHOT <path> err=<0 or 1>
/// size=(w, h)". A capture first waits SHOT_SETTLE_FRAMES frames.
void shot_write(plat::Platform& platform, const std::string& path);
/// The first scroll area under `root`, depth first; null when there is none.
plat::Scroll* first_scroll(plat::Node& root);

}  // namespace mirk
