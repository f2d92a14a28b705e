// Toolkit drawing through the GL backend, checked by read-back pixels: a
// panel style (face, border, radius, shadow) and the store-like sample
// screen, which is also kept as a PNG under build/test-shots/ui/.
#include <filesystem>

#include "platform/gfx/gl_fixture.hpp"
#include "platform/ui/gui.hpp"
#include "store_sample.hpp"
#include "ui_fixture.hpp"

using namespace plat;
using gfxtest::expect_near;
using gfxtest::luma;

namespace {

class UiGL : public gfxtest::GLFixture {
protected:
    Image shoot_ui(SceneTree& tree, Vec2 logical, const std::string& name, Color clear) {
        FrameRecording rec;
        rec.clear_color = clear;
        rec.record(tree, logical);
        auto img = renderer().render_to_image(rec, int(logical.x), int(logical.y));
        EXPECT_TRUE(img);
        if (!img) return Image(int(logical.x), int(logical.y), 4);
        auto dir = std::filesystem::path(MK_TEST_BINARY_DIR) / "test-shots" / "ui";
        std::filesystem::create_directories(dir);
        img->save_png((dir / (name + ".png")).string());
        return *img;
    }
};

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
    panel->place(Preset::TopLeft, {120, 60}, {40, 20});
    gui.layout();
    const Color bg{0.5f, 0.5f, 0.5f};
    Image img = shoot_ui(tree, display.size, "panel_style", bg);

    expect_near(img.color_at(100, 50), s.face, 0.03f, "face");
    expect_near(img.color_at(41, 50), s.border, 0.05f, "left border");
    expect_near(img.color_at(100, 21), s.border, 0.05f, "top border");
    expect_near(img.color_at(100, 78), s.border, 0.05f, "bottom border");
    expect_near(img.color_at(100, 110), bg, 0.03f, "beyond the shadow");
    // The rounded corner is cut away: neither face nor border there.
    const Color corner = img.color_at(42, 22);
    EXPECT_GT(distance(corner, s.face), 0.3f);
    EXPECT_GT(distance(corner, s.border), 0.3f);
    // Under the panel's bottom edge the shadow is dark, then fades toward the background.
    const float under = luma(img.color_at(100, 83)), fading = luma(img.color_at(100, 91));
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
    ASSERT_TRUE(store.rows[1].buy->is_hovered());
    Image img = shoot_ui(tree, display.size, "store", Color::black());

    const Rect2 view = store.scroll->global_rect();
    const Rect2 card = store.rows[0].card->global_rect();
    expect_near(img.color_at(10, 270), uitest::palette::BACKDROP, 0.02f, "backdrop in the side margin");
    expect_near(img.color_at(int(card.left() + 8), int(card.center().y)), uitest::card_style().face, 0.03f, "card face");
    const Rect2 equipped = store.rows[0].buy->global_rect();
    expect_near(img.color_at(int(equipped.left() + 3), int(equipped.center().y)), {0.09f, 0.08f, 0.07f}, 0.03f,
                "disabled button face");
    expect_near(img.color_at(int(buy.left() + 3), int(buy.center().y)), uitest::palette::BLOOD, 0.04f,
                "hovered button face");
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
