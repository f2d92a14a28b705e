// The gift interface's own answers: a service that has nothing.
#include "scripts/gift_provider.hpp"

namespace mirk {

const std::vector<Friend>& GiftProvider::get_friends() const {
    static const std::vector<Friend> none;
    return none;
}

const std::vector<Gift>& GiftProvider::get_inbox() const {
    static const std::vector<Gift> none;
    return none;
}

const GiftKind* GiftProvider::kind_of(std::string_view id) {
    for (const GiftKind& k : KINDS)
        if (k.id == id) return &k;
    return nullptr;
}

}  // namespace mirk
