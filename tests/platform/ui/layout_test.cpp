// Layout: container rects, anchors and resizing, minimum sizes, scrolling,
// and that a pass relays only what changed.
#include <gtest/gtest.h>

#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/rects.hpp"
#include "platform/ui/scroll.hpp"
#include "ui_fixture.hpp"

using namespace plat;
using uitest::UiTest;

namespace {

// Gives a test one child of known minimum size. The default flags fill the slot on both axes
// without claiming spare space, so a test names only the flags it is about. The returned pointer
// stays valid only while the node is in the tree.
ColorRect* block(Node& parent, Vec2 min, std::uint8_t hf = SIZE_FILL, std::uint8_t vf = SIZE_FILL) {
    auto* c = parent.emplace_child<ColorRect>();
    c->set_custom_minimum_size(min);
    c->set_h_size_flags(hf);
    c->set_v_size_flags(vf);
    return c;
}

// Cases write this as a positional aggregate, so the order of the fields matters: `{{0, 40}, F, F,
// 1, true}` means minimum, horizontal flags, vertical flags, ratio, hidden. The defaults let most
// entries give the minimum alone.
struct BoxChild {
    Vec2 min;
    std::uint8_t hf = SIZE_FILL, vf = SIZE_FILL;
    float ratio = 1;
    bool hidden = false;
};

// `want` is read with the index of `kids`, so both lists need the same length; a hidden child
// still needs a placeholder entry, written `{}`.
struct BoxCase {
    const char* name;
    bool vertical;
    Vec2 size;
    float separation;
    BoxAlign align;
    std::vector<BoxChild> kids;
    std::vector<Rect2> want;  ///< one per child (hidden ones included, unchecked)
};

}  // namespace

