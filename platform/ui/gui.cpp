/*
 * Turns the scene tree into a working interface: it lays out the visible controls once per frame
 * and routes input events to them. layout() first syncs with the tree, then grants requested
 * focus, drops stale state and repeats placement passes until nothing is dirty. Pointer events are
 * hit-tested in drawing order, then go to the control or scroll holding that pointer, or bubble up
 * from the hit control; keys go to the focused control and otherwise move the focus. Focus, hover
 * and captures are kept as handles with life tokens, because event and signal handlers may destroy
 * controls.
 */
#include "platform/ui/gui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/scroll.hpp"

namespace plat {

namespace {

// Start value and multiplier of the child signature in sync_control(). Multiplying after each xor
// makes the result depend on the order of the children, not just on which ones there are.
constexpr std::uint64_t SIG_SEED = 1469598103934665603ull;
constexpr std::uint64_t SIG_PRIME = 1099511628211ull;

// Expects a mode already resolved by inherit(); the default case is the ordinary pausable one.
bool mode_runs(ProcessMode m, bool paused) {
    switch (m) {
    case ProcessMode::Always: return true;
    case ProcessMode::Disabled: return false;
    case ProcessMode::WhenPaused: return paused;
    default: return !paused;
    }
}

ProcessMode inherit(const Node& n, ProcessMode parent) {
    return n.process_mode() == ProcessMode::Inherit ? parent : n.process_mode();
}

// The axis-aligned box around the four transformed corners. A 100 x 20 control turned by 90
// degrees gives a box of 20 x 100; at other angles the box is larger than the control itself.
Rect2 bounds(const Transform2D& xf, Vec2 size) {
    const Vec2 p[4] = {xf.apply({0, 0}), xf.apply({size.x, 0}), xf.apply({0, size.y}), xf.apply(size)};
    float l = p[0].x, t = p[0].y, r = p[0].x, b = p[0].y;
    for (const Vec2& q : p) {
        l = std::min(l, q.x); t = std::min(t, q.y);
        r = std::max(r, q.x); b = std::max(b, q.y);
    }
    return {l, t, r - l, b - t};
}

bool is_nav_key(Key k) { return k == Key::Up || k == Key::Down || k == Key::Left || k == Key::Right; }

}  // namespace

// --- small records -----------------------------------------------------------------

Control* Gui::Handle::get() const {
    // The life token is tested before ptr is dereferenced, since ptr may dangle. A null result
    // with a non-null ptr means "had a control, now lost", which validate_state() and set_focus()
    // tell apart from an empty handle.
    if (!ptr || life.expired() || !ptr->is_inside_tree() || ptr->is_queued_for_deletion()) return nullptr;
    return ptr;
}

// Greater means drawn later, so nearer the viewer. The layer number decides first, then the
// encounter number among layers of equal number, then tree order: {0, 5, 90} lies beneath {1, 2,
// 3}.
bool Gui::Order::operator<(const Order& o) const {
    if (layer != o.layer) return layer < o.layer;
    if (seq != o.seq) return seq < o.seq;
    return index < o.index;
}

// What a walk hands down from parent to child. It is copied at each step, so changes for one child
// don't leak to its siblings; only the two counters are shared, through pointers.
struct Gui::Visit {
    Transform2D xf;      ///< item to frame
    Rect2 clip;          ///< frame space, valid when clipped
    bool clipped = false;
    ProcessMode mode = ProcessMode::Pausable;
    int layer = 0;
    std::uint32_t seq = 0;
    std::uint32_t* counter = nullptr;  ///< layer encounters and tree order, shared by the walk
    std::uint32_t* layer_counter = nullptr;
};

// --- set-up ------------------------------------------------------------------------

Gui::Gui(SceneTree& tree, Display& display, Clipboard& clipboard)
    : tree_(tree), display_(display), clipboard_(clipboard) {
    // The tree holds a pointer back to this object, which the destructor clears, so the tree has
    // to outlive the Gui.
    tree_.set_gui(this);
}

Gui::~Gui() { tree_.set_gui(nullptr); }

void Gui::attach(FrameLoop& loop) {
    // The loop may keep this stage longer than the Gui exists; the captured life token then turns
    // the call into a no-op instead of using a dead `this`.
    loop.add_pre_draw_stage([this, alive = life()](double) {
        if (!alive.expired()) layout();
    });
}

// --- layout ----------------------------------------------------------------------------

void Gui::layout() {
    stats_ = {};
    top_levels_.clear();
    pending_focus_ = Handle();
    sync(tree_.root());
    // When several controls asked for focus, the last one in sync order wins. Focus is settled
    // before the passes, so that anything its handlers mark dirty in the synced controls is placed
    // in this same call.
    if (Control* c = pending_focus_.get()) set_focus(c, keyboard_mode_);
    validate_state();

    const Vec2 vp = viewport_size();
    // Placing a control can change a minimum size and so dirty its ancestors again, hence the
    // repeats. The loop ends at the first pass with nothing to do, and stats_.passes counts only
    // passes that did work.
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        bool work = false;
        for (Control* t : top_levels_) {
            // Comparing with the viewport size re-places top-level controls after a window resize,
            // though nobody marked them. The flag is cleared before the work, so a mark set
            // meanwhile survives to the next pass.
            if (t->place_dirty_ || t->parent_size_ != vp) {
                t->place_dirty_ = false;
                t->parent_size_ = vp;
                t->set_rect_from_layout(t->anchored_rect(vp));
                work = true;
            }
            if (t->layout_dirty_ || t->subtree_dirty_) {
                relayout(*t);
                work = true;
            }
        }
        if (!work) break;
        stats_.passes = pass + 1;
    }
    // Reported once per Gui, not every frame. Flags still set after the last pass stay set, and
    // the next layout() continues from there.
    if (!warned_unsettled_) {
        for (Control* t : top_levels_)
            if (t->is_layout_dirty()) {
                std::fprintf(stderr, "ui: layout did not settle in %d passes (a minimum size keeps changing)\n",
                             MAX_PASSES);
                warned_unsettled_ = true;
                break;
            }
    }
}

