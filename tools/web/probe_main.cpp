// The desktop side of the web page's seeded-run comparison: the RunProbe on
// the headless host, with fixed 1/60 s steps, a manual clock and a scratch
// user folder. Usage: mirkhaven_probe SEED FRAMES (run with TZ=UTC, as the
// page test's browser is).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/os/headless_host.hpp"
#include "tools/web/probes.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mirkhaven_probe SEED FRAMES\n");
        return 2;
    }
    const long long seed = std::atoll(argv[1]);
    const int frames = std::atoi(argv[2]);
    char scratch_template[] = "/tmp/mirkhaven-probe-XXXXXX";
    if (frames <= 0 || !mkdtemp(scratch_template)) {
        std::fprintf(stderr, "mirkhaven_probe: FRAMES must be positive and /tmp writable\n");
        return 2;
    }
    int status = 1;
    {
        plat::HeadlessOptions o;
        o.user_dir = scratch_template;
        o.manual_clock = true;
        o.delta = 1.0 / 60.0;
        plat::HeadlessHost host(std::move(o));
        mirk::start_run_probe(host.platform(), seed, frames);
        if (auto s = host.run_until_quit(frames + 10)) status = *s;
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch_template, ec);
    return status;
}
