#pragma once
// GiftProvider: small free gifts between friends ("shield-brothers"): the gift
// table, the daily limit and the operations every gift service offers. This
// base answers as a service that has nothing; LocalGiftProvider keeps the
// friends, the gifts sent and the gifts received on the device.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/op_result.hpp"

namespace mirk {

struct GiftKind {
    std::string_view id, name, desc;
};

struct Friend {
    std::string name;
    bool invited = false;  ///< added by an invitation
};

struct Gift {
    std::string from;
    std::string kind;      ///< a kind id (a hand-edited file may hold any text)
    std::int64_t t = 0;    ///< Unix seconds when it arrived
};

class GiftProvider {
public:
    static constexpr int MAX_SENDS_PER_DAY = 5;
    static constexpr std::array<GiftKind, 3> KINDS{{
        {"shard_pack", "Bone Shard Pack", "+25 Bone Shards for a friend."},
        {"rowan_charm", "Rowan Charm", "+1 rowan save on their next run."},
        {"salt_charm", "Salt Charm", "A salt ward guards their next run's start."},
    }};
    static constexpr std::array<std::string_view, 3> KIND_ORDER{"shard_pack", "rowan_charm", "salt_charm"};
    /// Where an invitation points: the brand site (a setting of the build).
    static constexpr std::string_view INVITE_LINK = "https://themorvath.com";
    static constexpr int SHARD_PACK_SHARDS = 25;

    virtual ~GiftProvider() = default;

    virtual const std::vector<Friend>& get_friends() const;
    virtual const std::vector<Gift>& get_inbox() const;
    virtual int sends_left_today() const { return 0; }
    virtual bool can_send_to(const std::string& /*name*/) const { return false; }
    virtual OpResult send_gift(const std::string& /*name*/, const std::string& /*kind*/) {
        return OpResult::refuse("not implemented");
    }
    virtual OpResult claim_gift(long long /*index*/) { return OpResult::refuse(); }
    virtual std::string make_invite_text() const { return {}; }
    virtual std::string make_invite_link() const { return std::string(INVITE_LINK); }

    /// The kind with this id, or null.
    static const GiftKind* kind_of(std::string_view id);
};

}  // namespace mirk
