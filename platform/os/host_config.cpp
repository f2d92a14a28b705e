/*
 * Turns the command line into owned strings, skipping null entries; an argc of 0 or 1 gives an
 * empty list.
 */
#include "platform/os/host_config.hpp"

namespace plat {

std::vector<std::string> user_args_of(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        if (argv[i]) args.emplace_back(argv[i]);
    return args;
}

}  // namespace plat
