#include "gl_fixture.hpp"

#include "platform/gfx/scene3d.hpp"

using namespace gfxtest;

namespace {

const Color BACKDROP{0.2f, 0.4f, 0.2f};

// A scene looking at the origin from +z, 4 units away, with nothing lit yet.
void frame_origin(Scene3D& s, float fov = 40) {
    s.camera = {.position = {0, 0, 4}, .target = {0, 0, 0}, .fov_y_degrees = fov};
    s.ambient = Color::black();
}

Node3D& add_mesh(Scene3D& s, Mesh3DRef mesh, Material3D mat, glm::vec3 at = {0, 0, 0}) {
    Node3D& n = s.root.add_child();
    n.mesh = std::move(mesh);
    n.material = std::make_shared<Material3D>(mat);
    n.position = at;
    return n;
}

}  // namespace

class GLView3D : public GLFixture {
protected:
    // The scene filling a 160 x 120 frame over the backdrop.
    Image shoot_view(SceneTree& tree, Scene3D& s, const std::string& name) {
        tree.root().emplace_child<Painter>([&s](Canvas& c) { c.draw_view3d(s, {0, 0, 160, 120}); });
        return shoot(tree, {160, 120}, 160, 120, "view3d_" + name, BACKDROP);
    }
};

// Under a white ambient light of energy 1 a matte surface shows its own colour: colours go
// into linear light and come back as they were given.
TEST_F(GLView3D, AmbientLightShowsTheSurfacesOwnColour) {
    SceneTree tree;
    Scene3D s;
    frame_origin(s);
    s.ambient = Color::white();
    add_mesh(s, Mesh3D::sphere(1, 2), {.albedo = {0.75f, 0.3f, 0.1f}});
    Image img = shoot_view(tree, s, "ambient");
    expect_near(img.color_at(80, 60), {0.75f, 0.3f, 0.1f}, 0.02f, "the sphere");
    // The background is clear: the 2D frame shows through.
    expect_near(img.color_at(3, 3), BACKDROP, 0.01f, "corner");
    expect_near(img.color_at(156, 116), BACKDROP, 0.01f, "other corner");
}