// Descends through nodes that aren't controls. Each visible control met here counts as top-level
// and is placed against the viewport, even when it sits under a plain node that is itself inside
// another control.
void Gui::sync(Node& n) {
    for (std::size_t i = 0; i < n.child_count(); ++i) {
        Node* k = n.child(i);
        if (k->is_queued_for_deletion()) continue;
        if (auto* c = dynamic_cast<Control*>(k)) {
            if (!c->visible) continue;
            top_levels_.push_back(c);
            sync_control(*c);
        } else if (auto* cl = dynamic_cast<CanvasLayer*>(k)) {
            if (cl->visible) sync(*cl);
        } else if (auto* ci = dynamic_cast<CanvasItem*>(k); !ci || ci->visible) {
            sync(*k);
        }
    }
}

void Gui::sync_control(Control& c) {
    ++stats_.controls;
    // Hidden controls aren't visited, so their request waits until they are shown. Once seen, a
    // request is used up, even if set_focus() then refuses it.
    if (c.focus_requested_) {
        c.focus_requested_ = false;
        pending_focus_ = Handle(&c);
    }
    // The children's order and visibility, folded into one number: any change
    // (added, removed, moved, shown, hidden) makes this control relay them.
    std::uint64_t sig = SIG_SEED;
    bool fresh = false;
    for (std::size_t i = 0; i < c.child_count(); ++i) {
        Node* k = c.child(i);
        if (k->is_queued_for_deletion()) continue;
        if (auto* kc = dynamic_cast<Control*>(k)) {
            // Control objects are aligned to more than one byte, so the lowest address bit is free
            // to carry the visibility.
            sig = (sig ^ (std::uint64_t(reinterpret_cast<std::uintptr_t>(kc)) | (kc->visible ? 1u : 0u))) * SIG_PRIME;
            if (!kc->known_) {  // catches a new control that reuses a freed one's address
                kc->known_ = true;
                fresh = true;
            }
            if (kc->visible) sync_control(*kc);
        } else if (auto* cl = dynamic_cast<CanvasLayer*>(k)) {
            if (cl->visible) sync(*cl);
        } else if (auto* ci = dynamic_cast<CanvasItem*>(k); !ci || ci->visible) {
            sync(*k);
        }
    }
    if (fresh || sig != c.children_sig_) {
        c.children_sig_ = sig;
        // A container's own minimum follows its visible children, so it must be recomputed too; a
        // plain control only has to place them again.
        if (c.takes_child_minimum()) c.update_minimum_size();
        c.queue_layout();
    }
}

