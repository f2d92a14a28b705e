#include "gl_fixture.hpp"

#include "platform/gfx/light.hpp"
#include "platform/gfx/sprite.hpp"

using namespace gfxtest;

namespace {

// A soft radial light image: white, alpha falling to 0 at the edge.
TextureRef radial_light(int size = 128) {
    Image img(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float a = clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            std::uint8_t* p = img.at(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = std::uint8_t(a * a * 255);
        }
    return Texture::from_image(std::move(img));
}

TextureRef solid_texture(int w, int h, Color c) {
    Image img(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = std::uint8_t(c.r * 255); p[1] = std::uint8_t(c.g * 255); p[2] = std::uint8_t(c.b * 255); p[3] = 255;
        }
    return Texture::from_image(std::move(img));
}

// Every texel's normal is `n` (x along the texture's right, y up, z out of the picture).
TextureRef uniform_normal_map(int w, int h, float nx, float ny) {
    float nz = std::sqrt(std::max(0.f, 1 - nx * nx - ny * ny));
    return solid_texture(w, h, {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, nz * 0.5f + 0.5f});
}

PointLight2D* add_light(Node& parent, Vec2 at, float scale, bool shadows) {
    auto* l = parent.emplace_child<PointLight2D>("Light");
    l->texture = radial_light();
    l->texture_scale = scale;
    l->position = at;
    l->energy = 1.2f;
    l->shadows = shadows;
    return l;
}

}  // namespace

using GLLight = GLFixture;

TEST_F(GLLight, NormalMappedSpriteIsBrighterFacingTheLight) {
    // A sprite whose surface faces its texture's right. Flipped, it faces left;
    // turned half round, it faces left too. The light sits to the right.
    struct Case { const char* what; bool flip; float rotation; bool bright; };
    const Case cases[] = {
        {"facing the light", false, 0, true},
        {"flipped away from it", true, 0, false},
        {"turned away from it", false, float(PI), false},
    };
    auto albedo = solid_texture(64, 64, {0.8f, 0.8f, 0.8f});
    auto normals = uniform_normal_map(64, 64, 0.75f, 0);
    float lit_value[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        SceneTree tree;
        auto* world = tree.root().emplace_child<CanvasLayer>("World");
        world->lit = true;
        world->tint = {0.2f, 0.2f, 0.2f};
        auto* s = world->emplace_child<Sprite2D>("Sprite");
        s->texture = albedo;
        s->normal_map = normals;
        s->position = {80, 60};
        s->flip_h = cases[k].flip;
        s->rotation = cases[k].rotation;
        add_light(*world, {150, 60}, 2.5f, false);
        Image img = shoot(tree, {200, 120}, 200, 120, std::string("lit_sprite_") + std::to_string(k));
        lit_value[k] = luma(mean(img, 70, 50, 20, 20));
    }
    EXPECT_GT(lit_value[0], lit_value[1] * 1.5f) << cases[0].what << " vs " << cases[1].what;
    EXPECT_GT(lit_value[0], lit_value[2] * 1.5f) << cases[0].what << " vs " << cases[2].what;
    EXPECT_NEAR(lit_value[1], lit_value[2], 0.03f);
    EXPECT_GT(lit_value[1], 0.8f * 0.2f - 0.02f);  // never below the tinted base
}

TEST_F(GLLight, FlatItemsAreLitByFalloffAndUnlitItemsOnlyTinted) {
    SceneTree tree;
    auto* world = tree.root().emplace_child<CanvasLayer>("World");
    world->lit = true;
    world->tint = {0.25f, 0.25f, 0.25f};
    world->emplace_child<Painter>([](Canvas& c) { c.draw_rect({0, 0, 200, 120}, {0.8f, 0.8f, 0.8f}); });
    // Light is gathered at a quarter of the resolution: an unlit patch's own pixels are
    // unlit, its edge may catch a few pixels of its lit neighbours' light.
    auto* glow = world->emplace_child<Painter>([](Canvas& c) { c.draw_rect({88, 4, 24, 24}, {0.8f, 0.8f, 0.8f}); });
    glow->lit = false;
    add_light(*world, {100, 60}, 1.5f, false);  // reach 96
    Image img = shoot(tree, {200, 120}, 200, 120, "lit_flat");
    const float base = 0.8f * 0.25f;
    float centre = luma(mean(img, 96, 56, 8, 8)), mid = luma(mean(img, 136, 56, 8, 8)), far = luma(mean(img, 2, 2, 8, 8));
    EXPECT_GT(centre, base + 0.5f);  // close to the light: tinted base plus most of the light
    EXPECT_GT(centre, mid + 0.1f);   // falling off with distance
    EXPECT_GT(mid, base + 0.05f);
    EXPECT_NEAR(far, base, 0.02f);   // out of reach: the tint alone
    EXPECT_NEAR(luma(mean(img, 96, 12, 8, 8)), base, 0.02f);  // lit = false: no light
}

TEST_F(GLLight, OccluderCastsAShadowAwayFromTheLight) {
    for (bool shadows : {true, false}) {
        SceneTree tree;
        auto* world = tree.root().emplace_child<CanvasLayer>("World");
        world->lit = true;
        world->tint = {0.1f, 0.1f, 0.1f};
        world->emplace_child<Painter>([](Canvas& c) { c.draw_rect({0, 0, 240, 160}, {0.9f, 0.9f, 0.9f}); });
        auto* occ = world->emplace_child<LightOccluder2D>("Pillar");
        occ->position = {150, 80};
        occ->polygon = {{-6, -20}, {6, -20}, {6, 20}, {-6, 20}};
        add_light(*world, {120, 80}, 3.0f, shadows);  // reach 192
        Image img = shoot(tree, {240, 160}, 240, 160, shadows ? "shadow_on" : "shadow_off");
        float behind = luma(mean(img, 176, 76, 8, 8));  // 60 px right of the light, past the pillar
        float open = luma(mean(img, 56, 76, 8, 8));     // 60 px left, in the open
        float beside = luma(mean(img, 176, 6, 8, 8));   // right but outside the pillar's cone
        float mirror = luma(mean(img, 56, 6, 8, 8));
        if (shadows) {
            EXPECT_LT(behind, open * 0.5f);
            EXPECT_NEAR(behind, 0.9f * 0.1f, 0.04f);
            EXPECT_GT(beside, behind + 0.1f);
            EXPECT_NEAR(beside, mirror, 0.03f);
        } else {
            EXPECT_NEAR(behind, open, 0.03f);
        }
    }
}

TEST_F(GLLight, WorldTintDarkensTheWorldButNotTheHudAbove) {
    SceneTree tree;
    auto* world = tree.root().emplace_child<CanvasLayer>("World");
    world->lit = true;
    world->tint = {0.3f, 0.3f, 0.3f};
    world->emplace_child<Painter>([](Canvas& c) { c.draw_rect({0, 0, 200, 100}, {1, 1, 1}); });
    add_light(*world, {180, 80}, 0.5f, false);
    auto* hud = tree.root().emplace_child<CanvasLayer>("Hud");
    hud->layer = 5;
    hud->emplace_child<Painter>([](Canvas& c) { c.draw_rect({10, 10, 40, 20}, {1, 1, 1}); });
    Image img = shoot(tree, {200, 100}, 200, 100, "tint_hud");
    expect_near(img.color_at(100, 50), {0.3f, 0.3f, 0.3f}, 0.02f, "tinted world");
    expect_near(img.color_at(30, 20), {1, 1, 1}, 0.02f, "HUD untouched");
}

TEST_F(GLLight, MissingLightShaderFallsBackAndStillLights) {
    testing::internal::CaptureStderr();
    GlRenderer fallback(GlRendererOptions{.sprite_shader_path = "/nonexistent/shaders/sprite_normal.glsl"});
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(fallback.ok());
    EXPECT_NE(err.find("/nonexistent/shaders/sprite_normal.glsl"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    SceneTree tree;
    auto* world = tree.root().emplace_child<CanvasLayer>("World");
    world->lit = true;
    world->tint = {0.2f, 0.2f, 0.2f};
    auto* s = world->emplace_child<Sprite2D>("Sprite");
    s->texture = solid_texture(64, 64, {0.8f, 0.8f, 0.8f});
    s->normal_map = uniform_normal_map(64, 64, 0.75f, 0);
    s->position = {80, 60};
    add_light(*world, {150, 60}, 2.5f, false);
    FrameRecording rec;
    rec.record(tree, {200, 120});
    auto img = fallback.render_to_image(rec, 200, 120);
    ASSERT_TRUE(img);
    // Lit (above the tinted base) but without the normal map: like a flat sprite.
    float v = luma(mean(*img, 70, 50, 20, 20));
    EXPECT_GT(v, 0.8f * 0.2f + 0.1f);
    s->flip_h = true;
    rec.record(tree, {200, 120});
    auto flipped = fallback.render_to_image(rec, 200, 120);
    ASSERT_TRUE(flipped);
    EXPECT_NEAR(luma(mean(*flipped, 70, 50, 20, 20)), v, 0.02f);
}
