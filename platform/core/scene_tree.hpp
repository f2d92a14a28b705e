#pragma once
// SceneTree: the root node, the frame's order of work, pause, the global time
// scale, groups, timers, tweens and the input map.
//
// One frame (see FrameLoop for the full order):
//   dispatch_input(e) for every polled event
//   advance(real_dt):  process() over the tree in tree order  → timers → tweens
//                      → nodes queued for freeing are freed
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/node.hpp"
#include "platform/core/tween.hpp"

namespace plat {

/// The user-interface stage of input dispatch, installed by the toolkit.
class GuiInput {
public:
    virtual ~GuiInput() = default;
    /// Offers the event to the interface; sets e.handled when a widget consumed it.
    virtual void gui_input(const InputEvent& e) = 0;
};

struct TimerOptions {
    bool ignore_time_scale = false;  ///< count real seconds
    bool process_always = true;      ///< also count while the tree is paused
};

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node& root() { return *root_; }

    // --- pause and time -----------------------------------------------------
    void set_paused(bool p) { paused_ = p; }
    bool paused() const { return paused_; }
    void set_time_scale(double s) { time_scale_ = s < 0 ? 0 : s; }
    double time_scale() const { return time_scale_; }
    /// Real seconds advanced since the tree was made.
    double real_time() const { return real_time_; }
    std::uint64_t frame() const { return frame_; }
    /// The real delta of the frame being advanced (or of the last one).
    double frame_delta() const { return frame_delta_; }

    // --- input ----------------------------------------------------------------
    InputMap& input_map() { return input_map_; }
    const InputMap& input_map() const { return input_map_; }
    InputState& input_state() { return input_state_; }
    bool is_action_down(std::string_view action) const { return input_state_.is_action_down(input_map_, action); }
    void set_gui(GuiInput* gui) { gui_ = gui; }
    /// input() over the tree (deepest, last first), then the interface, then unhandled_input().
    void dispatch_input(const InputEvent& e);

    // --- frame ------------------------------------------------------------------
    /// Processes one frame of `real_dt` seconds (the caller clamps stalls).
    void advance(double real_dt);
    /// Frees every node queued by queue_free(); advance() ends with it.
    void flush_deletions();

    // --- groups -----------------------------------------------------------------
    /// Nodes of the group inside this tree, in tree order.
    std::vector<Node*> nodes_in_group(std::string_view group);
    Node* first_node_in_group(std::string_view group);

    // --- timers and tweens ----------------------------------------------------------
    /// Calls `fn` once after `seconds`, unless `owner` died first. Returns an id for cancel_timer.
    std::uint64_t create_timer(const Node& owner, double seconds, std::function<void()> fn,
                               TimerOptions opts = {});
    void cancel_timer(std::uint64_t id);
    /// A new tween bound to `owner`: it pauses when the owner cannot process and dies with it.
    std::shared_ptr<Tween> create_tween(const Node& owner);
    /// Stops every running property step that animates `target`.
    void stop_tweens_of(const void* target);
    std::size_t running_tween_count() const { return tweens_.size(); }

private:
    friend class Node;
    friend class Tween;
    void queue_delete(Node* n);
    void process_node(Node* n, double dt);
    void input_pass(Node* n, const InputEvent& e, bool unhandled);
    void collect_group(Node* n, std::string_view group, std::vector<Node*>& out);

    struct Timer {
        std::uint64_t id;
        std::weak_ptr<const void> owner_life;
        const Node* owner;
        double left;
        std::function<void()> fn;
        TimerOptions opts;
    };

    std::unique_ptr<Node> root_;
    bool paused_ = false;
    double time_scale_ = 1.0;
    double real_time_ = 0.0;
    double frame_delta_ = 0.0;
    std::uint64_t frame_ = 0;
    InputMap input_map_;
    InputState input_state_;
    GuiInput* gui_ = nullptr;
    std::vector<std::weak_ptr<const void>> delete_tokens_;
    std::vector<Node*> delete_queue_;
    std::vector<Timer> timers_;
    std::uint64_t next_timer_id_ = 0;
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace plat