// Works from the top down: placing the children may resize and so mark them, and the loop below
// then picks them up. Each flag is cleared before the step that could set it again, so new marks
// are left for the next pass.
void Gui::relayout(Control& c) {
    if (c.layout_dirty_) {
        c.layout_dirty_ = false;
        ++stats_.relaid;
        c.layout_children();
    }
    c.subtree_dirty_ = false;
    for (std::size_t i = 0; i < c.child_count(); ++i)
        if (auto* k = dynamic_cast<Control*>(c.child(i)); k && (k->layout_dirty_ || k->subtree_dirty_)) relayout(*k);
}

// --- traversal in drawing order ------------------------------------------------------------

template <class F> void Gui::walk(Node& n, const Visit& v, F& fn) const {
    // Visits a parent before its children, which gives later and deeper nodes higher indexes. When
    // fn returns false for a control, its whole subtree is skipped.
    for (std::size_t i = 0; i < n.child_count(); ++i) {
        Node* k = n.child(i);
        if (k->is_queued_for_deletion()) continue;
        if (auto* cl = dynamic_cast<CanvasLayer*>(k)) {
            if (!cl->visible || cl->offscreen) continue;  // an off-screen surface takes no input
            Visit sub = v;
            // A layer starts afresh: its transform replaces the ancestors' and their clip no
            // longer applies, so a layer inside a clipped control can show and be hit outside it.
            // Only the process mode is still inherited.
            sub.xf = cl->transform;
            sub.clipped = false;
            sub.layer = cl->layer;
            // Encounters count from 1, and the content outside any layer has 0, so a layer
            // numbered 0 still sorts above that content.
            sub.seq = ++*v.layer_counter;
            sub.mode = inherit(*cl, v.mode);
            walk(*cl, sub, fn);
            continue;
        }
        Visit kv = v;
        kv.mode = inherit(*k, v.mode);
        if (auto* ci = dynamic_cast<CanvasItem*>(k)) {
            if (!ci->visible) continue;
            kv.xf = v.xf * ci->local_transform();
            if (auto* c = dynamic_cast<Control*>(ci)) {
                const Order o{v.layer, v.seq, ++*v.counter};
                // Called before the control's own clip is added: a control is tested against its
                // ancestors' clips only, and its own clip binds just its children.
                if (!fn(*c, kv, o)) continue;
                if (c->clip_contents) {
                    Rect2 r = bounds(kv.xf, c->size());
                    // Nested clips only shrink: one spanning x 0 to 100 with an inner one spanning
                    // 50 to 150 leaves 50 to 100.
                    kv.clip = kv.clipped ? kv.clip.intersection(r) : r;
                    kv.clipped = true;
                }
            }
        }
        walk(*k, kv, fn);
    }
}

template <class F> void Gui::walk_all(F& fn) const {
    // The counters live for one walk, so Order values from different walks must not be compared.
    std::uint32_t counter = 0, layers = 0;
    Visit v;
    v.counter = &counter;
    v.layer_counter = &layers;
    v.mode = inherit(tree_.root(), ProcessMode::Pausable);
    walk(tree_.root(), v, fn);
}

// The same mapping to the frame that walk() builds on its way down, worked out for a single
// control.
Transform2D Gui::frame_transform(const Control& c) {
    Transform2D xf = c.global_transform();
    if (CanvasLayer* l = c.layer()) xf = l->transform * xf;
    return xf;
}

