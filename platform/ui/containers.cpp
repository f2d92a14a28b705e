/*
 * Works out how much room each container needs and where its visible children go. Minimum sizes
 * are folded up from the children's own cached minimums, and layout_children turns the container's
 * final size into one slot per child. Each slot goes through fit_child, which applies the child's
 * size flags and sets its rect. Setters move nothing themselves: they mark the minimum size or the
 * layout as out of date, and the children move when layout_children runs.
 */
#include "platform/ui/containers.hpp"

#include <cmath>
#include <vector>

namespace plat {

Container::Container(std::string name) : Control(std::move(name)) { mouse_filter = MouseFilter::Pass; }

// Width and height are maximised separately, so they may come from different children: 80x20 and
// 30x50 give 80x50.
Vec2 Container::largest_child_minimum() const {
    Vec2 m;
    for_each_child([&](const Control& c) {
        Vec2 cm = c.minimum_size();
        m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    });
    return m;
}

void Container::fit_children(Rect2 r) {
    for_each_child([&](Control& c) { fit_child(c, r); });
}

// --- Box ---------------------------------------------------------------------------

Box::Box(bool vertical, std::string name) : Container(std::move(name)), vertical_(vertical) {}

void Box::set_separation(float px) {
    if (px == separation_) return;
    separation_ = px;
    update_minimum_size();
}

void Box::set_alignment(BoxAlign a) {
    if (a == align_) return;
    align_ = a;
    queue_layout();
}

// Adds up the minimums along the box and takes the largest across it. Heights 10, 20 and 30 in a
// column with separation 4 need 60 + 8 = 68.
Vec2 Box::compute_minimum_size() const {
    float main = 0, cross = 0;
    int n = 0;
    for_each_child([&](const Control& c) {
        Vec2 m = c.minimum_size();
        main += vertical_ ? m.y : m.x;
        cross = std::max(cross, vertical_ ? m.x : m.y);
        ++n;
    });
    // Without the guard an empty box would subtract one separation.
    if (n > 1) main += separation_ * float(n - 1);
    return vertical_ ? Vec2{cross, main} : Vec2{main, cross};
}

void Box::layout_children() {
    // Sizes along the main axis: every child gets its minimum; children that
    // expand share the rest by stretch ratio, except that none drops below its
    // minimum (those are fixed at it and the share is worked out again).
    std::vector<Slot>& slots = slots_;  // kept between passes: no allocation per pass
    // Also drops the child pointers of the previous pass, which may no longer be valid.
    slots.clear();
    int n = 0;
    float min_total = 0, ratio_total = 0, expand_min = 0;
    for_each_child([&](Control& c) {
        Vec2 m = c.minimum_size();
        float mm = vertical_ ? m.y : m.x;
        bool ex = ((vertical_ ? c.v_size_flags() : c.h_size_flags()) & SIZE_EXPAND) != 0;
        // An expanding child whose ratio is zero or negative does not stretch; it is treated like
        // one without the flag.
        float ratio = ex ? std::max(0.0f, c.stretch_ratio()) : 0.0f;
        slots.push_back({&c, mm, mm, ratio, ex && ratio > 0});
        min_total += mm;
        if (ex && ratio > 0) { ratio_total += ratio; expand_min += mm; }
        ++n;
    });
    const float length = vertical_ ? size().y : size().x;
    const float cross = vertical_ ? size().x : size().y;
    const float seps = n > 1 ? separation_ * float(n - 1) : 0.0f;
    // Zero when the minimums do not fit; the children then run past the end of the box.
    float spare = std::max(0.0f, length - min_total - seps);

    bool any_stretch = ratio_total > 0;
    if (any_stretch) {
        // A share is a child's whole length, not an addition to its minimum, so the minimums of
        // the stretching children go back into the pool. With length 300, no separation, minimums
        // 50 and 200 and equal ratios, the pool is 50 + 250 = 300 and the first share is 150.
        float avail = spare + expand_min;
        bool again = true;
        while (again && ratio_total > 0) {
            again = false;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                Slot& s = slots[i];
                if (!s.stretch) continue;
                float share = avail * s.ratio / ratio_total;
                if (share < s.min) {
                    s.stretch = false;
                    avail -= s.min;
                    ratio_total -= s.ratio;
                    // Shares handed out earlier in this scan came from a pool that has now shrunk,
                    // so the scan starts over. Each restart takes one slot out of the stretching
                    // set, which bounds the loop. In the example above the second child leaves
                    // with 200 and the first gets the remaining 100.
                    again = true;
                    break;
                }
                s.size = share;
            }
        }
        spare = 0;
    }

