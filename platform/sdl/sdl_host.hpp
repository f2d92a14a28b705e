#pragma once
// The SDL2 desktop host: a resizable high-DPI window with a GL ES 3.0
// context, the frame loop with the toolkit's stage, input, pacing, the mixer
// on the SDL audio output and the desktop services. `start` receives the
// Platform once everything exists and builds the game's tree.
//
// Each frame: poll events → FrameLoop::step(dt) → FrameRecording::record →
// Renderer::render → swap → sleep out the frame cap. Alt+Enter and F11 toggle
// borderless fullscreen. The program ends after the frame in which the game
// called AppControl::quit (or the window was closed: status 0).
//
// Environment: MK_EXIT_AFTER_FRAMES=N quits after N presented frames;
// MK_TRACE_STARTUP=1 also prints "startup: first frame presented after X ms"
// (from process start) and, at exit, "peak_rss_kb: N", both on stderr.
// With SDL_VIDEODRIVER=offscreen it runs headless on EGL.
#include <functional>

#include "platform/os/host_config.hpp"
#include "platform/os/platform.hpp"

namespace plat {

/// Runs until the game quits; returns its exit status (1 when no GL context can be made).
int run_sdl_host(const HostConfig& config, int argc, char** argv, std::function<void(Platform&)> start);

}  // namespace plat
