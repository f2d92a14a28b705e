// libFuzzer target for the run-code decoder: any text must decode to the empty
// record or to a well-formed ghost record that encodes again, without a crash
// and without memory growing past the size of the input.
//
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scripts/ghost.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using mirk::GhostData;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const nlohmann::json& r : {GhostData::decode_run_code(text),
                                    // The same bytes as the JSON inside a code.
                                    GhostData::decode_run_code(std::string(GhostData::CODE_PREFIX) +
                                                               GhostData::base64_encode(text))}) {
        if (r.empty()) continue;
        if (!r["seed"].is_number_integer() || !r["distance_m"].is_number_integer() || !r["events"].is_array())
            std::abort();
        if (GhostData::encode_run_code(r).empty()) std::abort();
    }
    return 0;
}
