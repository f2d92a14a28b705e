#pragma once
// HostConfig: what the entry program tells its host (desktop window or web page).
#include <string>

namespace plat {

struct HostConfig {
    std::string title = "Mirkhaven";
    int width = 960, height = 540;        ///< window size in logical units (desktop)
    bool resizable = true;
    bool vsync = true;
    int frame_cap = 60;                   ///< frames per second at most (0: no cap)
    std::string app_name = "mirkhaven";   ///< the per-user data folder's name
};

}  // namespace plat