    float pos = 0;
    // Once a child stretches there is no free space left to align within.
    if (!any_stretch) {
        if (align_ == BoxAlign::Center) pos = std::floor(spare * 0.5f);
        else if (align_ == BoxAlign::End) pos = spare;
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        // Rounds both edges instead of the length, so neighbours meet without gaps or overlap.
        // Three children of 33.33 with no separation get edges 0, 33, 67 and 100, hence lengths
        // 33, 34 and 33.
        const float from = std::round(pos), to = std::round(pos + s.size);
        Rect2 slot = vertical_ ? Rect2{0, from, cross, to - from} : Rect2{from, 0, to - from, cross};
        fit_child(*s.c, slot);
        pos += s.size + separation_;
    }
}

// --- Center --------------------------------------------------------------------------

void Center::layout_children() {
    // Each child is centred on its own, so several children overlap. The slot is exactly the
    // minimum size, which leaves the size flags no spare room to act on. A child larger than the
    // container gets a negative position and sticks out on both sides.
    for_each_child([&](Control& c) {
        Vec2 m = c.minimum_size();
        Vec2 at{std::floor((size().x - m.x) * 0.5f), std::floor((size().y - m.y) * 0.5f)};
        fit_child(c, {at, m});
    });
}

// --- Margin ---------------------------------------------------------------------------

void Margin::set_margins(float l, float t, float r, float b) {
    margins_[0] = l; margins_[1] = t; margins_[2] = r; margins_[3] = b;
    update_minimum_size();
    // Needed besides the new minimum: if the parent hands back the same size, set_rect_from_layout
    // returns early and the children would keep their old insets.
    queue_layout();
}

Vec2 Margin::compute_minimum_size() const {
    return largest_child_minimum() + Vec2{margins_[0] + margins_[2], margins_[1] + margins_[3]};
}

void Margin::layout_children() {
    // Margins larger than the control give a slot of zero size, not a negative one.
    fit_children({margins_[0], margins_[1], std::max(0.0f, size().x - margins_[0] - margins_[2]),
                  std::max(0.0f, size().y - margins_[1] - margins_[3])});
}

// --- PanelContainer ---------------------------------------------------------------------

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) {
    mouse_filter = MouseFilter::Stop;
}

void PanelContainer::set_style(const PanelStyle& s) {
    // Only the margins affect the minimum size and the children's rect; other style changes show
    // at the next paint without a new layout.
    const bool margins_changed = s.margin_left != style_.margin_left || s.margin_top != style_.margin_top ||
                                 s.margin_right != style_.margin_right || s.margin_bottom != style_.margin_bottom;
    style_ = s;
    if (margins_changed) {
        update_minimum_size();
        queue_layout();
    }
}

Vec2 PanelContainer::compute_minimum_size() const {
    return largest_child_minimum() +
           Vec2{style_.margin_left + style_.margin_right, style_.margin_top + style_.margin_bottom};
}

void PanelContainer::layout_children() {
    const PanelStyle& s = style_;
    fit_children({s.margin_left, s.margin_top, std::max(0.0f, size().x - s.margin_left - s.margin_right),
                  std::max(0.0f, size().y - s.margin_top - s.margin_bottom)});
}

// The panel covers the full size; the margins inset the children only.
void PanelContainer::paint(Canvas& canvas) { canvas.draw_panel({{}, size()}, style_); }

// --- Grid --------------------------------------------------------------------------------

