#pragma once
// Control: the base of every user-interface element. A control has a rect
// (position in its parent control, size), a minimum size (its own content's,
// raised by a custom minimum), anchors and offsets that place it inside a
// plain parent control or the window, and size flags that containers read.
//
// Layout is deferred: a change marks the control (and what depends on it)
// dirty, and Gui::layout() relays only those, once per frame before drawing.
// Pure visual properties (pivot, scale, rotation, translation, modulate) are
// plain fields that tweens may animate; they never cause a relayout.
//
// Input arrives through the Gui: pointer events in the control's own
// coordinates (topmost control first, bubbling to ancestors by mouse filter),
// keys to the focused control.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/input.hpp"
#include "platform/gfx/canvas_item.hpp"

namespace plat {

class Gui;

/// How a control uses the space a container offers it, per axis.
enum SizeFlags : std::uint8_t {
    SIZE_SHRINK_BEGIN = 0,   ///< its minimum size, at the start of the slot
    SIZE_FILL = 1,           ///< the whole slot
    SIZE_EXPAND = 2,         ///< boxes: a share of the spare space (by stretch ratio)
    SIZE_EXPAND_FILL = SIZE_FILL | SIZE_EXPAND,
    SIZE_SHRINK_CENTER = 4,  ///< its minimum size, centred in the slot
    SIZE_SHRINK_END = 8,     ///< its minimum size, at the end of the slot
};

/// Which pointer events a control takes.
enum class MouseFilter : std::uint8_t {
    Stop,    ///< receives them; nothing beneath (or the game) sees them
    Pass,    ///< receives them; unconsumed ones go on to its parent control
    Ignore,  ///< never receives them (its children still may)
};

enum class FocusMode : std::uint8_t {
    None,   ///< never focused
    Click,  ///< focused by a pointer press only
    All,    ///< by a press and by keyboard/gamepad navigation
};

/// Which way a control grows when its anchored rect is smaller than its minimum size.
enum class Grow : std::uint8_t { Begin, End, Both };

/// Anchor presets: where in the parent (or window) a control is held.
enum class Preset : std::uint8_t {
    TopLeft, TopRight, BottomLeft, BottomRight,
    CenterLeft, CenterTop, CenterRight, CenterBottom, Center,
    LeftWide, TopWide, RightWide, BottomWide, VCenterWide, HCenterWide,
    FullRect,
};

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Center, Bottom };

/// An input event as one control receives it.
struct GuiEvent {
    InputEvent event;   ///< pointer positions in the receiver's own coordinates
    int pointer = 0;    ///< 0 the mouse, 1 + index for a touch
    bool over = false;  ///< pointer events: the pointer is over the receiver (not covered, not clipped)

    bool is_press() const;    ///< left mouse button or touch going down
    bool is_release() const;  ///< left mouse button or touch coming up
    bool is_drag() const;     ///< mouse motion or touch drag
};

class Control : public CanvasItem {
public:
    explicit Control(std::string name = {});

    // --- visual only: tweenable, no relayout ---------------------------------
    Vec2 pivot;          ///< scale/rotation centre, in own coordinates
    Vec2 scale{1, 1};
    float rotation = 0;  ///< radians
    Vec2 translation;    ///< extra offset on top of the laid-out position (slides, shakes)
    /// Children are clipped to the rect when drawn and hit-tested.
    bool clip_contents = false;
    MouseFilter mouse_filter = MouseFilter::Stop;
    FocusMode focus_mode = FocusMode::None;

    // --- rect ----------------------------------------------------------------
    /// Position in the parent control (or the window, for a top-level control).
    Vec2 position() const { return rect_.position; }
    Vec2 size() const { return rect_.size; }
    Rect2 rect() const { return rect_; }
    /// The rect in the layer's coordinates (the logical frame for the default layer): the
    /// transformed top-left corner and the unscaled size.
    Rect2 global_rect() const;
    /// Moves the control by rewriting its offsets (a container parent overrides it).
    void set_position(Vec2 p);
    /// Resizes the control by rewriting its offsets (a container parent overrides it).
    void set_size(Vec2 s);
    void set_rect(Rect2 r) { set_position(r.position); set_size(r.size); }

    // --- anchors and offsets -----------------------------------------------------
    /// Anchors as fractions of the parent's size: left, top, right, bottom.
    void set_anchors(float left, float top, float right, float bottom);
    /// Offsets in pixels from the anchors: left, top, right, bottom.
    void set_offsets(float left, float top, float right, float bottom);
    /// Sets the preset's anchors and grow directions; offsets stay.
    void set_anchors_preset(Preset p);
    /// Anchors at the preset and offsets so that a box of `size` sits `margin` away from the
    /// anchored edges (a wide preset stretches along its length; FullRect insets by margin).
    void place(Preset p, Vec2 size = {}, Vec2 margin = {});
    void set_grow(Grow h, Grow v);
    float anchor(int side) const { return anchors_[side]; }   ///< 0 left, 1 top, 2 right, 3 bottom
    float offset(int side) const { return offsets_[side]; }