TEST_F(UiTest, BoxesPlaceChildrenBySeparationFlagsAndRatios) {
    constexpr auto F = SIZE_FILL, EF = SIZE_EXPAND_FILL;
    // Rects are relative to the box. Two equal expanders in 300 px would get 150 each, but one
    // needs 250, so it is fixed there and the other gets the remaining 50. A slot that expands
    // without filling is 300 - 30 = 270 high, so its 20 px child is centred at (270 - 20) / 2 =
    // 125. In the row, the spare width is 300 - (50 + 60 + 40) - 2 * 4 = 142, which makes the
    // expander 60 + 142 = 202 wide and puts the last child at 54 + 202 + 4 = 260.
    const BoxCase cases[] = {
        {"stacks at minimum heights with separation", true, {200, 300}, 10, BoxAlign::Begin,
         {{{50, 20}}, {{80, 30}}}, {{0, 0, 200, 20}, {0, 30, 200, 30}}},
        {"an expanding child takes the spare height", true, {200, 300}, 10, BoxAlign::Begin,
         {{{0, 20}}, {{0, 30}, F, EF}}, {{0, 0, 200, 20}, {0, 30, 200, 270}}},
        {"stretch ratios share the spare space", true, {200, 300}, 0, BoxAlign::Begin,
         {{{0, 0}, F, EF, 1}, {{0, 0}, F, EF, 2}}, {{0, 0, 200, 100}, {0, 100, 200, 200}}},
        {"a share below a minimum is fixed at the minimum", true, {200, 300}, 0, BoxAlign::Begin,
         {{{0, 0}, F, EF}, {{0, 250}, F, EF}}, {{0, 0, 200, 50}, {0, 50, 200, 250}}},
        {"hidden children take no space", true, {200, 300}, 5, BoxAlign::Begin,
         {{{0, 20}}, {{0, 40}, F, F, 1, true}, {{0, 30}}}, {{0, 0, 200, 20}, {}, {0, 25, 200, 30}}},
        {"cross-axis shrink flags keep the minimum width", true, {200, 300}, 0, BoxAlign::Begin,
         {{{50, 20}, SIZE_SHRINK_BEGIN}, {{50, 20}, SIZE_SHRINK_CENTER}, {{50, 20}, SIZE_SHRINK_END}},
         {{0, 0, 50, 20}, {75, 20, 50, 20}, {150, 40, 50, 20}}},
        {"centre alignment without expanders", true, {200, 300}, 0, BoxAlign::Center,
         {{{0, 20}}, {{0, 30}}}, {{0, 125, 200, 20}, {0, 145, 200, 30}}},
        {"end alignment without expanders", true, {200, 300}, 0, BoxAlign::End,
         {{{0, 20}}, {{0, 30}}}, {{0, 250, 200, 20}, {0, 270, 200, 30}}},
        {"expanding without filling centres in its slot", true, {200, 300}, 0, BoxAlign::Begin,
         {{{0, 20}, F, std::uint8_t(SIZE_EXPAND | SIZE_SHRINK_CENTER)}, {{0, 30}}},
         {{0, 125, 200, 20}, {0, 270, 200, 30}}},
        {"a row: expand, separation and a vertically centred child", false, {300, 40}, 4, BoxAlign::Begin,
         {{{50, 10}}, {{60, 10}, EF}, {{40, 10}, F, SIZE_SHRINK_CENTER}},
         {{0, 0, 50, 40}, {54, 0, 202, 40}, {260, 15, 40, 10}}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The two branches yield different pointer types; casting one to the shared base lets the
        // conditional expression compile.
        Box* box = c.vertical ? static_cast<Box*>(add<VBox>()) : add<HBox>();
        box->set_separation(c.separation);
        box->set_alignment(c.align);
        box->place(Preset::TopLeft, c.size);
        std::vector<ColorRect*> kids;
        for (const BoxChild& k : c.kids) {
            ColorRect* r = block(*box, k.min, k.hf, k.vf);
            r->set_stretch_ratio(k.ratio);
            // Visibility is set before the first layout, so a hidden child must be left out from
            // the start, along with its separation: the third child of that case begins at 20 + 5
            // = 25, not 30.
            r->visible = !k.hidden;
            kids.push_back(r);
        }
        layout();
        // The box must keep the size it was given, even where its children need less; otherwise
        // the expected spare space would be wrong.
        EXPECT_EQ(box->rect(), (Rect2{{0, 0}, c.size}));
        for (std::size_t i = 0; i < kids.size(); ++i)
            if (!c.kids[i].hidden) {
                EXPECT_EQ(kids[i]->rect(), c.want[i]) << "child " << i;
            }
        // Freeing is deferred until the flush, so both calls are needed to remove this box and its
        // children before the next case adds its own. The pointers in `kids` must not be used
        // after that.
        box->queue_free();
        tree.flush_deletions();
    }
}

TEST_F(UiTest, CenterMarginAndPanelInsetTheirChildren) {
    auto* center = add<Center>();
    center->place(Preset::TopLeft, {200, 100});
    // Center keeps the child at its minimum although the child's flags say fill: x is (200 - 50) /
    // 2 = 75 and y is (100 - 20) / 2 = 40.
    auto* centred = block(*center, {50, 20});

    auto* margin = add<Margin>();
    // The four values run left, top, right, bottom. Horizontally 10 + 30 is taken from 200 and
    // leaves 160; vertically 20 + 40 leaves 140.
    margin->set_margins(10, 20, 30, 40);
    margin->place(Preset::TopLeft, {200, 200});
    auto* inset = block(*margin, {50, 50});

    auto* panel = add<PanelContainer>();
    PanelStyle style;
    // The two-value form gives the horizontal margin, then the vertical one, each applied on both
    // sides: 300 - 2 * 22 = 256 and 100 - 2 * 18 = 64.
    style.set_margins(22, 18);
    panel->set_style(style);
    panel->place(Preset::TopLeft, {300, 100});
    auto* content = block(*panel, {10, 10});
    layout();

    EXPECT_EQ(centred->rect(), (Rect2{75, 40, 50, 20}));
    EXPECT_EQ(inset->rect(), (Rect2{10, 20, 160, 140}));
    // A minimum size is the child's minimum plus the margins, whatever size was placed: 50 + 40 =
    // 90 by 50 + 60 = 110. The panel follows the same rule with 10 + 44 and 10 + 36.
    EXPECT_EQ(margin->minimum_size(), (Vec2{90, 110}));
    EXPECT_EQ(content->rect(), (Rect2{22, 18, 256, 64}));
    EXPECT_EQ(panel->minimum_size(), (Vec2{54, 46}));
}

TEST_F(UiTest, GridSizesColumnsAndRowsByTheirLargestChildAndSharesTheRest) {
    // Children fill the grid row by row in the order they are added, so with two columns `a` and
    // `b` form the first row and `c` starts the second.
    auto* grid = add<Grid>(2);
    grid->set_separation(10, 5);
    grid->place(Preset::TopLeft, {300, 100});
    auto* a = block(*grid, {50, 20});
    auto* b = block(*grid, {30, 40}, SIZE_EXPAND_FILL);  // its column takes the spare width
    auto* c = block(*grid, {80, 10}, SIZE_SHRINK_CENTER, SIZE_EXPAND_FILL);  // its row the spare height
    layout();
    // Columns need max(50, 80) = 80 and 30, rows max(20, 40) = 40 and 10. With the separations
    // that makes 80 + 10 + 30 = 120 by 40 + 5 + 10 = 55.
    EXPECT_EQ(grid->minimum_size(), (Vec2{120, 55}));
    EXPECT_EQ(a->rect(), (Rect2{0, 0, 80, 40}));
    // The spare 300 - 120 = 180 px goes to the one column with an expanding child: 30 + 180 = 210.
    // Likewise the second row gets the spare 100 - 55 = 45 and becomes 55 high.
    EXPECT_EQ(b->rect(), (Rect2{90, 0, 210, 40}));
    EXPECT_EQ(c->rect(), (Rect2{0, 45, 80, 55}));
}

TEST_F(UiTest, MinimumSizesPropagateUpThroughContainers) {
    // margin(10) > vbox(sep 5) > [wide block, hbox(sep 4) > [a, b]]
    auto* margin = add<Margin>();
    margin->set_margins(10);
    margin->place(Preset::TopLeft);  // no size of its own: it grows to its minimum
    auto* column = margin->emplace_child<VBox>();
    column->set_separation(5);
    block(*column, {100, 20});
    auto* row = column->emplace_child<HBox>();
    block(*row, {30, 30});
    auto* b = block(*row, {40, 10});
    layout();
    // The row needs 30 + 4 + 40 = 74, less than the 100 px block, so the block sets the width: 100
    // + 2 * 10 = 120. The height is 20 + 5 + 30 plus the same margins, 75. The row's separation is
    // not set here, so these numbers depend on HBox's default of 4.
    EXPECT_EQ(margin->size(), (Vec2{120, 75}));

    // The change is made three levels below the margin, and no ancestor is told of it by the test;
    // the next layout has to carry it all the way up.
    b->set_custom_minimum_size({200, 50});
    layout();
    // Now the row is the widest part: 30 + 4 + 200 = 234, and 254 with the margins. Its y of 25 is
    // measured inside the column (20 + 5), so the outer margin is not part of it.
    EXPECT_EQ(row->minimum_size(), (Vec2{234, 50}));
    EXPECT_EQ(margin->size(), (Vec2{254, 95}));
    EXPECT_EQ(row->rect(), (Rect2{0, 25, 234, 50}));
    EXPECT_EQ(b->rect(), (Rect2{34, 0, 200, 50}));
}

TEST_F(UiTest, AnchorPresetsFollowTheWindowSize) {
    // `margin` is the distance inward from the anchored edges. The expected rects hold for window
    // sizes of 960x540 and 1280x720.
    struct Case {
        const char* name;
        Preset preset;
        Vec2 size, margin;
        Rect2 at_960, at_1280;
    };
    // For top-right the x is 960 - 14 - 200 = 746 and then 1280 - 14 - 200 = 1066: the distance to
    // the right edge stays and the size does not change. The wide and full presets stretch
    // instead, so the inset rect is 960 - 2 * 40 = 880 wide and 540 - 2 * 14 = 512 high.
    const Case cases[] = {
        {"top-left", Preset::TopLeft, {100, 50}, {14, 10}, {14, 10, 100, 50}, {14, 10, 100, 50}},
        {"top-right", Preset::TopRight, {200, 40}, {14, 10}, {746, 10, 200, 40}, {1066, 10, 200, 40}},
        {"bottom-right", Preset::BottomRight, {150, 92}, {18, 18}, {792, 430, 150, 92}, {1112, 610, 150, 92}},
        {"bottom-left", Preset::BottomLeft, {150, 92}, {18, 18}, {18, 430, 150, 92}, {18, 610, 150, 92}},
        {"centre", Preset::Center, {600, 60}, {0, 0}, {180, 240, 600, 60}, {340, 330, 600, 60}},
        {"centre-top", Preset::CenterTop, {260, 30}, {0, 10}, {350, 10, 260, 30}, {510, 10, 260, 30}},
        {"top-wide", Preset::TopWide, {0, 60}, {0, 0}, {0, 0, 960, 60}, {0, 0, 1280, 60}},
        {"full rect inset", Preset::FullRect, {}, {40, 14}, {40, 14, 880, 512}, {40, 14, 1200, 692}},
    };
    std::vector<ColorRect*> rects;
    for (const Case& c : cases) {
        auto* r = add<ColorRect>();
        r->place(c.preset, c.size, c.margin);
        rects.push_back(r);
    }
    layout();
    for (std::size_t i = 0; i < rects.size(); ++i) EXPECT_EQ(rects[i]->rect(), cases[i].at_960) << cases[i].name;
    // Only the display reports a new size; no control is touched, so layout itself has to notice
    // the change and place every anchored rect again.
    display.size = {1280, 720};
    layout();
    for (std::size_t i = 0; i < rects.size(); ++i) EXPECT_EQ(rects[i]->rect(), cases[i].at_1280) << cases[i].name;
}

TEST_F(UiTest, AnchoredControlGrowsAwayFromItsAnchorWhenContentIsWider) {
    auto* group = add<VBox>();
    group->place(Preset::TopRight, {200, 0}, {14, 10});
    block(*group, {300, 40});
    layout();
    // The block needs 300 px where 200 were asked for. The right edge stays at 960 - 14 = 946, so
    // the extra width goes to the left and x becomes 946 - 300 = 646. The requested height of 0
    // grows to the block's 40.
    EXPECT_EQ(group->rect(), (Rect2{646, 10, 300, 40}));
}

TEST_F(UiTest, ScrollClipsOffsetsAndClampsItsContent) {
    auto* scroll = add<Scroll>();
    scroll->place(Preset::TopLeft, {300, 200});
    auto* list = scroll->emplace_child<VBox>();
    // Without separation row i covers 50 * i to 50 * i + 50 in the content, which the positions
    // below rely on.
    list->set_separation(0);
    std::vector<ColorRect*> rows;
    for (int i = 0; i < 10; ++i) rows.push_back(block(*list, {0, 50}));
    layout();

    EXPECT_EQ(list->size(), (Vec2{300, 500}));  // horizontal scrolling is off: the width fits the view
    // The furthest offset is the content height minus the view height, 500 - 200 = 300.
    EXPECT_EQ(scroll->max_scroll(), (Vec2{0, 300}));
    scroll->set_scroll_y(120);
    // The offset moves the content at once: neither this check nor the hit tests below wait for a
    // layout.
    EXPECT_EQ(list->position(), (Vec2{0, -120}));
    EXPECT_EQ(gui.control_at({10, 10}), rows[2]);    // 130 px into the content
    EXPECT_EQ(gui.control_at({10, 210}), nullptr);  // row 6 lies there, but outside the view
    // An offset past the end is clamped to the maximum, not refused.
    scroll->set_scroll_y(1000);
    EXPECT_EQ(scroll->scroll_offset().y, 300);

    scroll->set_scroll_y(0);
    // Starting from the top, the view moves only as far as needed: row 8 ends at 450, and 450 -
    // 200 = 250. Bringing its top edge to the view's top would have gone further.
    scroll->ensure_visible(*rows[8]);
    EXPECT_EQ(scroll->scroll_offset().y, 250);  // row 8's bottom (450) at the view's bottom

    // Content shrinking below the offset pulls the view back on the next layout.
    for (int i = 4; i < 10; ++i) rows[std::size_t(i)]->visible = false;
    // Four rows of 50 px fill the 200 px view exactly, so the largest offset is 0 and the old 250
    // can no longer stand.
    layout();
    EXPECT_EQ(scroll->scroll_offset().y, 0);

    // The children are drawn inside a clip of the view.
    FrameRecording rec;
    rec.record(tree, display.size);
    const auto& cmds = rec.layers.front()->canvas.commands();
    auto push = std::find_if(cmds.begin(), cmds.end(), [](const DrawCmd& c) { return c.kind == DrawKind::ClipPush; });
    // The iterator is dereferenced next, so a missing clip has to end the test here.
    ASSERT_NE(push, cmds.end());
    EXPECT_EQ(push->rect, (Rect2{0, 0, 300, 200}));
    const auto rects_inside = std::count_if(push, cmds.end(), [](const DrawCmd& c) { return c.kind == DrawKind::Rect; });
    // One rect for each row still visible; hidden rows record no draw command.
    EXPECT_EQ(rects_inside, 4);
    // The clip must be closed after the last row, or it would also cut whatever is drawn later on
    // this canvas.
    EXPECT_EQ(cmds.back().kind, DrawKind::ClipPop);
}

TEST_F(UiTest, WheelOverARowScrollsTheEnclosingView) {
    auto* scroll = add<Scroll>();
    scroll->place(Preset::TopLeft, {300, 200});
    auto* list = scroll->emplace_child<VBox>();
    for (int i = 0; i < 10; ++i) block(*list, {0, 50});  // ColorRects stop the pointer
    layout();
    InputEvent wheel;
    wheel.type = InputEvent::Type::MouseWheel;
    // This point lies over one of the blocks, so the event meets a block first and must still
    // reach the Scroll above it.
    wheel.position = {100, 100};
    wheel.relative = {0, -1};  // one notch down
    tree.dispatch_input(wheel);
    EXPECT_EQ(scroll->scroll_offset().y, scroll->wheel_step);
    // The flag is set on the event passed in, which tells later receivers that the wheel has been
    // used.
    EXPECT_TRUE(wheel.handled);
}

TEST_F(UiTest, LayoutRelaysOnlyWhatChanged) {
    auto* column = add<VBox>();
    column->place(Preset::TopLeft);
    std::vector<HBox*> rows;
    std::vector<ColorRect*> firsts;
    for (int i = 0; i < 3; ++i) {
        auto* row = column->emplace_child<HBox>();
        firsts.push_back(block(*row, {40, 20}));
        block(*row, {40, 20});
        rows.push_back(row);
    }
    layout();
    EXPECT_GT(gui.last_layout().relaid, 0u);

    layout();
    // With nothing changed a layout call must do no work at all, not even a pass that finds
    // everything in place.
    EXPECT_EQ(gui.last_layout().relaid, 0u);
    EXPECT_EQ(gui.last_layout().passes, 0);
    EXPECT_FALSE(column->is_layout_dirty());

    // A taller block in the middle row: the column, that row and its two blocks
    // (both now taller) are relaid; the last row only moves down, so neither it
    // nor its children are touched.
    firsts[1]->set_custom_minimum_size({40, 30});
    layout();
    EXPECT_EQ(gui.last_layout().relaid, 4u);
    // The middle row starts at 20 + 4 = 24 and is now 30 high, so the last one moves to 24 + 30 +
    // 4 = 58. Both are 40 + 4 + 40 = 84 wide.
    EXPECT_EQ(rows[1]->rect(), (Rect2{0, 24, 84, 30}));
    EXPECT_EQ(rows[2]->rect(), (Rect2{0, 58, 84, 20}));

    // Writing `visible` directly is noticed too.
    firsts[2]->visible = false;
    layout();
    // Hiding does not remove the child from its row; the second block still has index 1 but moves
    // to x = 0, as a hidden sibling leaves no gap.
    EXPECT_EQ(rows[2]->child_count(), 2u);
    EXPECT_EQ(static_cast<Control*>(rows[2]->child(1))->rect(), (Rect2{0, 0, 40, 20}));

    // So is a child added, or moved to another place among its siblings.
    auto* extra = block(*rows[0], {10, 20});
    // The block was appended last and is moved before the layout runs, so one pass has to handle
    // both changes: it lands at x = 0 and the old first block at 10 + 4 = 14.
    rows[0]->move_child(extra, 0);
    layout();
    EXPECT_EQ(extra->rect(), (Rect2{0, 0, 10, 20}));
    EXPECT_EQ(firsts[0]->rect(), (Rect2{14, 0, 40, 20}));
}

TEST_F(UiTest, WrappedLabelSettlesWithinOneLayoutCall) {
    auto* column = add<VBox>();
    column->set_separation(0);
    // The width is fixed at 200 and the height is left to the content. A wrapped label's height
    // depends on the width it is given, so its minimum can change while the column is being laid
    // out.
    column->place(Preset::TopLeft, {200, 0});
    auto* text = column->emplace_child<Label>("The mound listens to every step you take in the dark below.");
    text->set_autowrap(true);
    auto* after = block(*column, {0, 10});
    layout();
    // If the text fitted on one line, the checks below would pass without testing any wrapping.
    ASSERT_GT(text->line_count(), 1);
    EXPECT_EQ(text->size().x, 200);
    // With no separation the block must begin exactly where the label ends, which shows that the
    // column used the wrapped height and not an earlier one.
    EXPECT_EQ(after->position().y, text->size().y);
    EXPECT_FALSE(column->is_layout_dirty());
}

TEST_F(UiTest, PivotScaleShrinksAboutTheCentreForDrawingAndHits) {
    // A press pop: scaled to half about its centre, the button covers only its middle.
    auto* b = add<ColorRect>();
    b->place(Preset::TopLeft, {100, 100}, {100, 100});
    layout();
    // The pivot is in the control's own coordinates and is taken from its size, so the layout has
    // to come first.
    b->pivot = b->size() * 0.5f;
    b->scale = {0.5f, 0.5f};
    // The square from 100 to 200 shrinks about its centre at 150 to the span 125 to 175, so 110
    // now misses while 130 and 174 hit.
    EXPECT_EQ(gui.control_at({110, 110}), nullptr);
    EXPECT_EQ(gui.control_at({130, 130}), b);
    EXPECT_EQ(gui.control_at({174, 174}), b);
    EXPECT_EQ(b->global_rect().position, (Vec2{125, 125}));
    FrameRecording rec;
    rec.record(tree, display.size);
    const DrawCmd& cmd = rec.layers.front()->canvas.commands().front();
    // The command keeps its rect and its transform apart; only the two together give the place on
    // screen, which must agree with the area used for hits.
    EXPECT_EQ(cmd.xf.apply(cmd.rect.position), (Vec2{125, 125}));
    EXPECT_EQ(cmd.xf.apply(cmd.rect.end()), (Vec2{175, 175}));
    layout();
    EXPECT_EQ(gui.last_layout().relaid, 0u);  // visual only: nothing to relay
}
