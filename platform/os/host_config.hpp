#pragma once
// HostConfig: what the entry program tells its host (desktop window, web page,
// or the headless host that only pretends to have a window).
#include <string>
#include <vector>

namespace plat {

struct HostConfig {
    std::string title = "Mirkhaven";
    int width = 960, height = 540;        ///< window size in logical units (desktop)
    bool resizable = true;
    bool vsync = true;
    int frame_cap = 60;                   ///< frames per second at most (0: no cap)
    std::string app_name = "mirkhaven";   ///< the per-user data folder's name
};

/// The user arguments of a command line: every argument after the program name, in order.
/// The desktop host takes no arguments of its own (its settings come from the environment:
/// SDL_VIDEODRIVER, MK_EXIT_AFTER_FRAMES, ...), so nothing is held back.
std::vector<std::string> user_args_of(int argc, const char* const* argv);

}  // namespace plat