// Looks at the whole tree instead of stopping at the first hit, because the walk follows tree
// order while the topmost control is the one with the greatest Order.
Control* Gui::control_at(Vec2 p) const {
    Control* best = nullptr;
    Order best_order;
    const bool paused = tree_.paused();
    auto fn = [&](Control& c, const Visit& v, const Order& o) {
        if (v.clipped && !v.clip.has_point(p)) return true;  // children may reach outside a plain parent
        const Vec2 local = v.xf.inverse().apply(p);
        if (!c.has_point(local)) return true;
        // Controls that ignore the mouse, or don't run in the current pause state, let the point
        // fall through to what lies beneath. Disabled ones still count as hit and so block it.
        if (c.mouse_filter != MouseFilter::Ignore && mode_runs(v.mode, paused) && (!best || best_order < o)) {
            best = &c;
            best_order = o;
        }
        // False keeps the children out of the search, so a control can claim a spot, such as its
        // scroll bar, that a child also covers.
        return !c.intercepts_pointer(local);
    };
    walk_all(fn);
    return best;
}

// --- checks ------------------------------------------------------------------------------------

bool Gui::can_take_input(const Control& c) const {
    return c.is_inside_tree() && !c.is_queued_for_deletion() && !c.is_disabled() && c.is_visible_in_tree() &&
           c.can_process();
}

bool Gui::can_take_focus(const Control& c) const {
    return c.focus_mode != FocusMode::None && can_take_input(c);
}

Control* Gui::focus_owner() const { return focus_.get(); }

void Gui::validate_state() {
    // The get() test comes first, so ptr is dereferenced only while the control is known to exist.
    if (focus_.ptr && (!focus_.get() || !can_take_focus(*focus_.ptr))) set_focus(nullptr);
    for (std::size_t i = 0; i < hover_.size();) {
        Control* c = hover_[i].get();
        if (c && c->is_visible_in_tree()) { ++i; continue; }
        // The control is alive but hidden or out of the tree. Its flag is cleared without raising
        // mouse_exited, so it doesn't look hovered when it comes back.
        if (!hover_[i].life.expired()) hover_[i].ptr->hovered_ = false;
        hover_.erase(hover_.begin() + std::ptrdiff_t(i));
    }
    for (Capture& cap : captures_) {
        Control* h = cap.holder.get();
        // Only the holder is emptied. The capture itself stays until the release, and until then
        // the pointer's further events bubble from whatever is hit.
        if (cap.holder.ptr && (!h || !can_take_input(*h))) {
            if (!cap.holder.life.expired()) cap.holder.ptr->cancel_press();
            cap.holder = Handle();
        }
    }
}

// --- focus -------------------------------------------------------------------------------------

void Gui::set_focus(Control* c, bool visible) {
    // A refused control leaves the present focus as it is.
    if (c && !can_take_focus(*c)) return;
    Control* old = focus_.get();
    if (!old && focus_.ptr && !focus_.life.expired()) old = focus_.ptr;  // left the tree or hidden
    // Focusing the same control again only updates whether the focus is shown; no signals are
    // raised.
    if (old == c) {
        if (c) c->focus_visible_ = visible;
        return;
    }
    // All flags and focus_ are updated before any signal goes out, since a handler may move the
    // focus again or destroy either control. The old handle is kept to check that the old control
    // is still alive.
    Handle old_h = focus_;
    focus_ = Handle(c);
    if (old) {
        old->focused_ = false;
        old->focus_visible_ = false;
    }
    if (c) {
        c->focused_ = true;
        c->focus_visible_ = visible;
    }
    const bool want = c && c->wants_text_input();
    // Emitted only on a change, so moving between two text fields doesn't switch text input off
    // and on.
    if (want != text_input_on_) {
        text_input_on_ = want;
        text_input_wanted.emit(want);
    }
    // Only visibly shown focus scrolls into view. The innermost Scroll goes first, then those
    // around it.
    if (c && visible) {
        for (Control* p = c->parent_control(); p; p = p->parent_control())
            if (auto* s = dynamic_cast<Scroll*>(p); s && s->follow_focus) s->ensure_visible(*c);
    }
    if (old && !old_h.life.expired()) old->focus_exited.emit();
    // A focus_exited handler may have moved the focus or removed c; comparing against the handle
    // first keeps c from being touched in that case.
    if (c && focus_.get() == c) c->focus_entered.emit();
}

