/*
 * Owns the root node and drives everything below it, one frame at a time. advance() runs the
 * process hooks, then timers, then tweens, and frees queued nodes last. Callbacks may add or free
 * nodes, timers and tweens while a stage is running, so the loops go by index and life tokens are
 * tested before stored pointers are used. Finished timers and tweens are only marked during their
 * loop and erased after it, which keeps the indices valid.
 */
#include "platform/core/scene_tree.hpp"

#include <algorithm>

namespace plat {

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
    root_->propagate_enter(this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    tweens_.clear();
    timers_.clear();
    root_->propagate_exit();
    // root_ is the first member and would otherwise be destroyed last, so resetting it here frees
    // the nodes while the other members still exist.
    root_.reset();
}

void SceneTree::queue_delete(Node* n) {
    delete_queue_.push_back(n);
    delete_tokens_.push_back(n->life());
}

void SceneTree::flush_deletions() {
    // Freeing a node may queue others (from exit hooks); loop until settled.
    while (!delete_queue_.empty()) {
        // Taking the batch out leaves fresh lists for nodes queued by exit hooks. Queue and tokens
        // are parallel: entry i of one belongs to entry i of the other.
        auto queue = std::move(delete_queue_);
        auto tokens = std::move(delete_tokens_);
        delete_queue_.clear();
        delete_tokens_.clear();
        for (std::size_t i = 0; i < queue.size(); ++i) {
            if (tokens[i].expired()) continue;  // already freed with an ancestor
            Node* n = queue[i];
            // A node without a parent, such as the root or one detached since it was queued, is
            // left alone.
            if (n->parent_) n->parent_->remove_child(n);  // the returned owner frees it here
        }
    }
}

void SceneTree::process_node(Node* n, double dt) {
    auto life = n->life();
    if (n->processing_ && !n->queued_free_ && n->can_process()) n->process(dt);
    if (life.expired()) return;
    // Children are visited even if this node did not run, because their own mode may differ from
    // its mode.
    for (std::size_t i = 0; i < n->children_.size(); ++i) process_node(n->children_[i].get(), dt);
}

void SceneTree::advance(double real_dt) {
    if (real_dt < 0) real_dt = 0;
    ++frame_;
    frame_delta_ = real_dt;
    real_time_ += real_dt;
    const double dt = real_dt * time_scale_;

    process_node(root_.get(), dt);

    // Timers: those added while firing wait for the next frame.
    const std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n && i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (!t.fn) continue;
        if (t.owner_life.expired()) { t.fn = nullptr; continue; }
        // By default timers count through a pause. With process_always off, one counts while
        // paused only if its owner can process then, for example in mode Always.
        if (paused_ && !t.opts.process_always && !(t.owner && t.owner->can_process())) continue;
        // At a time scale of 0.5, a frame of 0.1 s takes 0.05 from a scaled timer and 0.1 from one
        // that ignores the scale.
        t.left -= t.opts.ignore_time_scale ? real_dt : dt;
        if (t.left <= 0) {
            // The function is moved out before the call because it may create timers, and growing
            // timers_ would leave t dangling.
            auto fn = std::move(t.fn);
            t.fn = nullptr;
            fn();
        }
    }
    std::erase_if(timers_, [](const Timer& t) { return !t.fn; });

    // Tweens: each advances in its own time base; finished ones are dropped.
    const std::size_t tween_count = tweens_.size();  // tweens made now start next frame
    for (std::size_t i = 0; i < tween_count; ++i) {
        auto tw = tweens_[i];  // keep alive while it runs
        const Node* owner = tw->owner_;
        if (tw->owner_life_.expired()) { tw->running_ = false; continue; }
        // An owner outside the tree cannot process either, so its tween waits without losing time.
        if (owner && !owner->can_process()) continue;
        tw->advance(tw->ignore_time_scale_ ? real_dt : dt, *this);
    }
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->running_; });

    flush_deletions();
}

void SceneTree::input_pass(Node* n, const InputEvent& e, bool unhandled) {
    auto life = n->life();
    for (std::size_t i = n->children_.size(); i-- > 0 && !e.handled;) {
        // A handler may have removed children, so the index is checked again against the current
        // size.
        if (i >= n->children_.size()) continue;
        input_pass(n->children_[i].get(), e, unhandled);
        if (life.expired()) return;
    }
    if (e.handled || n->queued_free_ || !n->can_process()) return;
    if (unhandled) n->unhandled_input(e);
    else n->input(e);
}

void SceneTree::dispatch_input(const InputEvent& e) {
    input_state_.feed(e);
    input_pass(root_.get(), e, false);
    if (!e.handled && gui_) gui_->gui_input(e);
    if (!e.handled) input_pass(root_.get(), e, true);
}

void SceneTree::collect_group(Node* n, std::string_view group, std::vector<Node*>& out) {
    // Only the queued node itself is left out; its children are still collected.
    if (n->is_in_group(group) && !n->queued_free_) out.push_back(n);
    for (auto& c : n->children_) collect_group(c.get(), group, out);
}

std::vector<Node*> SceneTree::nodes_in_group(std::string_view group) {
    std::vector<Node*> out;
    collect_group(root_.get(), group, out);
    return out;
}

Node* SceneTree::first_node_in_group(std::string_view group) {
    auto all = nodes_in_group(group);
    return all.empty() ? nullptr : all.front();
}

std::uint64_t SceneTree::create_timer(const Node& owner, double seconds, std::function<void()> fn,
                                      TimerOptions opts) {
    // Ids start at 1. A timer made in a process hook already counts down in the same frame, as the
    // timer stage comes later.
    timers_.push_back({++next_timer_id_, owner.life(), &owner, seconds, std::move(fn), opts});
    return next_timer_id_;
}

void SceneTree::cancel_timer(std::uint64_t id) {
    for (auto& t : timers_)
        if (t.id == id) t.fn = nullptr;
}

std::shared_ptr<Tween> SceneTree::create_tween(const Node& owner) {
    auto tw = std::make_shared<Tween>();
    tw->tree_ = this;
    tw->owner_ = &owner;
    tw->owner_life_ = owner.life();
    tweens_.push_back(tw);
    return tw;
}

void SceneTree::stop_tweens_of(const void* target) {
    // The address is only compared, never written through. Steps that have not started yet are not
    // stopped and still run later.
    for (auto& tw : tweens_) tw->stop_target(const_cast<void*>(target), nullptr);
}

}  // namespace plat
