// Toolkit drawing through the GL backend, checked by read-back pixels: a
// panel style (face, border, radius, shadow) and the store-like sample
// screen, which is also kept as a PNG under build/test-shots/ui/.
#include <filesystem>

#include "platform/gfx/gl_fixture.hpp"
#include "platform/ui/ui.hpp"
#include "store_sample.hpp"
#include "ui_fixture.hpp"

using namespace plat;
using gfxtest::expect_near;
using gfxtest::luma;

namespace {

class UiGL : public gfxtest::GLFixture {
protected:
    // Records the tree as it stands, renders it at one pixel per logical unit and keeps a PNG
    // under `name`, so tests can probe pixels with layout coordinates. It runs no layout itself;
    // callers do that first.
    Image shoot_ui(SceneTree& tree, Vec2 logical, const std::string& name, Color clear) {
        FrameRecording rec;
        rec.clear_color = clear;
        rec.record(tree, logical);
        auto img = renderer().render_to_image(rec, int(logical.x), int(logical.y));
        EXPECT_TRUE(img);
        // The failure is already noted by the check above; a blank image of the requested size
        // lets the caller's pixel reads stay in range instead of reading from a missing result.
        if (!img) return Image(int(logical.x), int(logical.y), 4);
        auto dir = std::filesystem::path(MK_TEST_BINARY_DIR) / "test-shots" / "ui";
        // Creates missing parent directories too and accepts one that already exists, so repeated
        // runs work.
        std::filesystem::create_directories(dir);
        img->save_png((dir / (name + ".png")).string());
        return *img;
    }
};

// The largest difference in any colour channel; alpha is ignored. Grey 0.5 against the green face
// {0.1, 0.6, 0.2} gives max(0.4, 0.1, 0.3) = 0.4.
float distance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

}  // namespace

TEST_F(UiGL, PanelStyleDrawsFaceBorderRoundedCornersAndShadow) {
    SceneTree tree;
    uitest::FakeDisplay display;
    display.size = {200, 120};
    uitest::FakeClipboard clipboard;
    Gui gui(tree, display, clipboard);
    auto* panel = tree.root().emplace_child<PanelContainer>();
    PanelStyle s;
    s.face = {0.1f, 0.6f, 0.2f};
    s.border = {0.9f, 0.9f, 0.1f};
    s.set_border(4).set_radius(16);
    s.shadow = {0, 0, 0, 0.8f};
    s.shadow_size = 10;
    s.shadow_offset = {0, 6};
    panel->set_style(s);
    // The panel covers x 40 to 160 and y 20 to 80. The probes follow from that: 41, 21 and 78 lie
    // inside the 4 px border, and (100, 50) is well within the face.
    panel->place(Preset::TopLeft, {120, 60}, {40, 20});
    // Rects exist only after a layout, so it has to run before the frame is recorded.
    gui.layout();
    const Color bg{0.5f, 0.5f, 0.5f};
    Image img = shoot_ui(tree, display.size, "panel_style", bg);

    expect_near(img.color_at(100, 50), s.face, 0.03f, "face");
    expect_near(img.color_at(41, 50), s.border, 0.05f, "left border");
    expect_near(img.color_at(100, 21), s.border, 0.05f, "top border");
    expect_near(img.color_at(100, 78), s.border, 0.05f, "bottom border");
    // The shadow is moved down by 6 and spreads by 10, so it ends near 80 + 6 + 10 = 96; at 110
    // the background must be untouched.
    expect_near(img.color_at(100, 110), bg, 0.03f, "beyond the shadow");
    // The rounded corner is cut away: neither face nor border there.
    const Color corner = img.color_at(42, 22);
    EXPECT_GT(distance(corner, s.face), 0.3f);
    EXPECT_GT(distance(corner, s.border), 0.3f);
    // Under the panel's bottom edge the shadow is dark, then fades toward the background.
    const float under = luma(img.color_at(100, 83)), fading = luma(img.color_at(100, 91));
    // Black at 0.8 over grey 0.5 leaves about 0.1. Further down the value must differ from both
    // the dark part and the background by a margin, which a hard-edged shadow would fail.
    EXPECT_LT(under, 0.2f);
    EXPECT_GT(fading, under + 0.05f);
    EXPECT_LT(fading, 0.5f - 0.05f);
}

