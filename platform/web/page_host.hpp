#pragma once
// The web host: the game in a page, on a WebGL2 canvas that fills the page's
// viewport. It owns what the desktop host owns (tree, frame loop, renderer,
// services) plus the page's own parts: the bridge (plat::WebHost), the
// player's files in page storage, the page's input events and WebAudio.
//
// Start-up: a WebGL2 context on "#canvas" (without one the page says so and
// nothing starts), then the player's files are loaded from page storage,
// then `start` receives the Platform and the main loop runs on the page's
// animation frames. Each frame: the page's events → FrameLoop::step(dt) →
// queued page callbacks (a late stage) → record → render; then the files the
// frame changed go to page storage. The page shows the frame when the
// callback returns. The frame cap (30 or 60) skips animation frames that come
// early; a stall is clamped by the frame loop.
//
// Lines printed by the game go to the console and into window.mkLines; the
// page's figures (first drawn frame, each frame's work) into window.mkStats.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/host_config.hpp"
#include "platform/os/platform.hpp"

namespace plat {

struct PageHostOptions {
    HostConfig config;
    std::vector<std::string> user_args;
    /// The player's own files in page storage, the page bridge and sound. False: a scratch
    /// folder in memory, no bridge (nothing reaches the page's storage) and no mixer, as on
    /// the headless host, for seeded runs that must match the desktop's.
    bool player_files = true;
    /// Seconds per step; 0 follows the page's frame clock.
    double fixed_delta = 0;
    /// Steps per animation frame with a fixed delta (each one recorded, the last drawn).
    int steps_per_frame = 1;
    /// A ManualClock from `start_unix`, moved on by each step's delta (else the page's clock).
    bool manual_clock = false;
    std::int64_t start_unix = 1767225600;
};

/// Starts the game in the page; returns at once (the page runs it from then on).
void run_page_host(PageHostOptions options, std::function<void(Platform&)> start);

/// The values of a query parameter of the page's address, in order (`?arg=a&arg=b`).
std::vector<std::string> page_query(std::string_view name);

}  // namespace plat