void Gui::collect_focus_candidates() {
    candidates_.clear();
    const Vec2 vp = viewport_size();
    const bool paused = tree_.paused();
    Order barrier;
    bool has_barrier = false;
    auto fn = [&](Control& c, const Visit& v, const Order& o) {
        // Skips the control but not its children, which may have a process mode of their own.
        if (!mode_runs(v.mode, paused)) return true;
        const Rect2 r = bounds(v.xf, c.size());
        // A full-window control that stops the pointer (a dialog's backdrop)
        // hides everything drawn before it from navigation too.
        if (c.mouse_filter == MouseFilter::Stop && r.left() <= 0.5f && r.top() <= 0.5f &&
            r.right() >= vp.x - 0.5f && r.bottom() >= vp.y - 0.5f && (!has_barrier || barrier < o)) {
            // Of several backdrops the topmost counts. It stays a candidate itself, because only
            // orders strictly below it are erased: with a barrier at index 7, candidates 3, 7 and
            // 9 become 7 and 9.
            barrier = o;
            has_barrier = true;
        }
        if (c.focus_mode == FocusMode::All && !c.is_disabled()) candidates_.push_back({&c, r, o});
        return true;
    };
    walk_all(fn);
    // The walk yields tree order; sorting puts the candidates of higher layers last, whatever
    // their place in the tree.
    std::stable_sort(candidates_.begin(), candidates_.end(),
                     [](const FocusCandidate& a, const FocusCandidate& b) { return a.order < b.order; });
    if (has_barrier)
        std::erase_if(candidates_, [&](const FocusCandidate& f) { return f.order < barrier; });
}

bool Gui::focus_next(bool backward) {
    collect_focus_candidates();
    if (candidates_.empty()) return false;
    Control* cur = focus_owner();
    const auto n = std::ptrdiff_t(candidates_.size());
    std::ptrdiff_t at = -1;
    for (std::ptrdiff_t i = 0; i < n; ++i)
        if (candidates_[std::size_t(i)].c == cur) at = i;
    // Without a current candidate, which includes a focused control that is click-only, the search
    // starts at one end. Otherwise it wraps; adding n keeps the remainder from being negative:
    // with n = 3, going back from 0 gives (-1 + 3) % 3 = 2.
    std::ptrdiff_t next;
    if (at < 0) next = backward ? n - 1 : 0;
    else next = ((at + (backward ? -1 : 1)) % n + n) % n;
    Control* target = candidates_[std::size_t(next)].c;
    // The only candidate already has the focus. Returning false leaves the key unhandled.
    if (target == cur) return false;
    set_focus(target, true);
    return true;
}

bool Gui::focus_toward(Vec2 dir) {
    collect_focus_candidates();
    if (candidates_.empty()) return false;
    Control* cur = focus_owner();
    if (!cur) {
        set_focus(candidates_.front().c, true);
        return true;
    }
    const Rect2 from = bounds(frame_transform(*cur), cur->size());
    // The axis at right angles to dir, without sign: up, {0, -1}, gives {1, 0}.
    const Vec2 across{std::fabs(dir.y), std::fabs(dir.x)};
    Control* best = nullptr;
    float best_score = 0;
    for (const FocusCandidate& f : candidates_) {
        if (f.c == cur) continue;
        const Rect2& r = f.rect;
        if ((r.center() - from.center()).dot(dir) <= 0.5f) continue;  // not ahead
        // Distance ahead (edge to edge), the gap sideways between the two spans,
        // and a little of the sideways offset of the centres to break ties.
        float ahead, gap;
        if (dir.x != 0) {
            ahead = dir.x > 0 ? r.left() - from.right() : from.left() - r.right();
            gap = std::max({0.0f, r.top() - from.bottom(), from.top() - r.bottom()});
        } else {
            ahead = dir.y > 0 ? r.top() - from.bottom() : from.top() - r.bottom();
            gap = std::max({0.0f, r.left() - from.right(), from.left() - r.right()});
        }
        const float side = std::fabs((r.center() - from.center()).dot(across));
        // The lowest score wins. Going right from a 100 x 20 control at the origin, an equal one
        // at (110, 30) scores 10 + 2 * 10 + 0.05 * 30 = 31.5 and loses to one at (130, 0), which
        // scores 30. Overlap ahead counts as 0, not as a bonus.
        const float score = std::max(0.0f, ahead) + 2.0f * gap + 0.05f * side;
        if (!best || score < best_score) {
            best = f.c;
            best_score = score;
        }
    }
    if (!best) return false;
    set_focus(best, true);
    return true;
}

