#include "gl_fixture.hpp"

#include "platform/gfx/font.hpp"
#include "platform/gfx/shader.hpp"

using namespace gfxtest;

using GLRender = GLFixture;

TEST_F(GLRender, PrimitivesLandInPlaceInTheirColours) {
    SceneTree tree;
    const Vec2 tri[3] = {{220, 20}, {300, 20}, {220, 100}};
    const Vec2 zig[4] = {{20, 150}, {60, 120}, {100, 150}, {140, 120}};
    tree.root().emplace_child<Painter>([&](Canvas& c) {
        c.draw_rect({10, 10, 60, 40}, {1, 0, 0});
        c.draw_rect({90, 10, 60, 40}, {0, 1, 0}, false, 4);
        c.draw_circle({50, 90}, 20, {0, 0, 1});
        c.draw_polygon(tri, {1, 1, 0});
        c.draw_line({160, 70}, {300, 70}, {0, 1, 1}, 6);
        c.draw_polyline(zig, {1, 0, 1}, 5);
    });
    // Drawn at twice the logical size: everything scales with the frame.
    Image img = shoot(tree, {320, 180}, 640, 360, "primitives");
    struct Probe { const char* what; int x, y; Color want; };
    const Probe probes[] = {
        {"filled rect", 80, 60, {1, 0, 0}},
        {"rect outline edge", 184, 60, {0, 1, 0}},
        {"inside the outline", 240, 60, {0, 0, 0}},
        {"circle centre", 100, 180, {0, 0, 1}},
        {"just outside the circle", 100, 228, {0, 0, 0}},
        {"triangle", 460, 60, {1, 1, 0}},
        {"beyond its diagonal", 580, 180, {0, 0, 0}},
        {"thick line", 460, 140, {0, 1, 1}},
        {"line, near its upper edge", 560, 135, {0, 1, 1}},
        {"clear of the line", 560, 150, {0, 0, 0}},
        {"polyline joint", 120, 240, {1, 0, 1}},
    };
    for (const auto& p : probes) expect_near(img.color_at(p.x, p.y), p.want, 0.05f, p.what);
}

TEST_F(GLRender, ViewportFitPutsBarsBesideAWideWindow) {
    SceneTree tree;
    tree.root().emplace_child<Painter>([](Canvas& c) { c.draw_rect({0, 0, 960, 540}, {1, 1, 1}); });
    Image img = shoot(tree, {960, 540}, 400, 100, "bars");
    // 100 px tall: the frame is 177.8 wide, centred; the rest is black.
    expect_near(img.color_at(200, 50), {1, 1, 1}, 0.02f, "frame");
    expect_near(img.color_at(20, 50), {0, 0, 0}, 0.02f, "left bar");
    expect_near(img.color_at(380, 50), {0, 0, 0}, 0.02f, "right bar");
    expect_near(img.color_at(113, 50), {1, 1, 1}, 0.02f, "left edge of the frame");
    expect_near(img.color_at(109, 50), {0, 0, 0}, 0.02f, "just left of it");
}

TEST_F(GLRender, TextDrawsInkAroundItsBaseline) {
    auto font = Font::default_font();
    ASSERT_TRUE(font);
    SceneTree tree;
    const Vec2 baseline{20, 60};
    tree.root().emplace_child<Painter>([&](Canvas& c) { c.draw_text(*font, baseline, "HEX 42", 32, {1, 0.8f, 0.2f}); });
    Image img = shoot(tree, {240, 90}, 480, 180, "text");
    const Vec2 size = font->measure("HEX 42", 32);
    int x0 = 9999, x1 = -1, y0 = 9999, y1 = -1, ink = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.color_at(x, y).r > 0.5f) {
                ++ink;
                x0 = std::min(x0, x); x1 = std::max(x1, x);
                y0 = std::min(y0, y); y1 = std::max(y1, y);
            }
    ASSERT_GT(ink, 500);
    // In device pixels (scale 2): ink from the origin to about the measured width, cap height above the baseline.
    EXPECT_NEAR(x0, baseline.x * 2, 8);
    EXPECT_NEAR(x1, (baseline.x + size.x) * 2, 12);
    EXPECT_NEAR(y1, baseline.y * 2, 3);
    EXPECT_NEAR(y0, (baseline.y - 32 * 0.73f) * 2, 6);
    // The colour is the text's, and sharp: most ink pixels are fully inked.
    Color mid = img.color_at(x0 + 3, (y0 + y1) / 2);
    expect_near(mid, {1, 0.8f, 0.2f}, 0.05f, "stem of the H");
}

