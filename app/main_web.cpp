// Web entry: picks the page host and hands it the game's root. The page's
// address may carry the game's command-line switches as `arg` parameters
// (index.html?arg=--halloween), and entries for the page's test
// (tools/web/probes.hpp):
//   ?run=SEED                          a seeded run played live
//   ?probe=SEED&frames=N[&batch=K]     a seeded scripted run on fixed steps and scratch
//                                      files, K steps per page frame, compared with the
//                                      desktop's mirkhaven_probe
//   ?probes=1                          the page bridge and the page's input seen from the game
//   ?screens=1                         the game with its between-runs screens announced
//   ?link=BASE                         the shard link screen talking to the service at BASE
//   ?showcase=WALKER[&raven=RAVEN]     the 3D skin showcase at the store's size
//   ?social=hall|gifts|ranks|share     the warband hall, the gifts, the leaderboard or a share card
//   ?shell=1[&catch=N]                 the whole shell watched: focus, the name rite, ads
//                                      (and each run caught N frames into its play)
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/scene_tree.hpp"
#include "platform/web/page_host.hpp"
#include "scripts/main.hpp"
#include "tools/web/probes.hpp"

namespace {

/// The first value of a query parameter as a whole number, or `fallback`.
long long query_number(const char* name, long long fallback) {
    const auto values = plat::page_query(name);
    if (values.empty() || values[0].empty()) return fallback;
    char* end = nullptr;
    const long long n = std::strtoll(values[0].c_str(), &end, 10);
    return *end == '\0' ? n : fallback;
}

}  // namespace

int main() {
    plat::PageHostOptions options;
    options.user_args = plat::page_query("arg");
    if (const long long seed = query_number("probe", -1); seed >= 0) {
        options.player_files = false;
        options.fixed_delta = 1.0 / 60.0;
        options.manual_clock = true;
        options.steps_per_frame = int(query_number("batch", 1));
        const int frames = int(query_number("frames", 3600));
        plat::run_page_host(std::move(options), [seed, frames](plat::Platform& platform) {
            mirk::start_run_probe(platform, seed, frames);
        });
    } else if (const long long run = query_number("run", -1); run >= 0) {
        plat::run_page_host(std::move(options), [run](plat::Platform& platform) {
            mirk::start_run_watch(platform, run);
        });
    } else if (const auto link = plat::page_query("link"); !link.empty()) {
        plat::run_page_host(std::move(options), [base = link[0]](plat::Platform& platform) {
            mirk::start_link_probe(platform, base);
        });
    } else if (!plat::page_query("screens").empty()) {
        plat::run_page_host(std::move(options), [](plat::Platform& platform) { mirk::start_screens_probe(platform); });
    } else if (const auto walker = plat::page_query("showcase"); !walker.empty()) {
        const auto raven = plat::page_query("raven");
        plat::run_page_host(std::move(options), [w = walker[0], r = raven.empty() ? std::string() : raven[0]](
                                                    plat::Platform& platform) { mirk::start_showcase_probe(platform, w, r); });
    } else if (const auto social = plat::page_query("social"); !social.empty()) {
        plat::run_page_host(std::move(options), [what = social[0]](plat::Platform& platform) {
            mirk::start_social_probe(platform, what);
        });
    } else if (!plat::page_query("shell").empty()) {
        plat::run_page_host(std::move(options), [frames = int(query_number("catch", 0))](plat::Platform& platform) {
            mirk::start_shell_probe(platform, frames);
        });
    } else if (!plat::page_query("probes").empty()) {
        plat::run_page_host(std::move(options), [](plat::Platform& platform) { mirk::start_page_probes(platform); });
    } else {
        plat::run_page_host(std::move(options), [](plat::Platform& platform) {
            auto* main = platform.tree.root().add_child(std::make_unique<mirk::Main>(platform));
            // The page's console says which screen is up ("screen: title"), for its test.
            main->screen_shown.connect(*main, [&platform](std::string_view s) {
                platform.app.print_line("screen: " + std::string(s));
            });
        });
    }
    return 0;
}