// --- input ----------------------------------------------------------------------------------------

void Gui::gui_input(const InputEvent& e) {
    // Controls may have been hidden, disabled or removed since the last layout, so stale holders
    // are dropped before anything is delivered.
    validate_state();
    using T = InputEvent::Type;
    switch (e.type) {
    case T::Focus:
        // The release of a held press may never arrive once the window has lost focus, so presses
        // and hover end here. Keyboard focus is kept.
        if (!e.pressed) {
            cancel_all_captures();
            set_hover_chain({});
        }
        return;
    case T::Visibility: return;
    case T::Key:
    case T::Text:
    case T::PadButton: route_keys(e); return;
    default: route_pointer(e); return;
    }
}

bool Gui::deliver(Control& c, const InputEvent& e, int pointer, Control* hit) {
    GuiEvent ge;
    ge.event = e;
    ge.event.handled = false;
    ge.pointer = pointer;
    if (e.is_pointer()) {
        const Transform2D inv = frame_transform(c).inverse();
        ge.event.position = inv.apply(e.position);
        // A displacement is only scaled and rotated, not shifted: at a scale of 2, a move of 10 in
        // the frame is 5 for the control. Wheel amounts are passed on unchanged.
        if (e.type != InputEvent::Type::MouseWheel) ge.event.relative = inv.apply_vector(e.relative);
        ge.over = hit && c.is_ancestor_of(hit);
    }
    return c.gui_event(ge, *this);
}

Control* Gui::bubble(Control* hit, const InputEvent& e, int pointer, bool& stopped, bool through_stop) {
    // Returns the control that consumed the event, or null if none did or it was destroyed while
    // doing so. `stopped` tells the caller that a Stop control was passed, so the event counts as
    // handled even without a consumer.
    stopped = false;
    for (Control* c = hit; c;) {
        // Both are read before delivery, because the handler may destroy c.
        auto life = c->life();
        Control* parent = c->parent_control();
        if (c->mouse_filter != MouseFilter::Ignore) {
            const bool stop = c->mouse_filter == MouseFilter::Stop;
            if (can_take_input(*c) && deliver(*c, e, pointer, hit)) return life.expired() ? nullptr : c;
            if (life.expired()) return nullptr;
            if (stop) {
                stopped = true;
                // The wheel passes through_stop, so a button inside a scroll area doesn't keep it
                // from scrolling.
                if (!through_stop) return nullptr;
            }
        }
        c = parent;
    }
    return nullptr;
}

Gui::Capture* Gui::capture_of(int pointer) {
    for (Capture& c : captures_)
        if (c.pointer == pointer) return &c;
    return nullptr;
}

void Gui::drop_capture(int pointer, bool cancel) {
    for (std::size_t i = 0; i < captures_.size(); ++i) {
        if (captures_[i].pointer != pointer) continue;
        // Copied and erased before the callbacks run, so they find the capture already gone.
        // Without `cancel` nobody is told, and ending a scroll drag is then the caller's job.
        Capture cap = captures_[i];
        captures_.erase(captures_.begin() + std::ptrdiff_t(i));
        if (cancel) {
            if (Control* h = cap.holder.get()) h->cancel_press();
            if (cap.scroll && !cap.scroll_life.expired()) cap.scroll->end_drag();
        }
        return;
    }
}

void Gui::cancel_all_captures() {
    while (!captures_.empty()) drop_capture(captures_.front().pointer, true);
}

bool Gui::is_pointer_captured(int pointer) const {
    // A capture with neither holder nor scroll, such as a touch nobody took, doesn't count.
    for (const Capture& c : captures_)
        if (c.pointer == pointer && (c.holder.get() || (c.scroll && !c.scroll_life.expired()))) return true;
    return false;
}