TEST_F(UiGL, StoreSampleScreenRendersItsRowsClippedToTheScrollArea) {
    SceneTree tree;
    uitest::FakeDisplay display;
    uitest::FakeClipboard clipboard;
    Gui gui(tree, display, clipboard);
    uitest::StoreSample store = uitest::build_store_sample(tree.root(), 40);
    gui.layout();
    // Hover the second row's buy button, so its glowing hover style shows.
    const Rect2 buy = store.rows[1].buy->global_rect();
    tree.dispatch_input(InputEvent::mouse_motion(buy.center(), {}));
    // If the hover did not register, the colour and glow checks further down would fail for a
    // misleading reason.
    ASSERT_TRUE(store.rows[1].buy->is_hovered());
    Image img = shoot_ui(tree, display.size, "store", Color::black());

    const Rect2 view = store.scroll->global_rect();
    const Rect2 card = store.rows[0].card->global_rect();
    expect_near(img.color_at(10, 270), uitest::palette::BACKDROP, 0.02f, "backdrop in the side margin");
    expect_near(img.color_at(int(card.left() + 8), int(card.center().y)), uitest::card_style().face, 0.03f, "card face");
    const Rect2 equipped = store.rows[0].buy->global_rect();
    // Probing 3 px in from the left edge, not at the centre, keeps the button's caption out of the
    // sample.
    expect_near(img.color_at(int(equipped.left() + 3), int(equipped.center().y)), {0.09f, 0.08f, 0.07f}, 0.03f,
                "disabled button face");
    expect_near(img.color_at(int(buy.left() + 3), int(buy.center().y)), uitest::palette::BLOOD, 0.04f,
                "hovered button face");
    // This pixel lies 4 px outside the button's rect, so any red there comes from the glow and not
    // from the face.
    EXPECT_GT(img.color_at(int(buy.left() - 4), int(buy.center().y)).r, 0.15f) << "hover glow outside the button";
    // The list runs on below the view; nothing of it is drawn past the view's bottom edge.
    ASSERT_GT(store.scroll->max_scroll().y, 0);
    expect_near(img.color_at(int(card.center().x), int(view.bottom()) + 3), uitest::palette::BACKDROP, 0.02f,
                "below the scroll area");
    // Text is drawn: the title's letters put light pixels in the header.
    int lit = 0;
    for (int y = 14; y < 50; ++y)
        for (int x = 40; x < 300; ++x) lit += luma(img.color_at(x, y)) > 0.6f ? 1 : 0;
    EXPECT_GT(lit, 100);
}