TEST_F(GLView3D, LightsReachWhatTheyShouldAndNothingElse) {
    struct Case {
        const char* name;
        Light3D light;
        glm::vec3 at;            // the light node's position
        glm::vec3 aim{0, 0, 0};  // what it looks at
        bool lights_the_front;
    };
    const Case cases[] = {
        {"sun from the front", {.kind = LightKind::Directional, .energy = 1}, {0, 0, 5}, {0, 0, 0}, true},
        {"sun from behind", {.kind = LightKind::Directional, .energy = 1}, {0, 0, -5}, {0, 0, 0}, false},
        {"lamp in reach", {.kind = LightKind::Point, .energy = 2, .range = 4}, {0, 0, 2}, {0, 0, 0}, true},
        {"lamp out of reach", {.kind = LightKind::Point, .energy = 2, .range = 1.5f}, {0, 0, 3}, {0, 0, 0}, false},
        {"spot on it", {.kind = LightKind::Spot, .energy = 3, .range = 6, .spot_angle = 0.3f}, {0, 0, 3}, {0, 0, 0},
         true},
        {"spot turned away", {.kind = LightKind::Spot, .energy = 3, .range = 6, .spot_angle = 0.3f}, {0, 0, 3},
         {3, 0, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree tree;
        Scene3D s;
        frame_origin(s);
        add_mesh(s, Mesh3D::box({2, 2, 0.2f}), {.albedo = {0.8f, 0.8f, 0.8f}, .roughness = 1});
        Node3D& lamp = s.root.add_child("lamp");
        lamp.position = c.at;
        lamp.look_at(c.aim);
        lamp.light = c.light;
        Image img = shoot_view(tree, s, std::string("light_") + (c.lights_the_front ? "on" : "off"));
        const float front = luma(img.color_at(80, 60));
        if (c.lights_the_front) EXPECT_GT(front, 0.4f);
        else EXPECT_LT(front, 0.02f);
    }
}

// Depth decides, not drawing order: a bar through a ball shows its ends, the ball its middle,
// whichever is drawn first.
TEST_F(GLView3D, TheNearerSurfaceWins) {
    for (bool ball_first : {true, false}) {
        SCOPED_TRACE(ball_first);
        SceneTree tree;
        Scene3D s;
        frame_origin(s);
        s.ambient = Color::white();
        const Material3D red{.albedo = {1, 0, 0}}, blue{.albedo = {0, 0, 1}};
        if (ball_first) add_mesh(s, Mesh3D::sphere(0.6f, 1.2f), blue);
        add_mesh(s, Mesh3D::box({2.4f, 0.3f, 0.3f}), red);
        if (!ball_first) add_mesh(s, Mesh3D::sphere(0.6f, 1.2f), blue);
        Image img = shoot_view(tree, s, "depth");
        expect_near(img.color_at(80, 60), {0, 0, 1}, 0.02f, "the ball's middle");
        expect_near(img.color_at(80 - 36, 60), {1, 0, 0}, 0.02f, "the bar's left end");
        expect_near(img.color_at(80 + 36, 60), {1, 0, 0}, 0.02f, "the bar's right end");
    }
}

TEST_F(GLView3D, GlowNeedsNoLightAndBlendingLetsTheBackShowThrough) {
    SceneTree tree;
    Scene3D s;
    frame_origin(s);
    // A glowing black ball on the left; on the right a red box behind a white see-through pane.
    s.ambient = Color::white();
    add_mesh(s, Mesh3D::sphere(0.5f, 1.0f), {.albedo = {0, 0, 0}, .emission = {0.48f, 0.05f, 0.08f}}, {-0.8f, 0, 0});
    add_mesh(s, Mesh3D::box({0.8f, 0.8f, 0.1f}), {.albedo = {1, 0, 0}}, {0.8f, 0.3f, -0.5f});
    add_mesh(s, Mesh3D::box({0.8f, 0.8f, 0.1f}), {.albedo = {1, 1, 1, 0.5f}, .blend = true}, {0.8f, -0.3f, 0.5f});
    Image img = shoot_view(tree, s, "glow_blend");
    expect_near(img.color_at(48, 60), {0.48f, 0.05f, 0.08f}, 0.02f, "the glow in its own colour");
    // Where the pane covers the box: half white, half red; where it covers nothing: half
    // white over the backdrop. Over the box alone, red.
    const int x = 80 + 27;
    expect_near(img.color_at(x, 45), {1, 0, 0}, 0.03f, "the box alone");
    expect_near(img.color_at(x, 60), {1, 0.5f, 0.5f}, 0.04f, "the pane over the box");
    expect_near(img.color_at(x, 78), BACKDROP.lerp(Color::white(), 0.5f), 0.04f, "the pane over the backdrop");
}

// Multisampling gives the silhouette in-between values; without it an edge is hard. On a
// software rasteriser it is off unless the renderer is told to allow it.
TEST_F(GLView3D, MultisamplingSmoothsEdges) {
    GlRenderer allowing({.software_view_samples = 4});
    ASSERT_TRUE(allowing.ok());
    auto soft_edge_pixels = [&](GlRenderer& r, int msaa) {
        SceneTree tree;
        Scene3D s;
        frame_origin(s);
        s.ambient = Color::white();
        s.msaa = msaa;
        Node3D& n = add_mesh(s, Mesh3D::box({1.5f, 1.5f, 0.1f}), {.albedo = {1, 1, 1}});
        n.set_euler({0, 0, 0.3f});  // slanted edges
        tree.root().emplace_child<Painter>([&s](Canvas& c) { c.draw_view3d(s, {0, 0, 160, 120}); });
        FrameRecording rec;
        rec.clear_color = BACKDROP;
        rec.record(tree, {160, 120});
        auto img = r.render_to_image(rec, 160, 120);
        EXPECT_TRUE(img);
        int soft = 0;
        for (int y = 0; img && y < img->height; ++y)
            for (int x = 0; x < img->width; ++x) {
                const float g = img->color_at(x, y).b;  // white is 1, the backdrop 0.2
                soft += g > 0.3f && g < 0.9f;
            }
        return soft;
    };
    EXPECT_EQ(soft_edge_pixels(allowing, 1), 0);
    EXPECT_GT(soft_edge_pixels(allowing, 4), 100);
    // The default renderer on llvmpipe (the test machine's): one sample, whatever is asked.
    EXPECT_EQ(soft_edge_pixels(renderer(), 4), 0);
}

// A view is rendered at its device size, and not at all when it lies outside the clip.
TEST_F(GLView3D, RenderedAtItsSizeOnlyWhereItCanBeSeen) {
    SceneTree tree;
    Scene3D s;
    frame_origin(s);
    s.ambient = Color::white();
    add_mesh(s, Mesh3D::sphere(1, 2), {.albedo = {1, 1, 0}});
    bool clip_out = false;
    tree.root().emplace_child<Painter>([&](Canvas& c) {
        if (clip_out) c.push_clip({0, 0, 100, 40});
        c.draw_view3d(s, {20, 50, 80, 60});
        if (clip_out) c.pop_clip();
    });
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Image img = shoot(tree, {120, 120}, 120 * scale, 120 * scale, "view3d_size" + std::to_string(scale), BACKDROP);
        // Camera 4 away, 40 degrees: the unit ball spans 1 / (4 tan 20°) of the half-height.
        const float r_px = 30 * scale / (4 * std::tan(20 * 3.14159265f / 180));
        const int cx = 60 * scale, cy = 80 * scale;
        expect_near(img.color_at(cx, cy), {1, 1, 0}, 0.02f, "centre");
        expect_near(img.color_at(cx + int(r_px * 0.9f), cy), {1, 1, 0}, 0.02f, "just inside");
        expect_near(img.color_at(cx + int(r_px * 1.1f) + 1, cy), BACKDROP, 0.02f, "just outside");
        EXPECT_GE(renderer().stats().draw_calls, 2u);  // the sphere and the image
    }
    clip_out = true;
    Image img = shoot(tree, {120, 120}, 120, 120, "view3d_clipped", BACKDROP);
    expect_near(img.color_at(60, 80), BACKDROP, 0.01f, "clipped away");
    EXPECT_EQ(renderer().stats().draw_calls, 0u);
}