bool Gui::try_scroll_takeover(Capture& cap, Vec2 pos) {
    const Vec2 d = pos - cap.start;
    // The longer axis decides; an exact diagonal picks neither and waits for further movement.
    const bool vertical = std::fabs(d.y) > DRAG_THRESHOLD && std::fabs(d.y) > std::fabs(d.x);
    const bool horizontal = std::fabs(d.x) > DRAG_THRESHOLD && std::fabs(d.x) > std::fabs(d.y);
    if (!vertical && !horizontal) return false;
    // Starts from the control first touched, not the one now under the finger. A Scroll that can't
    // move along this axis is passed over, so a vertical drag on a horizontal list reaches the
    // page around it.
    for (Control* c = cap.target.get(); c; c = c->parent_control()) {
        auto* s = dynamic_cast<Scroll*>(c);
        if (!s || !can_take_input(*s)) continue;
        if (!(vertical && s->can_scroll_y()) && !(horizontal && s->can_scroll_x())) continue;
        // Ends the old holder's press so that it doesn't act on the release, unless the holder is
        // the Scroll itself.
        if (Control* h = cap.holder.get(); h && h != s) h->cancel_press();
        cap.holder = Handle();
        cap.scroll = s;
        cap.scroll_life = s->life();
        s->begin_drag();
        s->drag_by(d);  // the content catches up with the finger
        return true;
    }
    return false;
}

void Gui::set_hover_chain(const std::vector<Control*>& chain) {
    // Leave first (innermost first), then enter; handlers may change the tree.
    std::vector<Handle> old;
    // hover_ already holds the new chain when the handlers run.
    old.swap(hover_);
    for (Control* c : chain) hover_.emplace_back(c);
    for (Handle& h : old) {
        if (h.life.expired()) continue;
        // Controls in both chains get no signal: moving from a button onto the panel that holds it
        // raises an exit for the button only.
        if (std::find(chain.begin(), chain.end(), h.ptr) != chain.end()) continue;
        h.ptr->hovered_ = false;
        h.ptr->mouse_exited.emit();
    }
    for (Handle& h : hover_) {
        if (h.life.expired() || h.ptr->hovered_) continue;
        h.ptr->hovered_ = true;
        h.ptr->mouse_entered.emit();
    }
}

void Gui::update_hover(Control* hit) {
    chain_.clear();
    Control* holder = nullptr;
    // Pointer 0 is the mouse; touches don't affect hover.
    if (Capture* cap = capture_of(0)) holder = cap->holder.get();
    if (holder) {
        // While a press is held only the holder (and what holds it) can be hovered.
        if (hit && holder->is_ancestor_of(hit))
            for (Control* c = holder; c; c = c->parent_control()) {
                if (c->mouse_filter == MouseFilter::Ignore) continue;
                chain_.push_back(c);
                if (c->mouse_filter == MouseFilter::Stop) break;
            }
    } else {
        for (Control* c = hit; c; c = c->parent_control()) {
            if (c->mouse_filter == MouseFilter::Ignore) continue;
            chain_.push_back(c);
            if (c->mouse_filter == MouseFilter::Stop) break;
        }
    }
    // Most motion stays within the same chain, so the signals are skipped unless something
    // differs.
    bool same = chain_.size() == hover_.size();
    for (std::size_t i = 0; same && i < chain_.size(); ++i) same = hover_[i].get() == chain_[i];
    if (!same) set_hover_chain(chain_);
}

