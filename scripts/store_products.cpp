/*
 * Looks the sku up with a linear search and refuses either way; only a listed pack's refusal
 * carries a payload.
 */
#include "scripts/store_products.hpp"

#include <string>

namespace mirk {

OpResult StoreProducts::purchase(std::string_view sku) {
    for (const StoreProduct& p : PRODUCTS) {
        if (p.sku != sku) continue;
        OpResult r = OpResult::refuse("coming soon");
        r.payload["detail"] = std::string(NOT_ENABLED);
        return r;
    }
    return OpResult::refuse("unknown sku");
}

}  // namespace mirk