TEST_F(UiGL, SettingsSampleShowsEveryKindOfWidget) {
    namespace pal = uitest::palette;
    SceneTree tree;
    uitest::FakeDisplay display;
    uitest::FakeClipboard clipboard;
    Gui gui(tree, display, clipboard);

    auto* root = tree.root().emplace_child<Control>();
    root->place(Preset::FullRect);
    // The backdrop is added before the other children because later siblings are drawn over
    // earlier ones.
    root->emplace_child<ColorRect>(pal::BACKDROP)->place(Preset::FullRect);
    auto* center = root->emplace_child<Center>();
    center->place(Preset::FullRect);
    auto* panel = center->emplace_child<PanelContainer>();
    PanelStyle ps;
    ps.face = {0.07f, 0.063f, 0.055f, 0.97f};
    ps.border = pal::EDGE;
    ps.set_border(1).set_radius(10).set_margins(22, 18);
    panel->set_style(ps);
    auto* column = panel->emplace_child<VBox>();
    column->set_separation(10);
    // Fixes a least width for the whole panel; the height of 0 leaves that axis to the rows.
    column->set_custom_minimum_size({560, 0});

    auto* title = column->emplace_child<Label>("Settings");
    title->set_font_size(34);
    title->color = pal::BONE;
    title->h_align = HAlign::Center;
    title->shadow_color = {0, 0, 0, 0.9f};
    title->shadow_offset = {0, 4};

    // Builds one settings card, a title over a description with a switch beside them, and returns
    // the switch so that the test can probe it later.
    auto switch_row = [&](const char* name, const char* desc, bool on) {
        auto* card = column->emplace_child<PanelContainer>();
        card->set_style(uitest::card_style());
        auto* row = card->emplace_child<HBox>();
        row->set_separation(14);
        auto* texts = row->emplace_child<VBox>();
        texts->set_separation(2);
        // The text column takes the spare width, which pushes the switch to the right end and
        // gives the wrapped description a width to break at.
        texts->set_h_size_flags(SIZE_EXPAND_FILL);
        auto* t = texts->emplace_child<Label>(name);
        t->set_font_size(18);
        t->color = pal::BONE;
        auto* d = texts->emplace_child<Label>(desc);
        d->set_font_size(13);
        d->color = pal::DIM;
        d->set_autowrap(true);
        auto* sw = row->emplace_child<Switch>();
        // Keeps the switch at its own height; with a filling flag it would be stretched to the
        // height of the two text lines.
        sw->set_v_size_flags(SIZE_SHRINK_CENTER);
        sw->track_on.face = pal::BLOOD_DEEP;
        sw->track_on.border = pal::BLOOD_BRIGHT;
        sw->set_pressed(on);
        return sw;
    };
    Switch* colorblind = switch_row("Colorblind-safe palette",
                                    "Blood-red accents become amber: safe for red-green color vision.", true);
    switch_row("Haptics", "Vibration on stumbles, catches, purchases, and milestones.", false);

    auto* bright = column->emplace_child<PanelContainer>();
    bright->set_style(uitest::card_style());
    auto* brow = bright->emplace_child<HBox>();
    brow->set_separation(10);
    auto* slider = brow->emplace_child<Slider>(0.55, 1.2, 0.05);
    slider->set_custom_minimum_size({280, 32});
    slider->set_h_size_flags(SIZE_EXPAND_FILL);
    slider->fill_style.face = pal::BLOOD;
    slider->grabber_style.face = pal::BONE;
    // The value lies halfway along the range, (0.875 - 0.55) / 0.65 = 0.5, so the probe at a
    // quarter of the width falls within the fill. Setting it this way emits no change signal.
    slider->set_value_no_signal(0.875);
    auto* pct = brow->emplace_child<Label>("100%");
    pct->set_font_size(16);
    pct->color = pal::GOLD;
    pct->set_custom_minimum_size({64, 0});
    pct->v_align = VAlign::Center;

    auto* quality = column->emplace_child<OptionList>();
    for (const char* s : {"Low", "Medium", "High"}) quality->add_item(s);
    quality->select(1);
    uitest::style_button(*quality, false);

    auto* code = column->emplace_child<LineEdit>();
    code->set_custom_minimum_size({360, 52});
    code->set_h_size_flags(SIZE_SHRINK_CENTER);
    code->set_font_size(22);
    code->align = HAlign::Center;
    code->set_placeholder("e.g. XK7Q2M");
    code->set_max_length(6);

    auto* meter = column->emplace_child<ProgressBar>();
    meter->set_custom_minimum_size({260, 12});
    meter->set_h_size_flags(SIZE_SHRINK_CENTER);
    meter->track_style.face = {0.05f, 0.05f, 0.08f, 1};
    meter->track_style.set_radius(6);
    meter->fill_style.face = pal::BLOOD;
    meter->fill_style.set_radius(6);
    // At 65 the fill ends between the two places probed below, 0.3 and 0.9 of the width, so one
    // shows the fill and the other the track.
    meter->set_value(65);

    auto* back = column->emplace_child<Button>("BACK");
    uitest::style_button(*back, false);
    back->set_custom_minimum_size({220, 52});
    back->set_h_size_flags(SIZE_SHRINK_CENTER);

    gui.layout();
    // The text event goes to the focus owner, so focus has to be set first; it also gives the
    // entry the border colour checked below.
    gui.set_focus(code);
    tree.dispatch_input(InputEvent::text_input("XK7"));
    // Typing changed the entry after the first layout, so the tree is laid out again before it is
    // drawn.
    gui.layout();
    Image img = shoot_ui(tree, display.size, "settings", Color::black());

    const Rect2 m = meter->global_rect();
    expect_near(img.color_at(int(m.left() + m.size.x * 0.3f), int(m.center().y)), pal::BLOOD, 0.04f, "meter fill");
    expect_near(img.color_at(int(m.left() + m.size.x * 0.9f), int(m.center().y)), meter->track_style.face, 0.04f,
                "meter track");
    const Rect2 s = slider->global_rect();
    expect_near(img.color_at(int(s.left() + s.size.x * 0.25f), int(s.center().y)), pal::BLOOD, 0.05f, "slider fill");
    const Rect2 sw = colorblind->global_rect();
    expect_near(img.color_at(int(sw.right() - 40), int(sw.center().y)), pal::BLOOD_DEEP, 0.05f, "switch on track");
    const Rect2 c = code->global_rect();
    // The leftmost pixel column lies on the border, and the vertical centre keeps the probe away
    // from the corners.
    expect_near(img.color_at(int(c.left()), int(c.center().y)), {0.8f, 0.15f, 0.18f}, 0.06f, "focused entry border");
    EXPECT_EQ(code->text(), "XK7");
}
