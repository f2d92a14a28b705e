// What the drawn widgets record: texture fitting and the progress fill.
#include <gtest/gtest.h>

#include "platform/ui/progress_bar.hpp"
#include "platform/ui/rects.hpp"
#include "ui_fixture.hpp"

using namespace plat;
using uitest::UiTest;

namespace {

// Looks in the first layer only and returns the match after `skip` earlier ones, or null. The
// count goes down only for commands of the wanted kind, because the && stops before it for others.
// The pointer refers into the recording, so use it only while `rec` lives.
const DrawCmd* first_of(const FrameRecording& rec, DrawKind kind, std::size_t skip = 0) {
    for (const DrawCmd& c : rec.layers.front()->canvas.commands())
        if (c.kind == kind && skip-- == 0) return &c;
    return nullptr;
}

}  // namespace

TEST_F(UiTest, TextureRectFitsItsImageByStretchMode) {
    auto tex = Texture::from_image(Image(40, 20, 4));  // 2:1
    struct Case {
        Stretch mode;
        Rect2 dst, uv;
        bool tiled;
    };
    // The image is 40 by 20 in a square of 100. Centred, it starts at (100-40)/2 = 30 and
    // (100-20)/2 = 40. Keeping the aspect gives 100 by 50, centred at y 25. Covering scales it to
    // 200 by 100, of which the middle half shows, so u runs from 0.25 over 0.5. Tiling repeats it
    // 100/40 = 2.5 times across and 5 times down.
    const Case cases[] = {
        {Stretch::Scale, {0, 0, 100, 100}, {0, 0, 1, 1}, false},
        {Stretch::KeepCentered, {30, 40, 40, 20}, {0, 0, 1, 1}, false},
        {Stretch::KeepAspect, {0, 0, 100, 50}, {0, 0, 1, 1}, false},
        {Stretch::KeepAspectCentered, {0, 25, 100, 50}, {0, 0, 1, 1}, false},
        {Stretch::KeepAspectCovered, {0, 0, 100, 100}, {0.25f, 0, 0.5f, 1}, false},
        {Stretch::Tile, {0, 0, 100, 100}, {0, 0, 2.5f, 5}, true},
    };
    auto* r = add<TextureRect>(tex);
    r->set_expand(true);
    r->place(Preset::TopLeft, {100, 100});
    layout();
    for (const Case& c : cases) {
        r->stretch = c.mode;
        FrameRecording rec;
        rec.record(tree, display.size);
        const DrawCmd* cmd = first_of(rec, DrawKind::Texture);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->rect, c.dst) << int(c.mode);
        EXPECT_EQ(cmd->uv, c.uv) << int(c.mode);
        EXPECT_EQ(cmd->tile, c.tiled) << int(c.mode);
    }
    r->set_expand(false);
    layout();
    // Without expansion the control asks for at least the image's own size.
    EXPECT_EQ(r->minimum_size(), (Vec2{40, 20}));
    r->set_texture(nullptr);  // nothing to draw, nothing breaks
    FrameRecording rec;
    rec.record(tree, display.size);
    EXPECT_EQ(first_of(rec, DrawKind::Texture), nullptr);
}

TEST_F(UiTest, ProgressBarFillsInProportionAndClampsOutOfRangeValues) {
    auto* bar = add<ProgressBar>();
    bar->place(Preset::TopLeft, {260, 12});
    bar->fill_style.set_radius(6);
    layout();
    struct Case { double value; float width; };
    // The width is 260 times the value over 100, so 1 gives 2.6, which is drawn as 3 whole pixels.
    // Not-a-number counts as empty.
    const Case cases[] = {{0, 0}, {50, 130}, {100, 260}, {-20, 0}, {150, 260}, {std::nan(""), 0}, {1, 3}};
    for (const Case& c : cases) {
        bar->set_value(c.value);
        FrameRecording rec;
        rec.record(tree, display.size);
        // The bar's background is the first panel, so the fill is the second, and an empty bar
        // records no second panel at all.
        const DrawCmd* fill = first_of(rec, DrawKind::Panel, 1);
        if (c.width == 0) {
            EXPECT_EQ(fill, nullptr) << c.value;
            continue;
        }
        ASSERT_NE(fill, nullptr) << c.value;
        EXPECT_EQ(fill->rect, (Rect2{0, 0, c.width, 12})) << c.value;
        // A short fill keeps round ends that fit it.
        const PanelStyle& st = rec.layers.front()->canvas.style(*fill);
        // The style asks for a radius of 6, but a fill 3 wide has room for at most 1.5.
        EXPECT_LE(st.radius_tl, c.width * 0.5f) << c.value;
    }
}
