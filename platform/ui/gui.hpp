#pragma once
// Gui: the user interface's side of the frame loop. It lays out the controls
// of the scene tree (deferred: only what changed, once per frame) and routes
// input to them:
//   pointer   the topmost control under the pointer (later layers and later
//             tree order are on top), bubbling to ancestors by mouse filter;
//             a control that consumes a press holds that pointer until release;
//             a touch that drags inside a Scroll hands the pointer to it
//   keys/pad  the focused control first; then Tab/Shift+Tab and arrows/d-pad
//             move the focus (a full-window control that stops the pointer,
//             such as a dialog's backdrop, hides what lies beneath from it)
// Hidden controls, disabled ones and those of paused nodes that cannot
// process take no input.
//
// Install: SceneTree::set_gui (done by the constructor) and a pre-draw stage
// of the FrameLoop that calls layout().
#include <memory>
#include <vector>

#include "platform/core/frame_loop.hpp"
#include "platform/core/scene_tree.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/control.hpp"

namespace plat {

class Scroll;

class Gui : public GuiInput, public Object {
public:
    /// Movement (px) after which a touch on a scroll area becomes a drag of it.
    static constexpr float DRAG_THRESHOLD = 10;
    /// Layout passes per frame at most (a wrapped label may ask for a second one).
    static constexpr int MAX_PASSES = 8;

    Gui(SceneTree& tree, Display& display, Clipboard& clipboard);
    ~Gui() override;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    /// Lays out whatever changed since the last call; a pre-draw stage of the frame loop.
    void layout();
    /// Adds layout() as a pre-draw stage of the loop (skipped once this Gui is gone).
    void attach(FrameLoop& loop);
    void gui_input(const InputEvent& e) override;

    /// The visible area in logical units (top-level controls are anchored to it).
    Vec2 viewport_size() const { return display_.visible_size(); }
    /// The part of the visible area not covered by notches or rounded corners.
    Rect2 safe_area() const { return display_.safe_area(); }
    Clipboard& clipboard() { return clipboard_; }

    // --- focus ---------------------------------------------------------------
    Control* focus_owner() const;
    /// Focuses `c` at once (null releases); `visible` shows it as keyboard focus.
    void set_focus(Control* c, bool visible = true);
    void release_focus() { set_focus(nullptr); }
    /// Moves the focus as Tab (or Shift+Tab) does; false when there is nowhere to go.
    bool focus_next(bool backward = false);
    /// Moves the focus to the nearest control in the direction (one of the four axes).
    bool focus_toward(Vec2 dir);

    // --- pointer ---------------------------------------------------------------
    /// The topmost control that would take a pointer event at this point (logical frame).
    Control* control_at(Vec2 point) const;
    /// Whether a press of this pointer (0 mouse, 1 + touch index) is being held by a control.
    bool is_pointer_captured(int pointer) const;

    struct LayoutStats {
        std::size_t controls = 0;  ///< visible controls walked
        std::size_t relaid = 0;    ///< controls whose children were placed
        int passes = 0;
    };
    const LayoutStats& last_layout() const { return stats_; }

    /// Raised when the focus moves onto (true) or off (false) a text entry.
    Signal<bool> text_input_wanted;

private:
    struct Handle {
        Control* ptr = nullptr;
        std::weak_ptr<const void> life;
        Handle() = default;
        explicit Handle(Control* c) : ptr(c), life(c ? c->life() : std::weak_ptr<const void>{}) {}
        Control* get() const;  ///< null once dead or out of the tree
    };
    struct Capture {
        int pointer = 0;
        Handle holder;
        Handle target;        ///< what the press landed on (scroll areas are searched from it)
        Vec2 start;           ///< frame position of the press
        Scroll* scroll = nullptr;  ///< set once a touch drag belongs to a scroll area
        std::weak_ptr<const void> scroll_life;
    };
    /// Sort key of draw order: layer index, layer encounter, tree order.
    struct Order {
        int layer = 0;
        std::uint32_t seq = 0, index = 0;
        bool operator<(const Order& o) const;
    };
    struct Visit;
    struct FocusCandidate {
        Control* c;
        Rect2 rect;  ///< frame space
        Order order;
    };

    // layout
    /// Walks the children of a node that is not a control: its child controls are top-level.
    void sync(Node& n);
    void sync_control(Control& c);
    void relayout(Control& c);

    // traversal in draw order
    template <class F> void walk(Node& n, const Visit& v, F& fn) const;
    template <class F> void walk_all(F& fn) const;

    // input
    void route_pointer(const InputEvent& e);
    void route_keys(const InputEvent& e);
    bool deliver(Control& c, const InputEvent& e, int pointer, Control* hit);
    /// Offers the event to `hit` and its ancestors by mouse filter; the consumer or null.
    Control* bubble(Control* hit, const InputEvent& e, int pointer, bool& stopped, bool through_stop);
    void update_hover(Control* hit);
    void set_hover_chain(const std::vector<Control*>& chain);
    Capture* capture_of(int pointer);
    void drop_capture(int pointer, bool cancel);
    void cancel_all_captures();
    bool try_scroll_takeover(Capture& cap, Vec2 pos);
    void validate_state();
    bool can_take_input(const Control& c) const;
    bool can_take_focus(const Control& c) const;
    void collect_focus_candidates();
    static Transform2D frame_transform(const Control& c);

    SceneTree& tree_;
    Display& display_;
    Clipboard& clipboard_;
    LayoutStats stats_;
    std::vector<Control*> top_levels_;
    bool warned_unsettled_ = false;

    Handle focus_;
    Handle pending_focus_;  ///< the last grab_focus() seen by this layout pass
    bool keyboard_mode_ = false;  ///< the last input was keys/pad: focus shows
    bool text_input_on_ = false;
    std::vector<Handle> hover_;
    std::vector<Capture> captures_;
    std::vector<FocusCandidate> candidates_;
    std::vector<Control*> chain_;
};

}  // namespace plat
