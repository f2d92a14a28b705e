#pragma once
// StoreProducts: the real-money packs of spirit stones the store lists. None
// can be bought: purchase always refuses, and the store's pack buttons stay
// disabled.
#include <array>
#include <cstdint>
#include <string_view>

#include "scripts/op_result.hpp"

namespace mirk {

struct StoreProduct {
    std::string_view sku, name;
    std::int64_t stones = 0;
    std::string_view price;
};

class StoreProducts {
public:
    static constexpr std::array<StoreProduct, 3> PRODUCTS{{
        {"spirit_stones_small", "Pouch of Spirit Stones", 5, "TBD"},
        {"spirit_stones_medium", "Hoard of Spirit Stones", 15, "TBD"},
        {"spirit_stones_large", "Morvath's Fortune", 40, "TBD"},
    }};
    static constexpr std::string_view NOT_ENABLED = "Real-money purchases are not enabled in the prototype.";

    /// Never succeeds: "coming soon" (with `detail`) for a listed sku, else "unknown sku".
    static OpResult purchase(std::string_view sku);
};

}  // namespace mirk
