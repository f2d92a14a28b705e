// Desktop entry: picks the host and hands it the game's root.
#include <memory>

#include "platform/core/scene_tree.hpp"
#include "platform/os/headless_host.hpp"
#include "platform/os/host_config.hpp"
#include "scripts/main.hpp"

int main(int argc, char** argv) {
    plat::HostConfig config;
    auto start = [](plat::Platform& platform) {
        platform.tree.root().add_child(std::make_unique<mirk::Main>(platform));
    };
    // The headless host until the SDL host lands.
    return plat::run_headless_host(config, argc, argv, start);
}