TEST_F(GLRender, GlyphsAddedMidFrameKeepEarlierTextIntact) {
    // A fresh face: the first frame rasterises hundreds of glyphs and grows the atlas
    // between draws of the same frame.
    auto font = Font::load(std::string(MK_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf");
    ASSERT_TRUE(font);
    const int h0 = font->atlas()->height();
    SceneTree tree;
    tree.root().emplace_child<Painter>([&](Canvas& c) {
        for (int i = 0; i < 14; ++i)
            c.draw_text(*font, {4, 20.f + i * 26}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 14 + i * 0.5f + (i % 2) * 7, Color::white());
        c.draw_rect({700, 0, 4, 4}, Color::white());  // a solid shape sharing the text's batch
    });
    Image img = shoot(tree, {720, 380}, 1440, 760, "atlas_growth");
    EXPECT_GT(font->atlas()->height(), h0);
    // Every line has ink at its first letter and its last.
    for (int i = 0; i < 14; ++i) {
        const float size = 14 + i * 0.5f + (i % 2) * 7;
        const float base = 20.f + i * 26;
        const float width = font->measure("ABCDEFGHIJKLMNOPQRSTUVWXYZ", size).x;
        Color first = mean(img, 8, int((base - size * 0.6f) * 2), int(size), int(size * 0.8f));
        Color last = mean(img, int((4 + width - size * 0.6f) * 2), int((base - size * 0.6f) * 2), int(size), int(size * 0.8f));
        EXPECT_GT(first.r, 0.15f) << "line " << i;
        EXPECT_GT(last.r, 0.15f) << "line " << i;
    }
    expect_near(img.color_at(1402, 2), {1, 1, 1}, 0.02f, "solid shape in the atlas batch");
}

TEST_F(GLRender, PanelStyleFaceBorderRadiusShadow) {
    PanelStyle s;
    s.face = {0.2f, 0.3f, 0.8f};
    s.border = {1, 1, 1};
    s.set_border(6).set_radius(24);
    s.shadow = {1, 0, 0, 0.8f};
    s.shadow_size = 12;
    s.shadow_offset = {0, 8};
    SceneTree tree;
    tree.root().emplace_child<Painter>([&](Canvas& c) { c.draw_panel({40, 30, 200, 100}, s); });
    Image img = shoot(tree, {280, 180}, 280, 180, "panel");
    expect_near(img.color_at(140, 80), s.face, 0.03f, "face");
    expect_near(img.color_at(43, 80), s.border, 0.03f, "left border");
    expect_near(img.color_at(140, 33), s.border, 0.03f, "top border");
    // The rounded corner leaves the panel's corner pixel unpainted by face or border.
    Color corner = img.color_at(41, 31);
    EXPECT_LT(corner.g, 0.1f);
    EXPECT_LT(corner.b, 0.1f);
    // The shadow: red under the bottom edge, fading, gone past offset + size.
    Color near_edge = img.color_at(140, 133), farther = img.color_at(140, 143);
    EXPECT_GT(near_edge.r, 0.3f);
    EXPECT_LT(near_edge.g, 0.05f);
    EXPECT_LT(farther.r, near_edge.r);
    EXPECT_LT(img.color_at(140, 152).r, 0.02f);
    EXPECT_LT(img.color_at(140, 24).r, 0.05f);  // little above: the shadow is offset down
}

TEST_F(GLRender, ClipLimitsDrawingUntilPopped) {
    SceneTree tree;
    tree.root().emplace_child<Painter>([](Canvas& c) {
        c.push_clip({20, 20, 40, 40});
        c.draw_rect({0, 0, 100, 100}, {0, 1, 0});
        c.push_clip({50, 50, 40, 40});  // nested: only the overlap 50..60
        c.draw_rect({0, 0, 100, 100}, {1, 0, 0});
        c.pop_clip();
        c.pop_clip();
        c.draw_rect({80, 0, 20, 10}, {0, 0, 1});
    });
    Image img = shoot(tree, {100, 100}, 100, 100, "clip");
    expect_near(img.color_at(30, 30), {0, 1, 0}, 0.02f, "inside the clip");
    expect_near(img.color_at(10, 10), {0, 0, 0}, 0.02f, "outside the clip");
    expect_near(img.color_at(55, 55), {1, 0, 0}, 0.02f, "nested overlap");
    expect_near(img.color_at(70, 70), {0, 0, 0}, 0.02f, "nested clip outside the outer one");
    expect_near(img.color_at(45, 45), {0, 1, 0}, 0.02f, "outer only");
    expect_near(img.color_at(90, 5), {0, 0, 1}, 0.02f, "after the pops");
}

TEST_F(GLRender, LayersDrawInOrderWithTheirTransformAndTint) {
    SceneTree tree;
    auto* world = tree.root().emplace_child<CanvasLayer>("World");
    world->layer = 0;
    world->tint = {0.5f, 0.5f, 0.5f};
    world->transform = Transform2D::trs({10, 0}, 0, {2, 2});
    world->emplace_child<Painter>([](Canvas& c) { c.draw_rect({0, 0, 40, 40}, {1, 1, 1}); });  // 10..90 × 0..80
    auto* hud = tree.root().emplace_child<CanvasLayer>("Hud");
    hud->layer = 5;
    hud->emplace_child<Painter>([](Canvas& c) { c.draw_rect({60, 60, 40, 40}, {1, 1, 1}); });
    // Added last but ordered first.
    auto* back = tree.root().emplace_child<CanvasLayer>("Back");
    back->layer = -1;
    back->emplace_child<Painter>([](Canvas& c) { c.draw_rect({0, 0, 120, 120}, {0, 0, 1}); });
    Image img = shoot(tree, {120, 120}, 120, 120, "layers");
    expect_near(img.color_at(30, 30), {0.5f, 0.5f, 0.5f}, 0.02f, "tinted world, scaled and moved");
    expect_near(img.color_at(5, 30), {0, 0, 1}, 0.02f, "back layer left of the moved world");
    expect_near(img.color_at(80, 80), {1, 1, 1}, 0.02f, "HUD above the world, untinted");
    expect_near(img.color_at(110, 20), {0, 0, 1}, 0.02f, "back layer");
}

TEST_F(GLRender, ShaderRectDrawsAndFailuresFallBackFlat) {
    auto good = Shader::from_source(
        "uniform float amount;\nuniform vec3 tone;\nvoid main() {\n"
        "    frag_color = vec4(tone * amount * v_uv.x, 1.0) * v_color;\n}\n",
        "shaders/test_ramp.glsl");
    auto bad = Shader::from_source("uniform float amount;\nvoid main() {\n    frag_color = vec4(amount) +;\n}\n",
                                   "shaders/test_broken.glsl");
    ShaderMaterial ramp(good), broken(bad), missing(nullptr);
    ramp.set_param("amount", 1.0f);
    ramp.set_param("tone", Color{0, 1, 0});
    broken.set_param("amount", 1.0f);
    SceneTree tree;
    tree.root().emplace_child<Painter>([&](Canvas& c) {
        c.draw_shader_rect(ramp, {0, 0, 100, 20});
        c.draw_shader_rect(broken, {0, 30, 100, 20}, {1, 0, 0});
        c.draw_shader_rect(missing, {0, 60, 100, 20}, {0, 0, 1});
        c.draw_rect({0, 90, 100, 10}, {1, 1, 0});  // drawing goes on after a shader rect
    });
    testing::internal::CaptureStderr();
    Image img = shoot(tree, {100, 100}, 100, 100, "shader_rect");
    Image again = shoot(tree, {100, 100}, 100, 100, "shader_rect");
    std::string err = testing::internal::GetCapturedStderr();
    // The ramp: green growing left to right.
    EXPECT_LT(img.color_at(5, 10).g, 0.1f);
    EXPECT_NEAR(img.color_at(50, 10).g, 0.5f, 0.05f);
    EXPECT_GT(img.color_at(95, 10).g, 0.9f);
    EXPECT_LT(img.color_at(95, 10).r, 0.05f);
    expect_near(img.color_at(50, 40), {1, 0, 0}, 0.02f, "broken shader, flat colour");
    expect_near(img.color_at(50, 70), {0, 0, 1}, 0.02f, "no shader, flat colour");
    expect_near(img.color_at(50, 95), {1, 1, 0}, 0.02f, "after");
    expect_near(again.color_at(50, 40), {1, 0, 0}, 0.02f, "second frame");
    // One line, naming the file and the line, and only once.
    EXPECT_NE(err.find("shaders/test_broken.glsl:3:"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(GLRender, ShaderRectBelowFullResolutionLooksTheSameUprightAndInPlace) {
    // A smooth ramp across both ways: red with x, green with y (0 at the top).
    auto ramp = Shader::from_source("void main() {\n    frag_color = vec4(v_uv.x, v_uv.y, 0.5, 1.0) * v_color;\n}\n",
                                    "shaders/test_uv.glsl");
    struct Case { const char* name; int px_per_unit; Vec2 at; Vec2 scale; };
    const Case cases[] = {
        {"plain", 1, {0, 0}, {1, 1}},
        {"twice the pixels", 2, {0, 0}, {1, 1}},
        {"moved and scaled item", 1, {30, 4}, {0.75f, 1.5f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto picture = [&](float resolution, bool opaque, float alpha, const std::string& name) {
            ShaderMaterial m(ramp);
            m.resolution = resolution;
            m.opaque = opaque;
            SceneTree tree;
            tree.root().emplace_child<Painter>([](Canvas& c) { c.draw_rect({0, 0, 200, 100}, {0, 0, 1}); });
            auto* item = tree.root().emplace_child<Painter>([&](Canvas& c) {
                c.draw_shader_rect(m, {20, 10, 160, 40}, Color{1, 1, 1, alpha});
            });
            item->position = k.at;
            item->scale = k.scale;
            return shoot(tree, {200, 100}, 200 * k.px_per_unit, 100 * k.px_per_unit, name);
        };
        const Image full = picture(1, false, 1, "shader_full");
        const Image half = picture(0.5f, false, 1, "shader_half");
        const Image opaque = picture(0.5f, true, 1, "shader_half_opaque");
        EXPECT_LT(compare(full, half, 0.1).mean, 0.01);
        EXPECT_EQ(compare(full, half, 0.1).far_pixels, 0u);  // no shifted or flipped edge
        EXPECT_LT(compare(half, opaque, 0.02).far_pixels, 1u);
        // Upright: little green at the rect's top, much at its bottom; only the rect is painted.
        const int s = k.px_per_unit;
        auto at = [&](Vec2 p) { return half.color_at(int(p.x * float(s)), int(p.y * float(s))); };
        auto in_rect = [&](float u, float v) { return Vec2{k.at.x + (20 + 160 * u) * k.scale.x, k.at.y + (10 + 40 * v) * k.scale.y}; };
        EXPECT_LT(at(in_rect(0.5f, 0.05f)).g, 0.15f);
        EXPECT_GT(at(in_rect(0.5f, 0.95f)).g, 0.85f);
        EXPECT_LT(at(in_rect(0.05f, 0.5f)).r, 0.15f);
        EXPECT_GT(at(in_rect(0.95f, 0.5f)).r, 0.85f);
        expect_near(at(in_rect(-0.05f, 0.5f)), {0, 0, 1}, 0.02f, "left of the rect");
        expect_near(at(in_rect(0.5f, 1.2f)), {0, 0, 1}, 0.02f, "below the rect");
        // An opaque shader under a see-through colour still blends.
        const Image faint = picture(0.5f, true, 0.5f, "shader_half_faint");
        const Color mid = faint.color_at(int(in_rect(0.5f, 0.5f).x * float(s)), int(in_rect(0.5f, 0.5f).y * float(s)));
        EXPECT_NEAR(mid.b, 0.5f * 0.5f + 0.5f, 0.05f);
        EXPECT_NEAR(mid.r, 0.5f * 0.5f, 0.05f);
    }
}

TEST_F(GLRender, BatchesIntoFewDrawCallsAndCapturesTheFrame) {
    auto font = Font::default_font();
    ASSERT_TRUE(font);
    PanelStyle s;
    s.face = {0.3f, 0.3f, 0.3f};
    s.set_radius(4);
    SceneTree tree;
    tree.root().emplace_child<Painter>([&](Canvas& c) {
        for (int i = 0; i < 500; ++i) c.draw_rect({float(i % 50) * 4, float(i / 50) * 4, 3, 3}, {1, 1, 1});
        // Buttons: panel, label, panel, label... share one batch through the atlas.
        for (int i = 0; i < 10; ++i) {
            c.draw_panel({10, 50.f + i * 12, 80, 10}, s);
            c.draw_text(*font, {14, 58.f + i * 12}, "PLAY", 9, Color::white());
        }
    });
    FrameRecording rec;
    rec.record(tree, {200, 200});
    renderer().keep_frames(true);
    renderer().render(rec, ViewportFit::fit({200, 200}, {200, 200}));
    RenderStats st = renderer().stats();
    EXPECT_EQ(st.commands, 520u);
    EXPECT_LE(st.draw_calls, 2u);
    EXPECT_GT(st.vertices, 2000u);
    // The window's frame, read back later, is the one just drawn.
    auto shot = renderer().capture();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 200);
    EXPECT_EQ(shot->height, 200);
    expect_near(shot->color_at(1, 1), {1, 1, 1}, 0.02f, "first rect");
    expect_near(shot->color_at(3, 3), {0, 0, 0}, 0.02f, "the gap between rects");
    // Not kept, frames go straight to the window; a capture reads the window (64 × 64 here).
    renderer().keep_frames(false);
    renderer().render(rec, ViewportFit::fit({64, 64}, {200, 200}));
    auto direct = renderer().capture();
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->width, 64);
    expect_near(direct->color_at(20, 17), {0.3f, 0.3f, 0.3f}, 0.03f, "a panel, at a third of the size");
}

TEST_F(GLRender, TexturesStretchTileAndModulate) {
    // A 2 × 2 checker (red, green / blue, white), unfiltered.
    Image checker(2, 2, 4);
    const std::uint8_t px[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 4; ++i) std::copy(px[i], px[i] + 4, checker.at(i % 2, i / 2));
    auto tex = Texture::from_image(checker, {.filter = false});
    Image grey(1, 1, 1), mask(1, 1, 1);
    grey.pixels = {128};
    mask.pixels = {128};
    auto grey_tex = Texture::from_image(grey);
    auto mask_tex = Texture::from_image(mask, {.coverage = true});
    SceneTree tree;
    tree.root().emplace_child<Painter>([&](Canvas& c) {
        c.draw_texture(*tex, {0, 0, 40, 40});                          // stretched: 20 px cells
        c.draw_texture_tiled(*tex, {50, 0, 8, 8});                     // tiled at 2 px: 4 repeats
        c.draw_texture(*tex, {60, 0, 40, 40}, {1, 1, 1, 0.5f});        // half transparent
        c.draw_texture(*grey_tex, {0, 50, 10, 10}, {1, 0.5f, 1});      // grey, alpha 1, modulated
        c.draw_texture(*mask_tex, {20, 50, 10, 10}, {1, 1, 0});        // coverage: yellow at half alpha
    });
    Image img = shoot(tree, {100, 60}, 100, 60, "textures");
    struct Probe { const char* what; int x, y; Color want; };
    const Probe probes[] = {
        {"stretched top-left cell", 10, 10, {1, 0, 0}},
        {"stretched bottom-right cell", 30, 30, {1, 1, 1}},
        {"tile (0, 0)", 50, 0, {1, 0, 0}},
        {"tile (1, 0)", 51, 0, {0, 1, 0}},
        {"tile (2, 0): repeated", 52, 0, {1, 0, 0}},
        {"tile (2, 1): repeated", 52, 1, {0, 0, 1}},
        {"tile (3, 3)", 57, 7, {1, 1, 1}},
        {"half transparent over black", 70, 10, {0.5f, 0, 0}},
        {"grey modulated", 5, 55, {0.5f, 0.25f, 0.5f}},
        {"coverage mask", 25, 55, {0.5f, 0.5f, 0}},
    };
    for (const auto& p : probes) expect_near(img.color_at(p.x, p.y), p.want, 0.03f, p.what);
}

// The stats count what the draws write: each primitive's area inside its clip, in device
// pixels, blended and unblended apart, and the primitives that cover the whole frame.
TEST_F(GLRender, StatsCountThePixelsWritten) {
    SceneTree tree;
    tree.root().emplace_child<Painter>([](Canvas& c) {
        c.draw_rect({0, 0, 200, 100}, {0.2f, 0.2f, 0.2f});           // the whole frame, opaque
        c.draw_rect({0, 0, 200, 100}, {1, 0, 0, 0.1f});              // a wash
        c.draw_rect({150, 50, 100, 100}, {0, 1, 0, 0.5f});           // half of it off the frame
        c.push_clip({0, 0, 100, 100});
        c.draw_rect({0, 0, 200, 100}, {0, 0, 1, 0.5f});              // clipped to half: no full-screen pass
        c.pop_clip();
    });
    FrameRecording rec;
    rec.record(tree, {200, 100});
    ASSERT_TRUE(renderer().render_to_image(rec, 400, 200));  // two device pixels a unit
    const RenderStats st = renderer().stats();
    EXPECT_DOUBLE_EQ(st.frame_pixels, 400.0 * 200);
    EXPECT_NEAR(st.pixels_opaque, 400.0 * 200, 1);
    EXPECT_NEAR(st.pixels_blended, 400.0 * 200 + 100.0 * 100 + 200.0 * 200, 1);
    EXPECT_NEAR(st.overdraw(), 1 + 1 + 0.125 + 0.5, 1e-4);
    EXPECT_EQ(st.fullscreen_passes, 2u);
}

// A texture with transparent borders is drawn only around its covered part: the same
// picture, a fraction of the pixels.
TEST_F(GLRender, TexturesDrawOnlyWhereCovered) {
    Image img(64, 64, 4);
    for (int y = 24; y < 40; ++y)
        for (int x = 24; x < 40; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = 255; p[1] = 128; p[2] = 0; p[3] = 255;
        }
    auto tex = Texture::from_image(std::move(img), {.filter = false});
    SceneTree tree;
    tree.root().emplace_child<Painter>([&](Canvas& c) {
        c.draw_texture(*tex, {0, 0, 128, 128});
        c.draw_texture(*tex, {128, 0, 128, 128}, Color::white(), {1, 0, -1, 1});  // flipped
    });
    Image shot = shoot(tree, {256, 128}, 256, 128, "covered_part");
    const RenderStats st = renderer().stats();
    for (int x0 : {0, 128}) {
        expect_near(shot.color_at(x0 + 64, 64), {1, 0.5f, 0}, 0.02f, "the covered square");
        expect_near(shot.color_at(x0 + 49, 49), {1, 0.5f, 0}, 0.02f, "its corner");
        expect_near(shot.color_at(x0 + 45, 64), {0, 0, 0}, 0.02f, "beside it");
    }
    EXPECT_NEAR(st.pixels_blended, 2 * 36.0 * 36.0, 8.0);  // the 18-texel square with its margin, twice
}

namespace {

// A scene with detail under an overlay: coloured blocks and a stretched checker, then
// the overlay's veil (a full-frame fill of `veil_alpha`), a tiled grain and a stretched
// vignette-like ring over the whole frame, and a button on top. With `unfolded` the
// overlay lies in a clip that covers the frame, so each of its layers is drawn on its own:
// the picture the folded overlay has to match.
struct OverlayScene {
    std::shared_ptr<Texture> checker, grain, ring, glow;
    bool with_glow = false;   // a filtered glow over the top band, between the grain and the ring
    float ring_alpha = 0.9f;  // read when the frame is recorded
    OverlayScene() {
        Image c(8, 8, 4), g(16, 16, 1), r(64, 64, 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                std::uint8_t* p = c.at(x, y);
                p[0] = (x + y) % 2 ? 250 : 30; p[1] = std::uint8_t(30 * x); p[2] = std::uint8_t(30 * y); p[3] = 255;
            }
        for (int i = 0; i < 256; ++i) g.pixels[std::size_t(i)] = std::uint8_t((i * 97 + 31) % 256);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float d = std::hypot(x / 64.0f - 0.5f, y / 64.0f - 0.5f) * 2;
                *r.at(x, y) = std::uint8_t(255 * std::clamp((d - 0.5f) / 0.5f, 0.0f, 1.0f));
            }
        Image gl(32, 32, 1);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) *gl.at(x, y) = std::uint8_t(255 - 8 * y);
        glow = Texture::from_image(std::move(gl), {.coverage = true});
        checker = Texture::from_image(std::move(c), {.filter = false});
        grain = Texture::from_image(std::move(g), {.filter = false, .repeat = true});
        ring = Texture::from_image(std::move(r), {.coverage = true});
    }
    void build(SceneTree& tree, Vec2 size, float veil_alpha, bool unfolded) {
        tree.root().emplace_child<Painter>([=, this](Canvas& c) {
            c.draw_rect({0, 0, size.x, size.y}, {0.1f, 0.3f, 0.6f});
            c.draw_texture(*checker, {10, 10, size.x * 0.6f, size.y * 0.7f});
            c.draw_circle(size * 0.7f, 20, {1, 0.9f, 0.2f});
            if (unfolded) c.push_clip({0, 0, size.x, size.y});
            c.draw_rect({0, 0, size.x, size.y}, {0.04f, 0.035f, 0.03f, veil_alpha});
            c.draw_texture_tiled(*grain, {0, 0, size.x, size.y}, {1, 1, 1, 0.2f});
            if (with_glow) c.draw_texture(*glow, {0, 0, size.x, size.y * 0.4f}, {0.5f, 0.05f, 0.08f, 0.55f});
            c.draw_texture(*ring, {0, 0, size.x, size.y}, {0, 0, 0, ring_alpha});
            if (unfolded) c.pop_clip();
            c.draw_rect({size.x * 0.4f, size.y * 0.4f, 40, 16}, {0.76f, 0.07f, 0.12f});
        });
    }
};

}  // namespace

// An overlay's veil, grain and vignette come out as when each is blended on its own (to
// the blend's rounding), in one full-frame pass, at any device scale and with bars beside
// a wide frame.
TEST_F(GLRender, AVeilAndTheTexturesOverItAreOnePass) {
    OverlayScene scene;
    struct Case { const char* name; Vec2 logical; int w, h; };
    const Case cases[] = {
        {"veil_1x", {240, 135}, 240, 135},
        {"veil_2x", {240, 135}, 480, 270},
        {"veil_bars", {240, 135}, 400, 135},
    };
    for (const Case& k : cases) {
        SceneTree folded_tree, unfolded_tree;
        scene.build(folded_tree, k.logical, 0.9f, false);
        scene.build(unfolded_tree, k.logical, 0.9f, true);
        const Image want = shoot(unfolded_tree, k.logical, k.w, k.h, std::string(k.name) + "_unfolded");
        const RenderStats before = renderer().stats();
        const Image got = shoot(folded_tree, k.logical, k.w, k.h, k.name);
        const RenderStats after = renderer().stats();
        const Difference d = compare(got, want, 2.5 / 255);
        EXPECT_EQ(d.far_pixels, 0u) << k.name << ": mean difference " << d.mean;
        EXPECT_EQ(before.fullscreen_passes, 4u) << k.name;  // the ground, the veil, the grain, the ring
        EXPECT_EQ(after.fullscreen_passes, 2u) << k.name;   // the ground, the overlay
        EXPECT_LT(after.overdraw(), before.overdraw() - 1.5) << k.name;  // the ring's clear middle is not drawn unfolded
    }
}

// With a glow between the grain and the vignette (the kit's atmosphere), the glow and the
// vignette are laid once into a picture of the frame's size that the veil's pass reads;
// the next frames reuse it while they stay the same, and a change shows at once.
TEST_F(GLRender, AnOverlaysGlowAndVignetteAreKeptAsOnePictureWhileTheyStayTheSame) {
    struct Case { const char* name; Vec2 logical; int w, h; };
    const Case cases[] = {
        {"kept_1x", {240, 135}, 240, 135},
        {"kept_bars", {240, 135}, 400, 135},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OverlayScene scene;
        scene.with_glow = true;
        SceneTree folded_tree, unfolded_tree;
        scene.build(folded_tree, k.logical, 0.9f, false);
        scene.build(unfolded_tree, k.logical, 0.9f, true);
        for (float ring_alpha : {0.9f, 0.9f, 0.5f}) {
            scene.ring_alpha = ring_alpha;
            const Image want = shoot(unfolded_tree, k.logical, k.w, k.h, std::string(k.name) + "_unfolded");
            const RenderStats unfolded = renderer().stats();
            const Image first = shoot(folded_tree, k.logical, k.w, k.h, k.name);
            const RenderStats made = renderer().stats();
            const Image again = shoot(folded_tree, k.logical, k.w, k.h, k.name);
            const RenderStats kept = renderer().stats();
            for (const Image* got : {&first, &again}) {
                // One rounding more than drawn apart: the kept picture is stored in 8 bits.
                const Difference d = compare(*got, want, 3.5 / 255);
                EXPECT_EQ(d.far_pixels, 0u) << "ring alpha " << ring_alpha << ": mean difference " << d.mean;
            }
            EXPECT_EQ(unfolded.fullscreen_passes, 4u);  // the ground, the veil, the grain, the ring
            EXPECT_EQ(kept.fullscreen_passes, 2u);      // the ground, the overlay
            // Reused, the picture costs nothing but its read in the overlay's pass: the glow's
            // and the ring's pixels (about 0.4 + 0.9 of the frame) are not written again.
            EXPECT_LT(kept.overdraw(), made.overdraw() - 1.0) << "ring alpha " << ring_alpha;
            EXPECT_LT(kept.overdraw(), unfolded.overdraw() - 1.5) << "ring alpha " << ring_alpha;
        }
    }
}

// Beneath an opaque veil nothing is drawn; a fully transparent fill (a finished fade) is
// not drawn either; beneath a veil dark enough that its detail cannot show, what lies
// beneath is drawn at a quarter of the pixels.
TEST_F(GLRender, WhatAVeilHidesCostsLittleOrNothing) {
    OverlayScene scene;
    const Vec2 size{240, 135};
    const double frame = 480.0 * 270;
    struct Case { const char* name; float veil; double beneath_pixels; double tolerance; };
    const Case cases[] = {
        {"veil_opaque", 1.0f, 0, 1.5 / 255},
        {"veil_dark", 0.97f, 0.25, 0.03},  // at most the 3 % let through off, at sharp edges
        {"veil_light", 0.9f, 1, 2.5 / 255},      // drawn in full
    };
    for (const Case& k : cases) {
        SceneTree tree, unfolded_tree;
        scene.build(tree, size, k.veil, false);
        scene.build(unfolded_tree, size, k.veil, true);
        tree.root().emplace_child<Painter>([&](Canvas& c) { c.draw_rect({0, 0, size.x, size.y}, {1, 1, 1, 0}); });
        const Image want = shoot(unfolded_tree, size, 480, 270, std::string(k.name) + "_unfolded");
        const Image got = shoot(tree, size, 480, 270, k.name);
        const RenderStats st = renderer().stats();
        EXPECT_EQ(compare(got, want, k.tolerance).far_pixels, 0u) << k.name;
        // Beneath: the ground, the checker's 144 x 94.5 and the circle; then the overlay
        // and the button (the transparent fill adds nothing).
        const double beneath = frame + 4 * 144 * 94.5 + 4 * 3.14159 * 20 * 20;
        EXPECT_NEAR(st.pixels_blended + st.pixels_opaque, k.beneath_pixels * beneath + frame + 4 * 40 * 16, 0.02 * frame)
            << k.name;
    }
}
