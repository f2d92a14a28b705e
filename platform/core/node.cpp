/*
 * Keeps the ownership tree and carries nodes into and out of a SceneTree. Adding below a node
 * inside a tree runs two passes over the new subtree, enter from the top down and then ready from
 * the bottom up; removal runs the exit pass. tree_ marks membership: it is set before the enter
 * hook and cleared after the exit hook, so both can reach the tree. queue_free only files a
 * request, which SceneTree carries out.
 */
#include "platform/core/node.hpp"

#include <algorithm>

#include "platform/core/scene_tree.hpp"

namespace plat {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children go first, deepest first, each leaving the tree on its way out.
    while (!children_.empty()) {
        auto child = std::move(children_.back());
        children_.pop_back();
        // The exit pass runs while the child is still whole. Once its own destruction reaches
        // ~Node, virtual calls no longer get to the derived hooks.
        if (child->tree_) child->propagate_exit();
        child->parent_ = nullptr;
    }
}

void Node::add_child_node(std::unique_ptr<Node> child) {
    if (!child) return;
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    if (tree_) {
        raw->propagate_enter(tree_);
        raw->propagate_ready();
    }
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Ownership is taken out first, since erasing the slot would destroy the node. parent_ stays
    // set until the exit hooks have run.
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    if (out->tree_) out->propagate_exit();
    out->parent_ = nullptr;
    return out;
}

void Node::move_child(Node* child, std::size_t index) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> keep = std::move(*it);
    children_.erase(it);
    // The index counts positions after the removal: in A B C D, moving A to 2 gives B C A D, and 9
    // is clamped to 3, the end.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(keep));
}

std::size_t Node::index_in_parent() const {
    if (!parent_) return 0;
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return i;
    return 0;
}

Node* Node::find_child(std::string_view name, bool recursive) const {
    // Direct children are compared first, so a near match wins over a deeper one in an earlier
    // branch.
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    if (recursive)
        for (auto& c : children_)
            if (Node* found = c->find_child(name, true)) return found;
    return nullptr;
}

bool Node::is_ancestor_of(const Node* other) const {
    for (const Node* n = other; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

void Node::add_to_group(std::string_view group) {
    if (!is_in_group(group)) groups_.emplace_back(group);
}
void Node::remove_from_group(std::string_view group) {
    std::erase_if(groups_, [group](const std::string& g) { return g == group; });
}
bool Node::is_in_group(std::string_view group) const {
    return std::any_of(groups_.begin(), groups_.end(), [group](const std::string& g) { return g == group; });
}

void Node::queue_free() {
    if (queued_free_) return;
    queued_free_ = true;
    // Outside a tree only the flag is set; propagate_enter queues the node if it enters one later.
    if (tree_) tree_->queue_delete(this);
}

ProcessMode Node::effective_mode() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->process_mode_ != ProcessMode::Inherit) return n->process_mode_;
    return ProcessMode::Pausable;
}

bool Node::can_process() const {
    if (!tree_) return false;
    switch (effective_mode()) {
    case ProcessMode::Always: return true;
    case ProcessMode::Disabled: return false;
    case ProcessMode::WhenPaused: return tree_->paused();
    default: return !tree_->paused();
    }
}

void Node::propagate_enter(SceneTree* tree) {
    tree_ = tree;
    if (queued_free_) tree->queue_delete(this);
    on_enter_tree();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_enter(tree);
}

void Node::propagate_ready() {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_ready();
    // ready_ is never reset, so a node that leaves and enters again gets no second on_ready.
    if (!ready_ && tree_) {
        ready_ = true;
        on_ready();
    }
}

void Node::propagate_exit() {
    tree_exiting.emit();
    for (std::size_t i = children_.size(); i-- > 0;) children_[i]->propagate_exit();
    on_exit_tree();
    tree_ = nullptr;
}

}  // namespace plat
