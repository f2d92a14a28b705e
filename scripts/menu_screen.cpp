/*
 * Gives full-window menu screens their common widgets and carries the focus across a rebuild of
 * the content. build makes the frame, then fills it; refresh notes the focused control's name
 * before the old controls go, and process looks that name up on later frames until the new control
 * has a size, then hands it the focus. This relies on clear and find_live working together:
 * cleared controls stay in the tree for a while, but the search passes over them, so a name leads
 * to the new control and not to its dying namesake.
 */
#include "scripts/menu_screen.hpp"

#include <algorithm>

#include "platform/ui/rects.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

// Depth-first over the live controls below `n` (nodes queued for freeing are gone already).
template <class F>
plat::Control* find_live(const plat::Node& n, F&& pred) {
    // The node `n` itself is not tested. A queued node is skipped with its whole subtree, and a
    // parent is tested before its children. A predicate that returns false for each control turns
    // the search into a plain visit of them all.
    for (std::size_t i = 0; i < n.child_count(); ++i) {
        plat::Node* k = n.child(i);
        if (k->is_queued_for_deletion()) continue;
        if (auto* c = dynamic_cast<plat::Control*>(k); c && pred(*c)) return c;
        if (plat::Control* found = find_live(*k, pred)) return found;
    }
    return nullptr;
}

}  // namespace

FocusPanel::FocusPanel(const plat::PanelStyle& style, plat::Color ring, std::string name)
    : PanelContainer(std::move(name)), ring_(ring) {
    set_style(style);
    focus_mode = plat::FocusMode::All;
    mouse_filter = plat::MouseFilter::Pass;  // a touch on it drags the scroll area
}

void FocusPanel::paint_over(plat::Canvas& canvas) {
    if (!has_visible_focus()) return;
    plat::PanelStyle r;
    r.border = ring_;
    // Only the top-left radius is read, so the ring follows the panel's edge when its four corners
    // are alike.
    r.set_border(2).set_radius(style().radius_tl);
    canvas.draw_panel({{}, size()}, r);
}

template <class Base>
MenuScreenT<Base>::MenuScreenT(const Globals& g, std::string name) : Base(std::move(name)), g_(g) {
    this->mouse_filter = plat::MouseFilter::Ignore;  // the backdrop takes the pointer
}

template <class Base>
void MenuScreenT<Base>::build() {
    // The frame has to come first, because rebuild fills the containers made here.
    build_frame();
    built_ = true;
    rebuild();
}

template <class Base>
void MenuScreenT<Base>::refresh() {
    // Before the build there are no containers for rebuild to fill, so an early call is dropped;
    // build fills the content itself later.
    if (!built_) return;
    const plat::Control* f = focused_control();
    // The name is copied, not the pointer, since the control may be queued for freeing by the
    // rebuild. With nothing focused the name is empty and process has nothing to restore.
    refocus_ = f ? f->name() : std::string();
    rebuild();
}

template <class Base>
void MenuScreenT<Base>::process(double) {
    if (refocus_.empty()) return;
    plat::Control* c = find_control(refocus_);
    if (!c) {
        refocus_.clear();  // the control is gone for good (a card that no longer applies)
        return;
    }
    // Wait until the new control has been laid out, so scrolling it into view uses its place.
    if (c->size().x <= 0) return;
    // Cleared before the attempt, so the focus is handed over once and later frames leave the
    // player's own moves alone.
    refocus_.clear();
    // A control that can no longer be focused (a skin just equipped, a track at its top)
    // hands the focus to the nearest one that can, looking outward from it.
    auto takes = [](const plat::Control& k) {
        return k.focus_mode == plat::FocusMode::All && !k.is_disabled() && k.is_visible_in_tree();
    };
    if (takes(*c)) {
        c->grab_focus();
        return;
    }
    const plat::Vec2 at = c->global_rect().center();
    // Searches the control's parent first, then each wider ancestor up to and including this
    // screen, and stops at the first level that offers a candidate. Closeness in the tree
    // therefore beats closeness on the window: a button 300 px away in the same card wins over one
    // 50 px away in the next card.
    for (plat::Node* up = c->parent(); up && up != this->parent(); up = up->parent()) {
        plat::Control* best = nullptr;
        float best_d = 0;
        find_live(*up, [&](const plat::Control& k) {
            if (!takes(k)) return false;
            const float d = (k.global_rect().center() - at).length();
            if (!best || d < best_d) {
                best = const_cast<plat::Control*>(&k);
                best_d = d;
            }
            return false;  // look at all of them
        });
        if (best) {
            best->grab_focus();
            return;
        }
    }
}

// --- building blocks -------------------------------------------------------------------------

template <class Base>
void MenuScreenT<Base>::add_backdrop(float alpha, bool top_glow) {
    this->add_child(Viking::overlay_bg(alpha));
    this->add_child(g_.viking.atmosphere(top_glow));
}

template <class Base>
plat::Margin* MenuScreenT<Base>::add_margins(float lr, float tb) {
    auto* m = this->template emplace_child<plat::Margin>("Margins");
    m->set_anchors_preset(plat::Preset::FullRect);
    m->set_offsets(0, 0, 0, 0);
    m->set_margins(lr, tb, lr, tb);
    return m;
}