    // --- minimum size and size flags -----------------------------------------------
    /// The larger of the custom minimum and the content's minimum (cached).
    Vec2 minimum_size() const;
    void set_custom_minimum_size(Vec2 s);
    Vec2 custom_minimum_size() const { return custom_min_; }
    /// Tells the layout that the content's minimum size may have changed.
    void update_minimum_size();
    void set_h_size_flags(std::uint8_t f);
    void set_v_size_flags(std::uint8_t f);
    std::uint8_t h_size_flags() const { return h_flags_; }
    std::uint8_t v_size_flags() const { return v_flags_; }
    void set_stretch_ratio(float r);
    float stretch_ratio() const { return stretch_ratio_; }

    // --- state ---------------------------------------------------------------
    /// A disabled control ignores input and never takes focus (it still blocks the pointer).
    void set_disabled(bool d);
    bool is_disabled() const { return disabled_; }
    bool has_focus() const { return focused_; }
    /// Focus shown as a ring/style: gained by keyboard or gamepad rather than a pointer.
    bool has_visible_focus() const { return focused_ && focus_visible_; }
    /// Asks for the focus; granted by the next Gui pass (or at once through Gui::set_focus).
    void grab_focus() { focus_requested_ = true; }
    bool is_hovered() const { return hovered_; }
    /// Whether the layout still has work to do here (tests, tools).
    bool is_layout_dirty() const { return layout_dirty_ || subtree_dirty_ || place_dirty_; }

    Signal<> mouse_entered, mouse_exited, focus_entered, focus_exited;
    /// Raised by the layout when the size changed.
    Signal<> resized;

    Transform2D local_transform() const override;
    void draw(Canvas& canvas) final;
    void draw_after_children(Canvas& canvas) final;

    /// The rect for `child_min` inside `slot`, following the size flags (containers use it).
    static Rect2 fit_in_slot(Rect2 slot, Vec2 child_min, std::uint8_t h_flags, std::uint8_t v_flags);

protected:
    /// The content's own minimum size (containers: from their children).
    virtual Vec2 compute_minimum_size() const { return {}; }
    /// Places the children; the default follows each child's anchors and offsets.
    virtual void layout_children();
    /// Called by the layout after the size changed, before the children are placed.
    virtual void on_resized() {}
    /// Own drawing, below the children.
    virtual void paint(Canvas& /*canvas*/) {}
    /// Drawing above the children (scroll bars, focus rings).
    virtual void paint_over(Canvas& /*canvas*/) {}
    /// One input event; true when consumed.
    virtual bool gui_event(const GuiEvent& /*e*/, Gui& /*gui*/) { return false; }
    /// A press this control was holding ended without a release (taken by a scroll, hidden).
    virtual void cancel_press() {}
    /// Whether the point (own coordinates) belongs to the control.
    virtual bool has_point(Vec2 local) const { return Rect2{{}, rect_.size}.has_point(local); }
    /// Whether the control takes the pointer at this point before its children (a scroll bar).
    virtual bool intercepts_pointer(Vec2 /*local*/) const { return false; }
    /// A focused control of this kind wants typed text (the host may show a keyboard).
    virtual bool wants_text_input() const { return false; }
    /// Whether the minimum size depends on the children's (containers).
    virtual bool takes_child_minimum() const { return false; }

    /// Marks this control's children for placement in the next layout pass.
    void queue_layout();
    /// Sets a child's rect, marking the child for layout when its size changed.
    static void set_child_rect(Control& child, Rect2 r);
    /// The child's rect within `slot`, following its size flags.
    static void fit_child(Control& child, Rect2 slot);
    /// Time for animations drawn by widgets (the tree's real time, 0 outside a tree).
    double ui_time() const;

private:
    friend class Gui;
    /// The placement inputs (anchors, offsets, minimum, flags) changed: the parent relays.
    void queue_place();
    void mark_subtree_dirty();
    Rect2 anchored_rect(Vec2 parent_size) const;
    void set_rect_from_layout(Rect2 r);
    Control* parent_control() const;

    Rect2 rect_;
    Vec2 parent_size_;  ///< the parent size of the last placement, for set_position/set_size
    float anchors_[4] = {0, 0, 0, 0};
    float offsets_[4] = {0, 0, 0, 0};
    Grow grow_h_ = Grow::End, grow_v_ = Grow::End;
    Vec2 custom_min_;
    mutable Vec2 min_cache_;
    mutable bool min_dirty_ = true;
    std::uint8_t h_flags_ = SIZE_FILL, v_flags_ = SIZE_FILL;
    float stretch_ratio_ = 1;

    bool disabled_ = false;
    bool focused_ = false, focus_visible_ = false, focus_requested_ = false;
    bool hovered_ = false;

    // Layout bookkeeping.
    bool layout_dirty_ = true;   ///< children need placing
    bool subtree_dirty_ = true;  ///< some descendant needs layout
    bool place_dirty_ = true;    ///< a top-level control's own rect needs computing
    bool known_ = false;         ///< seen by a layout pass since it entered the tree
    std::uint64_t children_sig_ = 0;  ///< order/visibility of the child controls last laid out
};

}  // namespace plat
