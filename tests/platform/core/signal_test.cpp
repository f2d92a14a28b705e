/*
 * Checks how a Signal treats its listeners when owners die, connections are cut or the signal
 * itself goes away, also in the middle of an emit. Each connection is tied to an owner Object, and
 * the lambdas count calls or collect values for the test to compare.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_tree.hpp"
#include "platform/core/signal.hpp"

using namespace plat;

TEST(Signal, CallsListenersInConnectionOrder) {
    Signal<int> s;
    Object a, b;
    std::vector<int> got;
    s.connect(a, [&](int v) { got.push_back(v); });
    s.connect(b, [&](int v) { got.push_back(v * 10); });
    s.emit(3);
    EXPECT_EQ(got, (std::vector<int>{3, 30}));
}

TEST(Signal, AFreedOwnerIsNeverCalled) {
    Signal<> s;
    int calls = 0;
    {
        Object owner;
        s.connect(owner, [&] { ++calls; });
        s.emit();
    }
    s.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.connection_count(), 0u);
}

TEST(Signal, AListenerFreeingALaterOwnerDuringEmitSkipsIt) {
    Signal<> s;
    SceneTree tree;
    auto* victim = tree.root().emplace_child<Node>();
    Object first;
    int victim_calls = 0;
    // The owning pointer returned by remove_child is dropped at once, which destroys the node
    // while emit is still going through the listeners.
    s.connect(first, [&] { tree.root().remove_child(victim); });  // destroys victim now
    s.connect(*victim, [&] { ++victim_calls; });
    s.emit();
    EXPECT_EQ(victim_calls, 0);
}

TEST(Signal, DisconnectAndDisconnectOwner) {
    Signal<> s;
    Object a, b;
    int ca = 0, cb = 0;
    auto id = s.connect(a, [&] { ++ca; });
    s.connect(b, [&] { ++cb; });
    s.connect(b, [&] { ++cb; });
    s.disconnect(id);
    s.emit();
    s.disconnect_owner(b);
    s.emit();
    EXPECT_EQ(ca, 0);
    // Both calls come from the first emit, as b has two connections; disconnect_owner then removes
    // the two together.
    EXPECT_EQ(cb, 2);
}

TEST(Signal, SignalDestroyedByItsListenerStopsSafely) {
    auto s = std::make_unique<Signal<>>();
    Object o;
    int calls = 0;
    // After the reset, emit is still on the stack but its signal is gone, so it must stop without
    // reading members or calling the second listener.
    s->connect(o, [&] { ++calls; s.reset(); });
    s->connect(o, [&] { ++calls; });
    s->emit();
    EXPECT_EQ(calls, 1);
}