void Gui::route_pointer(const InputEvent& e) {
    using T = InputEvent::Type;
    const bool mouse = e.type == T::MouseButton || e.type == T::MouseMotion || e.type == T::MouseWheel;
    // Touch indexes are shifted by one to keep 0 for the mouse: touch 0 becomes pointer 1.
    const int pointer = mouse ? 0 : 1 + e.index;
    const bool press = (e.type == T::MouseButton && e.pressed) || e.type == T::TouchDown;
    const bool release = (e.type == T::MouseButton && !e.pressed) || e.type == T::TouchUp;
    const bool primary = e.type == T::TouchDown || e.type == T::TouchUp || e.button == MouseButton::Left;

    Control* hit = control_at(e.position);
    if (press) {
        // A press hides the focus ring; the focus itself is decided further down.
        keyboard_mode_ = false;
        if (Control* f = focus_owner()) f->focus_visible_ = false;
    }
    bool handled = false;
    bool stopped = false;
    Capture* cap = capture_of(pointer);

    if (e.type == T::MouseWheel) {
        handled = bubble(hit, e, pointer, stopped, true) || stopped;
    } else if (press && (!cap || (mouse && !primary))) {
        if (cap) {  // another mouse button while one is held goes to the holder
            if (Control* h = cap->holder.get()) {
                deliver(*h, e, pointer, hit);
                handled = true;
            }
        } else {
            Control* taker = bubble(hit, e, pointer, stopped, false);
            handled = taker || stopped;
            if (primary) {
                // A touch is recorded even when no control took it, as long as it hit one, so that
                // a later drag can still become a scroll. A mouse press needs a taker.
                if (taker || (!mouse && hit))
                    captures_.push_back({pointer, Handle(taker), Handle(hit), e.position, nullptr, {}});
                // A primary press on something that can't be focused, or on nothing, takes the
                // focus away.
                if (taker && taker->focus_mode != FocusMode::None) set_focus(taker, false);
                else if (focus_.ptr) set_focus(nullptr);
            }
        }
    } else if (press) {
        // A touch pressed again without its release: the old press is lost.
        drop_capture(pointer, true);
        // With the old capture gone, the same press now takes the branch for new presses.
        route_pointer(e);
        return;
    } else if (cap) {
        if (cap->scroll && !cap->scroll_life.expired()) {
            if (e.type == T::TouchDrag) cap->scroll->drag_by(e.relative);
            handled = true;
        } else if (e.type == T::TouchDrag && try_scroll_takeover(*cap, e.position)) {
            handled = true;
        } else if (Control* h = cap->holder.get()) {
            deliver(*h, e, pointer, hit);
            handled = true;
        } else {
            handled = bubble(hit, e, pointer, stopped, false) || stopped;
        }
        if (release && primary) {
            // Looked up again, because the delivery above may have changed captures_ and left
            // `cap` dangling.
            if (Capture* c = capture_of(pointer); c && c->scroll && !c->scroll_life.expired()) c->scroll->end_drag();
            drop_capture(pointer, false);
        }
    } else {
        handled = bubble(hit, e, pointer, stopped, false) || stopped;
    }
    // Done last, so that after a release the hover is no longer limited to the former holder.
    if (mouse) update_hover(hit);
    if (handled) e.handled = true;
}

void Gui::route_keys(const InputEvent& e) {
    using T = InputEvent::Type;
    if (e.type != T::Text && e.pressed) {
        keyboard_mode_ = true;
        if (Control* f = focus_owner()) f->focus_visible_ = true;
    }
    Control* f = focus_owner();
    // Pointer -1 stands for no pointer. The focused control sees the event first and can keep
    // arrows or Tab for itself.
    if (f && can_take_input(*f) && deliver(*f, e, -1, nullptr)) {
        e.handled = true;
        return;
    }
    if (e.type == T::Text || !e.pressed) return;

    Vec2 dir;
    if (e.type == T::Key) {
        if (e.key == Key::Tab && !(e.mods & (MOD_CTRL | MOD_ALT | MOD_GUI))) {
            // If the focus has nowhere to go, the event stays unhandled.
            if (focus_next((e.mods & MOD_SHIFT) != 0)) e.handled = true;
            return;
        }
        if (!is_nav_key(e.key) || (e.mods & (MOD_CTRL | MOD_ALT | MOD_GUI))) return;
        dir = e.key == Key::Up ? Vec2{0, -1} : e.key == Key::Down ? Vec2{0, 1}
            : e.key == Key::Left ? Vec2{-1, 0} : Vec2{1, 0};
    } else {
        switch (e.pad_button) {
        case PadButton::DpadUp: dir = {0, -1}; break;
        case PadButton::DpadDown: dir = {0, 1}; break;
        case PadButton::DpadLeft: dir = {-1, 0}; break;
        case PadButton::DpadRight: dir = {1, 0}; break;
        default: return;
        }
    }
    // With a focused control the interface owns the arrows (even at an edge);
    // without one they only count when there is something to focus.
    const bool had_focus = f != nullptr;
    // focus_toward() has to come first: with the operands swapped, a focused control would
    // short-circuit the test and the focus would never move.
    if (focus_toward(dir) || had_focus) e.handled = true;
}

}  // namespace plat
