// Web entry: picks the page host and hands it the game's root. The page's
// address may carry the game's command-line switches as `arg` parameters
// (index.html?arg=--halloween).
#include <memory>

#include "platform/core/scene_tree.hpp"
#include "platform/web/page_host.hpp"
#include "scripts/main.hpp"

int main() {
    plat::PageHostOptions options;
    options.user_args = plat::page_query("arg");
    plat::run_page_host(std::move(options), [](plat::Platform& platform) {
        platform.tree.root().add_child(std::make_unique<mirk::Main>(platform));
    });
    return 0;
}
