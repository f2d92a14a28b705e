/*
 * Pins down the order in which a SceneTree reaches its nodes, and what pausing, freeing and time
 * scale change about it. LogNode writes its calls into a log shared by the nodes of a test, so one
 * vector comparison checks order and omissions together. Adding a node to the tree already logs
 * its ready call, so tests that look at a later step clear the log first. Frames are driven by
 * advance() and events by dispatch_input().
 */
#include <gtest/gtest.h>

#include "platform/core/scene_tree.hpp"

using namespace plat;

namespace {

// Appends its name to a shared log on every process() and input.
struct LogNode : Node {
    LogNode(std::string n, std::vector<std::string>& log) : Node(std::move(n)), log_(log) {}
    void process(double) override { log_.push_back(name()); }
    void input(const InputEvent&) override { log_.push_back("in:" + name()); }
    void on_ready() override { log_.push_back("ready:" + name()); }
    // The tests declare the log after the tree, so it is destroyed before the nodes are; a LogNode
    // must not write to it from a destructor.
    std::vector<std::string>& log_;
};

}  // namespace

TEST(SceneTree, ProcessesInTreeOrderParentFirst) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* a = tree.root().emplace_child<LogNode>("a", log);
    a->emplace_child<LogNode>("a1", log);
    a->emplace_child<LogNode>("a2", log);
    tree.root().emplace_child<LogNode>("b", log);
    log.clear();
    tree.advance(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a1", "a2", "b"}));
}

TEST(SceneTree, ReadyRunsChildrenFirstAndOnce) {
    SceneTree tree;
    std::vector<std::string> log;
    // Put together before joining the tree, so one add_child brings in parent and child, and the
    // child is ready first.
    auto holder = std::make_unique<LogNode>("p", log);
    holder->emplace_child<LogNode>("c", log);
    auto* p = tree.root().add_child(std::move(holder));
    EXPECT_EQ(log, (std::vector<std::string>{"ready:c", "ready:p"}));
    auto back = tree.root().remove_child(p);
    tree.root().add_child(std::move(back));
    // Taking the branch out and adding it again does not run on_ready a second time.
    EXPECT_EQ(log.size(), 2u);
}

TEST(SceneTree, PauseStopsPausableButNotAlwaysNodes) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* world = tree.root().emplace_child<LogNode>("world", log);
    world->emplace_child<LogNode>("body", log);
    auto* hud = world->emplace_child<LogNode>("hud", log);
    // An explicit mode overrides the parent's state: hud runs during the pause although world
    // above it is stopped.
    hud->set_process_mode(ProcessMode::Always);
    auto* menu = tree.root().emplace_child<LogNode>("menu", log);
    menu->set_process_mode(ProcessMode::WhenPaused);
    tree.set_paused(true);
    log.clear();
    tree.advance(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"hud", "menu"}));
    tree.set_paused(false);
    log.clear();
    tree.advance(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"world", "body", "hud"}));
}

TEST(SceneTree, QueueFreeWaitsForTheEndOfTheFrame) {
    SceneTree tree;
    std::vector<std::string> log;
    // Added before its victim, so it runs first and queues the victim ahead of the victim's own
    // turn. It also queues itself from within process().
    struct Killer : Node {
        Node* victim = nullptr;
        void process(double) override { victim->queue_free(); queue_free(); }
    };
    auto* k = tree.root().emplace_child<Killer>();
    auto* v = tree.root().emplace_child<LogNode>("victim", log);
    k->victim = v;
    // Taken while the node is alive, so its destruction can be seen later without touching the
    // dangling pointer v.
    auto life = v->life();
    log.clear();
    tree.advance(0.016);
    // Queued earlier in the frame: it no longer acts, and is gone once the frame ends.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(tree.root().child_count(), 0u);
}

TEST(SceneTree, InputGoesDeepestLastFirstAndStopsWhenHandled) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* a = tree.root().emplace_child<LogNode>("a", log);
    a->emplace_child<LogNode>("a1", log);
    tree.root().emplace_child<LogNode>("b", log);
    log.clear();
    tree.dispatch_input(InputEvent::key_event(Key::Space, true));
    // The reverse of the process order: the last sibling comes first, and children come before
    // their parent.
    EXPECT_EQ(log, (std::vector<std::string>{"in:b", "in:a1", "in:a"}));

    // Being the last child of the root, it gets the event before the others; setting handled keeps
    // it from all three LogNodes.
    struct Eater : Node { void input(const InputEvent& e) override { e.handled = true; } };
    tree.root().emplace_child<Eater>();
    log.clear();
    tree.dispatch_input(InputEvent::key_event(Key::Space, true));
    EXPECT_TRUE(log.empty());
}

TEST(SceneTree, GroupsListNodesInTreeOrder) {
    SceneTree tree;
    auto* a = tree.root().emplace_child<Node>("a");
    auto* b = a->emplace_child<Node>("b");
    auto* c = tree.root().emplace_child<Node>("c");
    // c joins the group before b, yet b is listed first: the order comes from the tree, not from
    // joining.
    c->add_to_group("g");
    b->add_to_group("g");
    EXPECT_EQ(tree.nodes_in_group("g"), (std::vector<Node*>{b, c}));
    EXPECT_EQ(tree.first_node_in_group("g"), b);
    EXPECT_EQ(tree.first_node_in_group("none"), nullptr);
}

TEST(SceneTree, TimeScaleScalesDeltaAndRealTimeTimersDivideItOut) {
    SceneTree tree;
    struct Acc : Node { double t = 0; void process(double dt) override { t += dt; } };
    auto* acc = tree.root().emplace_child<Acc>();
    int scaled_fired = 0, real_fired = 0;
    tree.create_timer(*acc, 0.5, [&] { ++scaled_fired; });
    tree.create_timer(*acc, 0.5, [&] { ++real_fired; }, {.ignore_time_scale = true});
    // At half speed an advance of 0.25 gives a delta of 0.125. The real-time timer divides the
    // scale out and reaches 0.5 after two advances; the scaled one needs four.
    tree.set_time_scale(0.5);
    tree.advance(0.25);
    tree.advance(0.25);  // 0.5 real s, 0.25 scaled
    EXPECT_NEAR(acc->t, 0.25, 1e-9);
    EXPECT_EQ(real_fired, 1);
    EXPECT_EQ(scaled_fired, 0);
    tree.advance(0.25);
    EXPECT_EQ(scaled_fired, 0);
    tree.advance(0.25);  // 0.5 scaled in all
    EXPECT_EQ(scaled_fired, 1);
    EXPECT_EQ(real_fired, 1);
}

TEST(SceneTree, TimerOfAFreedOwnerNeverFires) {
    SceneTree tree;
    auto* n = tree.root().emplace_child<Node>();
    bool fired = false;
    tree.create_timer(*n, 0.1, [&] { fired = true; });
    n->queue_free();
    // Runs for 0.4 s, four times the timer's delay, so a timer that was still alive would have
    // fired.
    for (int i = 0; i < 20; ++i) tree.advance(0.02);
    EXPECT_FALSE(fired);
}