struct Grid::Tracks {
    // One entry per column or row in use: its length, and whether a child in it asks to expand.
    // Filled afresh for each measurement.
    std::vector<float> col_w, row_h;
    std::vector<bool> col_ex, row_ex;
};

// At least one column, because measure and layout_children divide by the count.
Grid::Grid(int columns, std::string name) : Container(std::move(name)), columns_(std::max(1, columns)) {}

void Grid::set_columns(int n) {
    n = std::max(1, n);
    if (n == columns_) return;
    columns_ = n;
    update_minimum_size();
    queue_layout();
}

void Grid::set_separation(float h, float v) {
    h_sep_ = h;
    v_sep_ = v;
    update_minimum_size();
    queue_layout();
}

// Fills the tracks row by row. With 3 columns the fifth child (i = 4) lands in column 1 of row 1.
// Hidden children do not advance i, so later ones move up. Tracks grow on demand: two children in
// a 3-column grid make only two columns.
void Grid::measure(Tracks& t) const {
    int i = 0;
    for_each_child([&](const Control& c) {
        const std::size_t col = std::size_t(i % columns_), row = std::size_t(i / columns_);
        if (t.col_w.size() <= col) { t.col_w.resize(col + 1, 0); t.col_ex.resize(col + 1, false); }
        if (t.row_h.size() <= row) { t.row_h.resize(row + 1, 0); t.row_ex.resize(row + 1, false); }
        Vec2 m = c.minimum_size();
        t.col_w[col] = std::max(t.col_w[col], m.x);
        t.row_h[row] = std::max(t.row_h[row], m.y);
        // One expanding child is enough to widen the whole column.
        if (c.h_size_flags() & SIZE_EXPAND) t.col_ex[col] = true;
        if (c.v_size_flags() & SIZE_EXPAND) t.row_ex[row] = true;
        ++i;
    });
}

Vec2 Grid::compute_minimum_size() const {
    Tracks t;
    measure(t);
    Vec2 m;
    for (float w : t.col_w) m.x += w;
    for (float h : t.row_h) m.y += h;
    if (t.col_w.size() > 1) m.x += h_sep_ * float(t.col_w.size() - 1);
    if (t.row_h.size() > 1) m.y += v_sep_ * float(t.row_h.size() - 1);
    return m;
}

void Grid::layout_children() {
    Tracks t;
    measure(t);
    // Spare space goes in equal parts to the columns (rows) that hold an expanding child.
    auto spread = [](std::vector<float>& len, const std::vector<bool>& ex, float avail, float sep) {
        float used = 0;
        int n_ex = 0;
        for (std::size_t i = 0; i < len.size(); ++i) { used += len[i]; n_ex += ex[i] ? 1 : 0; }
        if (len.size() > 1) used += sep * float(len.size() - 1);
        // Tracks keep their minimum when none expands or no room is left; this also avoids
        // dividing by zero.
        if (n_ex == 0 || avail <= used) return;
        // Widths 40 and 60 with separation 4 use 104. In 204 the spare 100 adds 50 to each if both
        // expand, or all of it to the only one that does.
        const float add = (avail - used) / float(n_ex);
        for (std::size_t i = 0; i < len.size(); ++i)
            if (ex[i]) len[i] += add;
    };
    spread(t.col_w, t.col_ex, size().x, h_sep_);
    spread(t.row_h, t.row_ex, size().y, v_sep_);
    int i = 0;
    float y = 0;
    std::size_t last_row = 0;
    float x = 0;
    for_each_child([&](Control& c) {
        const std::size_t col = std::size_t(i % columns_), row = std::size_t(i / columns_);
        if (col == 0) {
            // A row's height is added only when the next row begins, so the first row stays at y =
            // 0.
            if (row > last_row) { y += t.row_h[last_row] + v_sep_; last_row = row; }
            x = 0;
        }
        fit_child(c, {std::round(x), std::round(y), std::round(t.col_w[col]), std::round(t.row_h[row])});
        // The running position keeps its fraction and only the rect is rounded, so rounding errors
        // do not build up across columns.
        x += t.col_w[col] + h_sep_;
        ++i;
    });
}

}  // namespace plat
