/*
 * Holds the layout rules shared by all controls: cached minimum sizes, anchors and offsets, and
 * the marking of stale parts of the tree. Setters store a value and queue work on this control or
 * its parent. When layout_children runs, each child's rect comes either from its anchors or, in
 * containers, from a slot passed to fit_child. Both ways record the parent size in the child,
 * which set_position and set_size later use to convert back to offsets. A changed size queues the
 * control's own children in turn.
 */
#include "platform/ui/control.hpp"

#include "platform/core/scene_tree.hpp"

namespace plat {

// The left mouse button and a touch count alike; other mouse buttons are not presses.
bool GuiEvent::is_press() const {
    using T = InputEvent::Type;
    return (event.type == T::MouseButton && event.button == MouseButton::Left && event.pressed) ||
           event.type == T::TouchDown;
}

bool GuiEvent::is_release() const {
    using T = InputEvent::Type;
    return (event.type == T::MouseButton && event.button == MouseButton::Left && !event.pressed) ||
           event.type == T::TouchUp;
}

// Mouse motion counts even with no button down, so the caller has to track whether a press is
// held.
bool GuiEvent::is_drag() const {
    return event.type == InputEvent::Type::MouseMotion || event.type == InputEvent::Type::TouchDrag;
}

Control::Control(std::string name) : CanvasItem(std::move(name)) {}

// Null without a parent or when the parent is not a Control; the upward walks below end there.
Control* Control::parent_control() const { return dynamic_cast<Control*>(parent()); }

// Rotation and scale act around the pivot: it is moved to the origin, transformed, then put back.
// The translation is added on top of the laid-out position and does not affect the layout.
Transform2D Control::local_transform() const {
    const Vec2 at = rect_.position + translation;
    if (scale == Vec2{1, 1} && rotation == 0) return Transform2D::translation(at);
    return Transform2D::trs(at + pivot, rotation, scale) * Transform2D::translation(-pivot);
}

// The origin goes through the full transform, but the size is the layout size without scale or
// rotation.
Rect2 Control::global_rect() const {
    Transform2D xf = global_transform();
    return {xf.apply({0, 0}), rect_.size};
}

double Control::ui_time() const { return tree() ? tree()->real_time() : 0.0; }

// --- dirty marking ---------------------------------------------------------------

void Control::mark_subtree_dirty() {
    // Invariant: a set bit means every ancestor control's bit is set too, so the
    // walk up stops at the first one already marked.
    for (Control* c = this; c && !c->subtree_dirty_; c = c->parent_control()) c->subtree_dirty_ = true;
}

void Control::queue_layout() {
    layout_dirty_ = true;
    mark_subtree_dirty();
}

// The parent redoes its whole layout, since in a container one child's change can move its
// siblings. A control with no parent control keeps the request on itself.
void Control::queue_place() {
    if (Control* p = parent_control()) {
        p->queue_layout();
    } else {
        place_dirty_ = true;
        mark_subtree_dirty();
    }
}

void Control::update_minimum_size() {
    // Containers take their minimum from their children, so the change climbs
    // through them; every control whose minimum may have changed is re-placed
    // by its parent.
    for (Control* k = this;;) {
        k->min_dirty_ = true;
        k->queue_place();
        Control* p = k->parent_control();
        // A parent that does not take its minimum from its children stops the climb, though
        // queue_place has already queued its layout. For a button in a VBox inside a plain
        // control, the button and the VBox are measured again and the plain control only lays out.
        if (!p || !p->takes_child_minimum()) break;
        k = p;
    }
}

// Computed on demand. A container's compute_minimum_size asks its children in turn, so stale
// values are refreshed from the bottom up. Anything that changes the result must call
// update_minimum_size, or the old cached value stays in use. The custom minimum is a lower bound
// on each axis.
Vec2 Control::minimum_size() const {
    if (min_dirty_) {
        Vec2 m = compute_minimum_size();
        min_cache_ = {std::max(m.x, custom_min_.x), std::max(m.y, custom_min_.y)};
        min_dirty_ = false;
    }
    return min_cache_;
}

// --- setters ---------------------------------------------------------------------

void Control::set_custom_minimum_size(Vec2 s) {
    if (s == custom_min_) return;
    custom_min_ = s;
    update_minimum_size();
}

void Control::set_h_size_flags(std::uint8_t f) {
    if (f == h_flags_) return;
    h_flags_ = f;
    // Flags change how the child sits in its slot, not its minimum size, so placing it again is
    // enough.
    queue_place();
}

void Control::set_v_size_flags(std::uint8_t f) {
    if (f == v_flags_) return;
    v_flags_ = f;
    queue_place();
}

void Control::set_stretch_ratio(float r) {
    if (r == stretch_ratio_) return;
    stretch_ratio_ = r;
    queue_place();
}

void Control::set_disabled(bool d) {
    if (d == disabled_) return;
    disabled_ = d;
    // Ends a press still in progress, with disabled_ already set when the hook runs.
    if (d) cancel_press();
}

void Control::set_anchors(float l, float t, float r, float b) {
    anchors_[0] = l; anchors_[1] = t; anchors_[2] = r; anchors_[3] = b;
    queue_place();
}

void Control::set_offsets(float l, float t, float r, float b) {
    offsets_[0] = l; offsets_[1] = t; offsets_[2] = r; offsets_[3] = b;
    queue_place();
}

void Control::set_grow(Grow h, Grow v) {
    grow_h_ = h;
    grow_v_ = v;
    queue_place();
}

namespace {

struct PresetInfo {
    float l, t, r, b;
    Grow gh, gv;
};

// Anchors and grow directions of each preset, in the order of Preset.
constexpr PresetInfo PRESETS[] = {
    {0, 0, 0, 0, Grow::End, Grow::End},              // TopLeft
    {1, 0, 1, 0, Grow::Begin, Grow::End},            // TopRight
    {0, 1, 0, 1, Grow::End, Grow::Begin},            // BottomLeft
    {1, 1, 1, 1, Grow::Begin, Grow::Begin},          // BottomRight
    {0, 0.5f, 0, 0.5f, Grow::End, Grow::Both},       // CenterLeft
    {0.5f, 0, 0.5f, 0, Grow::Both, Grow::End},       // CenterTop
    {1, 0.5f, 1, 0.5f, Grow::Begin, Grow::Both},     // CenterRight
    {0.5f, 1, 0.5f, 1, Grow::Both, Grow::Begin},     // CenterBottom
    {0.5f, 0.5f, 0.5f, 0.5f, Grow::Both, Grow::Both},// Center
    {0, 0, 0, 1, Grow::End, Grow::Both},             // LeftWide
    {0, 0, 1, 0, Grow::Both, Grow::End},             // TopWide
    {1, 0, 1, 1, Grow::Begin, Grow::Both},           // RightWide
    {0, 1, 1, 1, Grow::Both, Grow::Begin},           // BottomWide
    {0, 0.5f, 1, 0.5f, Grow::Both, Grow::Both},      // VCenterWide
    {0.5f, 0, 0.5f, 1, Grow::Both, Grow::Both},      // HCenterWide
    {0, 0, 1, 1, Grow::Both, Grow::Both},            // FullRect
};
// The table is indexed by the enum value, so a preset without a row must not compile. This checks
// the count, not the order, and relies on FullRect being last.
static_assert(std::size(PRESETS) == std::size_t(Preset::FullRect) + 1);

// Offsets along one axis for a box of `len` held at anchors a0..a1 with `margin`
// from the anchored edge(s).
void axis_offsets(float a0, float a1, float len, float margin, float& o0, float& o1) {
    // Comparing floats exactly works here because the presets use only 0, 0.5 and 1. A stretched
    // axis ignores len.
    if (a0 != a1) {  // stretched along this axis
        o0 = margin;
        o1 = -margin;
    } else if (a0 == 0) {
        o0 = margin;
        o1 = margin + len;
    } else if (a0 == 1) {
        // Length 100 with margin 10 gives -110 and -10, which in a parent 800 wide is 690 to 790.
        o0 = -margin - len;
        o1 = -margin;
    } else {  // centred; the margin shifts it down/right
        // Rounding down keeps the edges on whole pixels for odd lengths: 25 gives -13 and 12.
        o0 = std::floor(-len * 0.5f) + margin;
        o1 = o0 + len;
    }
}

}  // namespace

// Leaves the offsets alone, unlike place; they are now measured from the new anchors.
void Control::set_anchors_preset(Preset p) {
    const PresetInfo& i = PRESETS[std::size_t(p)];
    anchors_[0] = i.l; anchors_[1] = i.t; anchors_[2] = i.r; anchors_[3] = i.b;
    grow_h_ = i.gh;
    grow_v_ = i.gv;
    queue_place();
}

void Control::place(Preset p, Vec2 size, Vec2 margin) {
    const PresetInfo& i = PRESETS[std::size_t(p)];
    anchors_[0] = i.l; anchors_[1] = i.t; anchors_[2] = i.r; anchors_[3] = i.b;
    grow_h_ = i.gh;
    grow_v_ = i.gv;
    axis_offsets(i.l, i.r, size.x, margin.x, offsets_[0], offsets_[2]);
    axis_offsets(i.t, i.b, size.y, margin.y, offsets_[1], offsets_[3]);
    queue_place();
}

void Control::set_position(Vec2 p) {
    const float w = offsets_[2] - offsets_[0] + (anchors_[2] - anchors_[0]) * parent_size_.x;
    const float h = offsets_[3] - offsets_[1] + (anchors_[3] - anchors_[1]) * parent_size_.y;
    // The minimum size may have made the rect larger than the offsets describe; the larger size is
    // kept through the move.
    const Vec2 sz{std::max(w, rect_.size.x), std::max(h, rect_.size.y)};
    // Solves the anchor formula of anchored_rect for the offsets, using the parent size of the
    // last layout.
    offsets_[0] = p.x - anchors_[0] * parent_size_.x;
    offsets_[1] = p.y - anchors_[1] * parent_size_.y;
    offsets_[2] = p.x + sz.x - anchors_[2] * parent_size_.x;
    offsets_[3] = p.y + sz.y - anchors_[3] * parent_size_.y;
    rect_.position = p;  // visible at once; the layout confirms it
    queue_place();
}

// Keeps the left and top edges and moves the other two. With both anchors at 0.5, parent width 800
// and left offset -50, a width of 100 gives a right offset of 50. A size below the minimum is
// enlarged again during layout.
void Control::set_size(Vec2 s) {
    offsets_[2] = offsets_[0] + anchors_[0] * parent_size_.x + s.x - anchors_[2] * parent_size_.x;
    offsets_[3] = offsets_[1] + anchors_[1] * parent_size_.y + s.y - anchors_[3] * parent_size_.y;
    queue_place();
}

// --- layout ------------------------------------------------------------------------

namespace {

// Widens a span that is too short, holding the end, the start or the middle in place. With Both,
// 100 to 120 at minimum 50 becomes 85 to 135. Crossed edges (hi below lo) count as too short as
// well.
void grow_axis(float& lo, float& hi, float min_len, Grow g) {
    if (hi - lo >= min_len) return;
    switch (g) {
    case Grow::Begin: lo = hi - min_len; break;
    case Grow::End: hi = lo + min_len; break;
    case Grow::Both: {
        float mid = (lo + hi) * 0.5f;
        lo = std::floor(mid - min_len * 0.5f);
        hi = lo + min_len;
        break;
    }
    }
}

}  // namespace

// Each edge is its anchor times the parent size plus its offset, then the minimum size is
// enforced. Edges 690 to 790 with minimum 130 and Grow::Begin become 660 to 790.
Rect2 Control::anchored_rect(Vec2 parent_size) const {
    float l = anchors_[0] * parent_size.x + offsets_[0];
    float t = anchors_[1] * parent_size.y + offsets_[1];
    float r = anchors_[2] * parent_size.x + offsets_[2];
    float b = anchors_[3] * parent_size.y + offsets_[3];
    const Vec2 m = minimum_size();
    grow_axis(l, r, m.x, grow_h_);
    grow_axis(t, b, m.y, grow_v_);
    return {l, t, r - l, b - t};
}

void Control::set_rect_from_layout(Rect2 r) {
    rect_.position = r.position;
    // A pure move stops here: children are placed relative to this control and follow without a
    // new layout.
    if (r.size == rect_.size) return;
    rect_.size = r.size;
    queue_layout();
    // The new size is stored and the children queued first, so the hook and the listeners already
    // see the new size.
    on_resized();
    resized.emit();
}

void Control::set_child_rect(Control& child, Rect2 r) { child.set_rect_from_layout(r); }

Rect2 Control::fit_in_slot(Rect2 slot, Vec2 m, std::uint8_t hf, std::uint8_t vf) {
    Rect2 r = slot;
    auto axis = [](float& pos, float& len, float min_len, std::uint8_t f) {
        // Fill wins over the shrink flags and takes the slot's length even when that is below the
        // minimum.
        if (f & SIZE_FILL) return;
        // Slot 100 and minimum 30 leave 70: centring shifts by 35, end by 70, no flag by 0. In a
        // slot that is too short the shift is 0 and the child runs past its end.
        const float spare = std::max(0.0f, len - min_len);
        if (f & SIZE_SHRINK_CENTER) pos += std::floor(spare * 0.5f);
        else if (f & SIZE_SHRINK_END) pos += spare;
        len = min_len;
    };
    axis(r.position.x, r.size.x, m.x, hf);
    axis(r.position.y, r.size.y, m.y, vf);
    return r;
}

void Control::fit_child(Control& child, Rect2 slot) {
    // For a child of a container the slot stands in as the parent size, so later set_position and
    // set_size calls work relative to it.
    child.parent_size_ = slot.size;
    set_child_rect(child, fit_in_slot(slot, child.minimum_size(), child.h_flags_, child.v_flags_));
}

void Control::layout_children() {
    for (std::size_t i = 0; i < child_count(); ++i) {
        auto* c = dynamic_cast<Control*>(child(i));
        // Hidden children keep their last rect and parent size.
        if (!c || !c->visible) continue;
        c->parent_size_ = rect_.size;
        set_child_rect(*c, c->anchored_rect(rect_.size));
    }
}

// --- drawing ----------------------------------------------------------------------

void Control::draw(Canvas& canvas) {
    // Painted before the clip is pushed, so only what is drawn afterwards is clipped, not the
    // control's own drawing.
    paint(canvas);
    if (clip_contents) canvas.push_clip({{}, rect_.size});
}

void Control::draw_after_children(Canvas& canvas) {
    // Popped before paint_over, which therefore draws unclipped by this control. clip_contents
    // must not change between draw and this call, or push and pop no longer pair up.
    if (clip_contents) canvas.pop_clip();
    paint_over(canvas);
}

}  // namespace plat