template <class Base>
typename MenuScreenT<Base>::ScrollColumn MenuScreenT<Base>::add_scroll_column(plat::Control& parent, float separation) {
    auto* s = parent.emplace_child<plat::Scroll>("Scroll");
    s->set_v_size_flags(plat::SIZE_EXPAND_FILL);
    s->set_h_size_flags(plat::SIZE_EXPAND_FILL);
    s->set_vertical_mode(plat::ScrollMode::Auto);
    auto* gutter = s->emplace_child<plat::Margin>("Gutter");
    gutter->set_margins(0, 0, 14, 8);  // room for the scroll bar beside the content
    auto* column = gutter->emplace_child<plat::VBox>("Column");
    column->set_separation(separation);
    return {s, column};
}

template <class Base>
plat::VBox* MenuScreenT<Base>::add_centred_panel(float min_width, float separation) {
    // Nests margins, scroll area, gutter, column, centre, panel and content box, and returns the
    // innermost for the caller to fill. The outer column holds just the centre here, so its
    // separation is 0.
    plat::VBox* column = add_scroll_column(*add_margins(40, 14), 0).column;
    auto* centre = column->emplace_child<plat::Center>("Centre");
    centre->set_v_size_flags(plat::SIZE_EXPAND_FILL);  // short content sits in the middle
    centre->mouse_filter = plat::MouseFilter::Pass;
    auto* panel = centre->emplace_child<plat::PanelContainer>("Panel");
    panel->set_style(Viking::panel_style());
    panel->mouse_filter = plat::MouseFilter::Pass;  // a touch on the panel drags the scroll
    auto* box = panel->emplace_child<plat::VBox>("Content");
    box->set_separation(separation);
    box->set_custom_minimum_size({min_width, 0});
    return box;
}

template <class Base>
void MenuScreenT<Base>::add_back_row(plat::Control& column) {
    auto back = std::make_unique<plat::Center>();
    back->add_child(make_back_button({220, 52}));
    column.add_child(std::move(back));
}

template <class Base>
std::unique_ptr<plat::Button> MenuScreenT<Base>::make_back_button(plat::Vec2 min_size) {
    auto b = g_.viking.make_button("BACK", Viking::IRON_LT);
    b->set_name("back");
    b->set_custom_minimum_size(min_size);
    b->focus_mode = plat::FocusMode::All;
    // The lambda touches no member after the emit, so what the listeners do to this screen cannot
    // trip it up.
    b->pressed.connect(*this, [this] {
        g_.dark_audio.play_click();
        this->back_pressed.emit();
    });
    return b;
}

template <class Base>
plat::HBox* MenuScreenT<Base>::add_header(plat::Control& parent, std::string_view title, float size) {
    auto* row = parent.emplace_child<plat::HBox>("Header");
    row->set_separation(16);
    auto* t = row->add_child(g_.viking.title_label(title, size));
    t->h_align = plat::HAlign::Left;
    t->v_align = plat::VAlign::Center;
    // The title takes the free width, which pushes BACK to the right end of the row.
    t->set_h_size_flags(plat::SIZE_EXPAND_FILL);
    auto* back = row->add_child(make_back_button());
    back->set_v_size_flags(plat::SIZE_SHRINK_CENTER);
    return row;
}

template <class Base>
void MenuScreenT<Base>::clear(plat::Control& container) {
    // Walking by index works because queue_free leaves the children in place for now; removing
    // them at once would shift the indices and skip every second child.
    for (std::size_t i = 0; i < container.child_count(); ++i) {
        plat::Node* k = container.child(i);
        if (auto* item = dynamic_cast<plat::CanvasItem*>(k)) item->visible = false;
        k->queue_free();
    }
}

template <class Base>
void MenuScreenT<Base>::fit_to_text(plat::Button& b, plat::Vec2 min_size) {
    // A text 200 px wide with a minimum of 220 gives 264; one 100 px wide gives 164 and is raised
    // to 220.
    const float w = plat::font_or_default(b.font())->measure(b.text(), b.font_size()).x + 64;
    b.set_custom_minimum_size({std::max(w, min_size.x), min_size.y});
}

template <class Base>
plat::Label* MenuScreenT<Base>::wrapped(plat::Label* l) {
    l->set_autowrap(true);
    l->set_h_size_flags(plat::SIZE_EXPAND_FILL);
    return l;
}

template <class Base>
plat::Control* MenuScreenT<Base>::find_control(std::string_view name) const {
    // When two live controls share a name, the first in depth-first order is returned, so a shared
    // name can send the focus to the wrong one.
    return find_live(*this, [name](const plat::Control& c) { return c.name() == name; });
}

template <class Base>
plat::Control* MenuScreenT<Base>::focused_control() const {
    return find_live(*this, [](const plat::Control& c) { return c.has_focus(); });
}

// The member bodies live in this source file, so each base in use needs its instantiation here; a
// screen over another base would fail to link without one.
template class MenuScreenT<OverlayScreen>;
template class MenuScreenT<StreakOverlay>;

}  // namespace mirk
