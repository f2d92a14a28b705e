#pragma once
// Signal<Args...>: a notification with any number of listeners. Each
// connection has an owner; when the owner dies the connection is dead and is
// never called again. Emitting is safe while listeners connect, disconnect or
// destroy owners (even the signal's own holder) during the emission.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.hpp"

namespace plat {

using ConnectionId = std::uint64_t;

template <class... Args>
class Signal {
public:
    using Fn = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { *alive_ = false; }

    /// Calls `fn` on every emission while `owner` lives. Returns an id for disconnect().
    ConnectionId connect(const Object& owner, Fn fn) {
        slots_.push_back({++next_id_, owner.life(), std::move(fn)});
        return next_id_;
    }
    void disconnect(ConnectionId id) {
        for (auto& s : slots_)
            if (s.id == id) s.fn = nullptr;
        compact();
    }
    /// Drops every connection of `owner`.
    void disconnect_owner(const Object& owner) {
        auto token = owner.life().lock();
        for (auto& s : slots_)
            if (!s.owner.owner_before(token) && !token.owner_before(s.owner)) s.fn = nullptr;
        compact();
    }
    void disconnect_all() { slots_.clear(); }

    /// Calls every live connection in connection order. Connections added during
    /// the emission are first called by the next one.
    void emit(Args... args) {
        auto alive = alive_;  // the signal may be destroyed by a listener
        ++emitting_;
        const std::size_t n = slots_.size();
        for (std::size_t i = 0; i < n && *alive; ++i) {
            if (!slots_[i].fn) continue;
            auto token = slots_[i].owner.lock();
            if (!token) { slots_[i].fn = nullptr; continue; }
            Fn fn = slots_[i].fn;  // a listener may disconnect itself
            fn(args...);
        }
        if (!*alive) return;
        --emitting_;
        compact();
    }
    /// Number of connections whose owner still lives.
    std::size_t connection_count() const {
        std::size_t n = 0;
        for (auto& s : slots_) n += (s.fn && !s.owner.expired()) ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        ConnectionId id;
        std::weak_ptr<const void> owner;
        Fn fn;
    };
    void compact() {
        if (emitting_ > 0) return;
        std::erase_if(slots_, [](const Slot& s) { return !s.fn || s.owner.expired(); });
    }
    std::vector<Slot> slots_;
    ConnectionId next_id_ = 0;
    int emitting_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plat
