#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "platform/gfx/canvas.hpp"
#include "platform/gfx/mesh3d.hpp"
#include "platform/gfx/scene3d.hpp"

namespace {

using namespace plat;

struct Bounds {
    glm::vec3 lo{1e9f}, hi{-1e9f};
    float min_radial = 1e9f, max_radial = 0;  // distance from the y axis
};

Bounds bounds(const Mesh3D& m) {
    Bounds b;
    for (const auto& v : m.vertices) {
        b.lo = glm::min(b.lo, v.position);
        b.hi = glm::max(b.hi, v.position);
        const float r = std::hypot(v.position.x, v.position.z);
        b.min_radial = std::min(b.min_radial, r);
        b.max_radial = std::max(b.max_radial, r);
    }
    return b;
}

// The signed volume a closed surface encloses (divergence theorem); it is the true
// volume only when every face winds counter-clockwise seen from outside.
double volume(const Mesh3D& m) {
    double v = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::dvec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                         c = m.vertices[m.indices[i + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

constexpr double PI_D = 3.14159265358979323846;

struct PrimitiveCase {
    const char* name;
    Mesh3DRef mesh;
    glm::vec3 lo, hi;
    float max_radial;
    double volume;     // of the faceted shape
    double tolerance;  // relative
};

std::vector<PrimitiveCase> primitive_cases() {
    // A regular n-gon of circumradius r has area (n/2) r² sin(2π/n).
    auto ngon = [](int n) { return n / 2.0 * std::sin(2 * PI_D / n); };
    return {
        {"box", Mesh3D::box({0.16f, 0.42f, 0.2f}), {-0.08f, -0.21f, -0.1f}, {0.08f, 0.21f, 0.1f}, 0.128f,
         0.16 * 0.42 * 0.2, 1e-5},
        // An ellipsoid 0.26 wide and 0.32 tall; 32 x 16 facets hold about 98 % of it.
        {"sphere", Mesh3D::sphere(0.26f, 0.32f), {-0.26f, -0.16f, -0.26f}, {0.26f, 0.16f, 0.26f}, 0.26f,
         4.0 / 3 * PI_D * 0.26 * 0.26 * 0.16, 0.025},
        // A ten-sided frustum, a corner at +z (so x reaches 0.44 sin 72°): h/3 (A1 + A2 + sqrt(A1 A2))
        // of its two ten-gons.
        {"frustum", Mesh3D::cylinder(0.24f, 0.44f, 1.05f, 10), {-0.418465f, -0.525f, -0.44f},
         {0.418465f, 0.525f, 0.44f},
         0.44f, 1.05 / 3 * ngon(10) * (0.24 * 0.24 + 0.44 * 0.44 + 0.24 * 0.44), 1e-4},
        {"disc", Mesh3D::cylinder(1.1f, 1.1f, 0.08f, 48), {-1.1f, -0.04f, -1.1f}, {1.1f, 0.04f, 1.1f}, 1.1f,
         0.08 * ngon(48) * 1.1 * 1.1, 1e-4},
        {"cone", Mesh3D::cone(0.032f, 0.11f, 24), {-0.032f, -0.055f, -0.032f}, {0.032f, 0.055f, 0.032f}, 0.032f,
         0.11 / 3 * ngon(24) * 0.032 * 0.032, 1e-4},
        // A tube of radius 0.025 about a circle of radius 0.945: 2π² R r², for a twelve-sided tube
        // about a 48-sided path (Pappus: cross-section area times the centre's path).
        {"torus", Mesh3D::torus(0.92f, 0.97f), {-0.97f, -0.025f, -0.97f}, {0.97f, 0.025f, 0.97f}, 0.97f,
         ngon(12) * 0.025 * 0.025 * 96 * 0.945 * std::sin(PI_D / 48), 0.01},
    };
}

TEST(Mesh3D, PrimitivesHaveTheirSizes) {
    for (const auto& c : primitive_cases()) {
        SCOPED_TRACE(c.name);
        const Bounds b = bounds(*c.mesh);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.lo[k], c.lo[k], 1e-4f);
            EXPECT_NEAR(b.hi[k], c.hi[k], 1e-4f);
        }
        EXPECT_NEAR(b.max_radial, c.max_radial, 1e-4f);
    }
    // The ring's tube keeps out of its hole; the cone closes in a point on top.
    EXPECT_NEAR(bounds(*Mesh3D::torus(0.92f, 0.97f)).min_radial, 0.92f, 1e-4f);
    const auto cone = Mesh3D::cone(0.032f, 0.11f);
    for (const auto& v : cone->vertices) {
        if (v.position.y > 0.05f) {
            EXPECT_NEAR(std::hypot(v.position.x, v.position.z), 0.0f, 1e-6f);
        }
    }
}

TEST(Mesh3D, PrimitivesAreClosedAndFaceOutward) {
    for (const auto& c : primitive_cases()) {
        SCOPED_TRACE(c.name);
        const Mesh3D& m = *c.mesh;
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
        // A hole or an inward face changes the enclosed volume.
        EXPECT_NEAR(volume(m), c.volume, c.volume * c.tolerance);
        // Every real triangle's own normal agrees with its corners' normals.
        int wrong = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(face) < 1e-9f) continue;
            for (const auto* v : {&a, &b, &d}) wrong += glm::dot(face, v->normal) <= 0;
        }
        EXPECT_EQ(wrong, 0);
        for (const auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
}

TEST(Scene3D, ChildrenFollowTheirParents) {
    Scene3D scene;
    Node3D& group = scene.root.add_child("raven");
    group.position = {0.98f, 0, 0.3f};
    group.set_euler({0, -0.5f, 0});
    Node3D& head = group.add_child("head");
    head.position = {0.16f, 0.15f, 0};
    head.mesh = Mesh3D::box({1, 1, 1});
    // Turned -0.5 about y: x' = x cos + z sin, z' = -x sin + z cos.
    const glm::vec3 want{0.98f + 0.16f * 0.877583f, 0.15f, 0.3f + 0.16f * 0.479426f};
    const glm::vec3 got = glm::vec3(head.global_matrix()[3]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-5f);
    EXPECT_EQ(scene.root.find("head"), &head);
    EXPECT_EQ(scene.root.find("tail"), nullptr);

    Scene3DFrame f;
    scene.collect(f);
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_NEAR(f.items[0].world[3].x, want.x, 1e-5f);
    // Scale applies before the rotation and the move: a unit point on x grows, then turns.
    head.scale = {2, 1, 1};
    const glm::vec4 p = head.global_matrix() * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(p.x, want.x + 2 * 0.877583f, 1e-5f);
    EXPECT_NEAR(p.z, want.z + 2 * 0.479426f, 1e-5f);
}

TEST(Scene3D, HiddenNodesHideWhatHangsFromThem) {
    Scene3D scene;
    Node3D& a = scene.root.add_child("a");
    a.mesh = Mesh3D::box({1, 1, 1});
    Node3D& b = a.add_child("b");
    b.mesh = a.mesh;
    Node3D& lamp = a.add_child("lamp");
    lamp.light = Light3D{.kind = LightKind::Point, .energy = 0.7f, .range = 1.6f};
    Scene3DFrame f;
    scene.collect(f);
    EXPECT_EQ(f.items.size(), 2u);
    ASSERT_EQ(f.lights.size(), 1u);
    EXPECT_FLOAT_EQ(f.lights[0].range, 1.6f);
    b.visible = false;
    scene.collect(f);
    EXPECT_EQ(f.items.size(), 1u);
    EXPECT_EQ(f.lights.size(), 1u);
    a.visible = false;
    scene.collect(f);
    EXPECT_TRUE(f.items.empty());
    EXPECT_TRUE(f.lights.empty());
}

TEST(Scene3D, LightsShineAlongTheirNodesMinusZ) {
    Scene3D scene;
    // Turned -48 degrees about x, then -32 degrees about y.
    Node3D& key = scene.root.add_child("key");
    key.set_euler({-48 * float(PI_D) / 180, -32 * float(PI_D) / 180, 0});
    key.light = Light3D{.kind = LightKind::Directional};
    // Aimed from (2.1, 2.5, -2.4) at (0, 1, 0).
    Node3D& rim = scene.root.add_child("rim");
    rim.position = {2.1f, 2.5f, -2.4f};
    rim.look_at({0, 1, 0});
    rim.light = Light3D{.kind = LightKind::Spot};
    Scene3DFrame f;
    scene.collect(f);
    ASSERT_EQ(f.lights.size(), 2u);
    const glm::vec3 key_dir{0.354585f, -0.743145f, -0.567455f};
    const glm::vec3 rim_dir = glm::vec3(-2.1f, -1.5f, 2.4f) / 3.524202f;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(f.lights[0].direction[k], key_dir[k], 1e-5f);
        EXPECT_NEAR(f.lights[1].direction[k], rim_dir[k], 1e-5f);
        EXPECT_NEAR(f.lights[1].position[k], rim.position[k], 1e-6f);
    }
}

TEST(Scene3D, TheCameraFramesItsTargetWithItsFieldOfView) {
    Camera3D cam{.position = {2.5f, 1.75f, 2.9f}, .target = {0, 0.95f, 0}, .fov_y_degrees = 38};
    const glm::mat4 vp = cam.projection(2.0f) * cam.view();
    auto ndc = [&](glm::vec3 p) {
        const glm::vec4 c = vp * glm::vec4(p, 1);
        return glm::vec3(c) / c.w;
    };
    const glm::vec3 centre = ndc(cam.target);
    EXPECT_NEAR(centre.x, 0, 1e-5f);
    EXPECT_NEAR(centre.y, 0, 1e-5f);
    // A point straight above the target at the distance's tan(19 degrees) meets the top edge
    // (only nearly: "up" there is not quite square to the line of sight, so it is measured in view space).
    const glm::vec3 fwd = glm::normalize(cam.target - cam.position);
    const glm::vec3 right = glm::normalize(glm::cross(fwd, cam.up));
    const glm::vec3 up = glm::cross(right, fwd);
    const float dist = glm::length(cam.target - cam.position);
    const float half = dist * std::tan(19 * float(PI_D) / 180);
    EXPECT_NEAR(ndc(cam.target + up * half).y, 1.0f, 1e-4f);
    // Twice as wide as tall: the same offset sideways lands halfway to the edge.
    EXPECT_NEAR(ndc(cam.target + right * half).x, 0.5f, 1e-4f);
}

TEST(Scene3D, AViewIsOneRecordedCommand) {
    Scene3D scene;
    Canvas canvas;
    canvas.set_modulate({1, 1, 1, 0.5f});
    canvas.draw_view3d(scene, {10, 20, 300, 250});
    ASSERT_EQ(canvas.size(), 1u);
    const DrawCmd& cmd = canvas.commands()[0];
    EXPECT_EQ(cmd.kind, DrawKind::View3D);
    EXPECT_EQ(cmd.scene3d, &scene);
    EXPECT_EQ(cmd.rect, (Rect2{10, 20, 300, 250}));
    EXPECT_FLOAT_EQ(cmd.color.a, 0.5f);
}

}  // namespace
