// Desktop entry: picks the host and hands it the game's root. The SDL host
// opens the window; MK_HEADLESS=1 runs the same program on the headless host
// (null renderer, no window or GL at all), for machines without a GPU stack.
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/core/scene_tree.hpp"
#include "platform/os/headless_host.hpp"
#include "platform/os/host_config.hpp"
#include "platform/sdl/sdl_host.hpp"
#include "scripts/main.hpp"

int main(int argc, char** argv) {
    plat::HostConfig config;
    auto start = [](plat::Platform& platform) {
        platform.tree.root().add_child(std::make_unique<mirk::Main>(platform));
    };
    const char* headless = std::getenv("MK_HEADLESS");
    if (headless && std::string_view(headless) == "1") return plat::run_headless_host(config, argc, argv, start);
    return plat::run_sdl_host(config, argc, argv, start);
}
