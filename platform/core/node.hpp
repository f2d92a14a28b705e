#pragma once
// Node: an element of the scene tree. A node owns its children; the tree
// processes nodes in tree order (a parent before its children, siblings in
// order), pauses them by their process mode and frees queued nodes at the end
// of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/object.hpp"
#include "platform/core/signal.hpp"

namespace plat {

class SceneTree;

enum class ProcessMode : std::uint8_t {
    Inherit,     ///< as the parent (the root counts as Pausable)
    Pausable,    ///< runs while the tree is not paused
    WhenPaused,  ///< runs only while the tree is paused
    Always,      ///< runs paused or not
    Disabled,    ///< never runs
};

class Node : public Object {
public:
    explicit Node(std::string name = {});
    ~Node() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    // --- tree structure ---------------------------------------------------
    Node* parent() const { return parent_; }
    /// The tree this node is inside, or null.
    SceneTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }

    /// Appends a child and returns it. The child enters the tree if this node is inside one.
    template <class T> T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        add_child_node(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    /// Constructs a child in place: `auto* s = node.emplace_child<Sprite>(...)`.
    template <class T, class... A> T* emplace_child(A&&... args) {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    /// Detaches a child (it exits the tree) and hands its ownership back.
    std::unique_ptr<Node> remove_child(Node* child);
    /// Moves a child to position `index` among its siblings (clamped).
    void move_child(Node* child, std::size_t index);
    std::size_t child_count() const { return children_.size(); }
    Node* child(std::size_t i) const { return children_[i].get(); }
    std::size_t index_in_parent() const;
    /// First descendant (or child only) with this name, or null.
    Node* find_child(std::string_view name, bool recursive = true) const;
    /// Whether `other` is this node or below it.
    bool is_ancestor_of(const Node* other) const;

    // --- groups -----------------------------------------------------------
    void add_to_group(std::string_view group);
    void remove_from_group(std::string_view group);
    bool is_in_group(std::string_view group) const;

    // --- lifetime -----------------------------------------------------------
    /// Frees the node (with its children) at the end of the current frame.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }

    // --- processing -----------------------------------------------------------
    void set_process_mode(ProcessMode m) { process_mode_ = m; }
    ProcessMode process_mode() const { return process_mode_; }
    /// Whether this node runs now, given the tree's pause state and the inherited mode.
    bool can_process() const;
    /// Turns the process() hook on or off (on by default).
    void set_processing(bool on) { processing_ = on; }
    bool is_processing() const { return processing_; }

    /// Raised when the node is about to leave the tree.
    Signal<> tree_exiting;

protected:
    virtual void on_enter_tree() {}
    /// Once, after the node and all its children first entered a tree.
    virtual void on_ready() {}
    virtual void on_exit_tree() {}
    /// Every frame while the node can process; `dt` is scaled by the tree's time scale.
    virtual void process(double /*dt*/) {}
    /// Every input event, before the user interface sees it (deepest, last node first).
    virtual void input(const InputEvent& /*e*/) {}
    /// Input events that neither `input` nor the user interface consumed.
    virtual void unhandled_input(const InputEvent& /*e*/) {}

private:
    friend class SceneTree;
    void add_child_node(std::unique_ptr<Node> child);
    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    ProcessMode effective_mode() const;

    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::string> groups_;
    ProcessMode process_mode_ = ProcessMode::Inherit;
    bool processing_ = true;
    bool ready_ = false;
    bool queued_free_ = false;
};

}  // namespace plat
