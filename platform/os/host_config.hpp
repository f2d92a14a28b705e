#pragma once
// HostConfig: what a host needs to open the program's window (or to pretend
// to, headless). Shared by the SDL and the headless hosts.
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace plat {

struct HostConfig {
    std::string title = "Mirkhaven";
    std::string app_name = "mirkhaven";  ///< names the per-user data folder
    Vec2 window_size{960, 540};          ///< initial client size in device pixels
    bool resizable = true;
    bool vsync = true;
    int frame_cap = 60;                  ///< frames per second until the game sets its own
};

/// The user arguments of a command line: every argument after the program name, in order.
/// The desktop host takes no arguments of its own (its settings come from the environment:
/// SDL_VIDEODRIVER, MK_EXIT_AFTER_FRAMES, ...), so nothing is held back.
std::vector<std::string> user_args_of(int argc, const char* const* argv);

}  // namespace plat
