/*
 * Checks the 3D showcase of runner and raven against tables of expected colours, sizes, lights and
 * poses. Each test builds a ShowcaseWorld, which lays the showcase out in a headless tree, then
 * changes skins, feeds pointer input or advances frames, and reads the result from the scene's
 * named nodes. Time moves only when a test advances it, so angles and poses can be worked out
 * exactly from the number of frames. Checks made before the first frame see the set at rest, and
 * the turning tests depend on the order of input, skin changes and frames.
 */
#include "scripts/showcase_3d.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/viewport_3d.hpp"
#include "scripts/showcase_fixture.hpp"

namespace mirk {
namespace {

using plat::Color;
using plat::InputEvent;
using plat::Node3D;
using plat::Vec2;
using test::ShowcaseWorld;

// Radians in one degree: the spot's 38 degrees become about 0.6632.
constexpr float DEG = 3.14159265f / 180;
const Color NONE{0, 0, 0, 0};

// Leaves alpha out, so tests that care about transparency compare it on their own. The tolerance
// is per channel and absorbs float rounding.
bool same_rgb(Color a, Color b, float eps = 1e-4f) {
    return std::fabs(a.r - b.r) <= eps && std::fabs(a.g - b.g) <= eps && std::fabs(a.b - b.b) <= eps;
}

// Looks a part up by name anywhere under the scene's root. An unknown name fails the test but does
// not stop it, because gtest's ASSERT macros cannot be used in a function that returns a value.
Node3D& node(ShowcaseWorld& s, const char* name) {
    Node3D* n = s.show->scene().root.find(name);
    EXPECT_TRUE(n) << name;
    // Static so that the returned reference stays valid after the call; every failed lookup shares
    // this one node.
    static Node3D missing;
    return n ? *n : missing;
}

// A node is shown when it and every node it hangs from are.
bool shown(const Node3D& n) {
    // Looking at the node's own flag alone would pass a part whose parent is hidden.
    for (const Node3D* p = &n; p; p = p->parent())
        if (!p->visible) return false;
    return true;
}

// The runner skins as the rules give them.
struct WalkerCase {
    const char* id;
    // A paint with alpha 0 (NONE) means the skin wears no war paint; the rows that give three
    // numbers rely on Color's default alpha being above 0.
    Color cloak, paint;
    const char* trim;  // "none", "gold", "blood"
    // mark covers both the mark and its light, eyes covers both glowing eyes.
    bool mark, eyes;
};
// Tests pick rows by index: 0 must stay the default skin and 2 the sea wolf, so add new skins at
// the end.
const WalkerCase WALKERS[] = {
    {"default", {0.23f, 0.19f, 0.15f}, NONE, "none", false, false},
    {"blood_raven", {0.16f, 0.12f, 0.1f}, {0.75f, 0.08f, 0.1f}, "none", false, false},
    {"sea_wolf", {0.32f, 0.37f, 0.43f}, NONE, "none", false, false},
    {"einherji", {0.23f, 0.18f, 0.14f}, NONE, "gold", false, false},
    {"storm_crow", {0.1f, 0.12f, 0.18f}, NONE, "none", false, false},
    {"ember_paint", {0.18f, 0.12f, 0.1f}, {0.85f, 0.35f, 0.1f}, "none", false, false},
    {"oath_mark", {0.18f, 0.14f, 0.12f}, {0.45f, 0.75f, 0.95f}, "none", false, false},
    {"mound_king", {0.14f, 0.1f, 0.18f}, NONE, "gold", false, false},
    {"morvaths_chosen", {0.05f, 0.04f, 0.06f}, {0.75f, 0.08f, 0.1f}, "blood", false, true},
    {"marked_by_morvath", {0.09f, 0.04f, 0.05f}, NONE, "none", true, false},
    {"hunt_moon", {0.12f, 0.11f, 0.13f}, {0.75f, 0.08f, 0.1f}, "none", false, false},
    {"yule_tide", {0.1f, 0.22f, 0.14f}, NONE, "gold", false, false},
    {"samhain_paint", {0.2f, 0.1f, 0.06f}, {1.0f, 0.42f, 0.08f}, "blood", false, false},
};

// Holds the walker to one row, checking hidden parts as well as shown ones, so it also catches
// what an earlier skin left behind.
void expect_walker(ShowcaseWorld& s, const WalkerCase& c) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(s.show->walker_skin(), c.id);
    // The cloak and the arms wear the cloak; the hood and shoulders the cloak 45 % darker.
    for (const char* part : {"cloak", "arm_left", "arm_right"})
        EXPECT_TRUE(same_rgb(node(s, part).material->albedo, c.cloak)) << part;
    // For the sea wolf: 0.32, 0.37, 0.43 times 0.55 gives 0.176, 0.2035, 0.2365.
    const Color hood{c.cloak.r * 0.55f, c.cloak.g * 0.55f, c.cloak.b * 0.55f};
    for (const char* part : {"hood", "shoulders"}) EXPECT_TRUE(same_rgb(node(s, part).material->albedo, hood)) << part;
    // Legs and face keep the same near-black under every skin, so a skin change must not recolour
    // them.
    for (const char* part : {"leg_left", "leg_right", "face"})
        EXPECT_TRUE(same_rgb(node(s, part).material->albedo, {0.03f, 0.03f, 0.04f})) << part;
    const bool paint = c.paint.a > 0;
    for (const char* bar : {"paint_low", "paint_high"}) {
        EXPECT_EQ(shown(node(s, bar)), paint) << bar;
        // Without paint the row's colour is only the NONE marker, so a hidden bar's colour is not
        // compared.
        if (paint) {
            EXPECT_TRUE(same_rgb(node(s, bar).material->albedo, c.paint));
            // same_rgb ignores alpha, so the paint being opaque needs its own check.
            EXPECT_EQ(node(s, bar).material->albedo.a, 1.0f);
        }
    }
    // A std::string, because comparing the const char* with != would compare addresses instead of
    // text.
    const std::string trim = c.trim;
    EXPECT_EQ(shown(node(s, "trim")), trim != "none");
    if (trim != "none") {
        // Any trim other than "none" and "gold" is held to the blood colour, so a new kind of trim
        // needs its own case here.
        const Color want = trim == "gold" ? Color{0.79f, 0.64f, 0.15f} : Color{0.78f, 0.1f, 0.12f};
        EXPECT_TRUE(same_rgb(node(s, "trim").material->albedo, want));
    }
    EXPECT_EQ(shown(node(s, "mark")), c.mark);
    EXPECT_EQ(shown(node(s, "mark_light")), c.mark);
    EXPECT_EQ(shown(node(s, "eye_left")), c.eyes);
    EXPECT_EQ(shown(node(s, "eye_right")), c.eyes);
}

// One world wears all the skins in turn, so each row also tests the change from the row above.
// After morvaths_chosen, for example, marked_by_morvath must hide the paint, the blood trim and
// the eyes while it shows the mark.
TEST(Showcase3D, EveryRunnerSkinColoursTheWalker) {
    ShowcaseWorld s;
    for (const WalkerCase& c : WALKERS) {
        s.show->set_walker_skin(c.id);
        expect_walker(s, c);
    }
    // Back to a plain skin: what the last one showed is gone again.
    s.show->set_walker_skin("sea_wolf");
    // The last row, samhain_paint, showed paint and a blood trim; the sea wolf has neither.
    expect_walker(s, WALKERS[2]);
}

TEST(Showcase3D, UnknownSkinsShowTheDefaults) {
    // Starts from skins far from the defaults. If an unknown name were merely ignored, the blood
    // trim, the eyes and the see-through raven would remain and the checks below would fail.
    ShowcaseWorld s("showcase-unknown", {860, 250}, "morvaths_chosen", "spectral");
    s.show->set_walker_skin("nope");
    expect_walker(s, WALKERS[0]);
    s.show->set_raven_skin("nope");
    EXPECT_EQ(s.show->raven_skin(), "huginn");
    EXPECT_TRUE(same_rgb(node(s, "body").material->albedo, {0.04f, 0.04f, 0.06f}));
    // The spectral raven worn at the start blends, so the fallback has to switch blending off
    // again, not just change the colour.
    EXPECT_FALSE(node(s, "body").material->blend);
    // The store's swatches fall back the same way.
    EXPECT_EQ(Showcase3D::walker_palette("nope").id, "default");
    // An empty name counts as unknown too.
    EXPECT_EQ(Showcase3D::raven_palette("").id, "huginn");
    EXPECT_TRUE(same_rgb(Showcase3D::walker_palette("sea_wolf").cloak, {0.32f, 0.37f, 0.43f}));
    EXPECT_TRUE(same_rgb(Showcase3D::raven_palette("bloodwing").body, {0.05f, 0.05f, 0.07f}));
    // An unknown skin on the profile at creation as well.
    ShowcaseWorld odd("showcase-odd", {860, 250}, "not_a_skin", "not_a_raven");
    EXPECT_EQ(odd.show->walker_skin(), "default");
    EXPECT_EQ(odd.show->raven_skin(), "huginn");
}

TEST(Showcase3D, EveryRavenSkinColoursTheRaven) {
    struct Case {
        const char* id;
        // tip is the tail's colour; eye serves as both the surface colour and the glow of the
        // eyes.
        Color body, tip, eye;
        bool see_through;
    };
    // Oathbound comes after spectral on purpose of the check: its opaque row proves that blending
    // and alpha are reset when the ghost is taken off.
    const Case cases[] = {
        {"huginn", {0.04f, 0.04f, 0.06f}, {0.12f, 0.12f, 0.16f}, {0.85f, 0.2f, 0.2f}, false},
        {"muninn", {0.16f, 0.19f, 0.26f}, {0.25f, 0.3f, 0.4f}, {0.85f, 0.2f, 0.2f}, false},
        {"bloodwing", {0.05f, 0.05f, 0.07f}, {0.7f, 0.1f, 0.12f}, {0.85f, 0.2f, 0.2f}, false},
        {"spectral", {0.55f, 0.75f, 0.9f, 0.55f}, {0.75f, 0.92f, 1.0f, 0.7f}, {0.75f, 0.92f, 1.0f}, true},
        {"oathbound", {0.04f, 0.04f, 0.06f}, {0.55f, 0.45f, 0.2f}, {0.85f, 0.2f, 0.2f}, false},
    };
    ShowcaseWorld s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        s.show->set_raven_skin(c.id);
        EXPECT_EQ(s.show->raven_skin(), c.id);
        // Body, head and wings share the body colour, see-through only for the ghost.
        for (const char* part : {"body", "head", "wing_left", "wing_right"}) {
            const auto& m = *node(s, part).material;
            EXPECT_TRUE(same_rgb(m.albedo, c.body)) << part;
            EXPECT_FLOAT_EQ(m.albedo.a, c.body.a) << part;
            EXPECT_EQ(m.blend, c.see_through) << part;
        }
        const auto& tail = *node(s, "tail").material;
        EXPECT_TRUE(same_rgb(tail.albedo, c.tip));
        // The tail's blending follows its own alpha: 0.7 for spectral blends, the default alpha of
        // the others does not.
        EXPECT_EQ(tail.blend, c.tip.a < 0.99f);
        for (const char* eye : {"raven_eye_left", "raven_eye_right"}) {
            const auto& m = *node(s, eye).material;
            EXPECT_TRUE(same_rgb(m.albedo, c.eye));
            EXPECT_TRUE(same_rgb(m.emission, c.eye));
            EXPECT_FLOAT_EQ(m.emission_energy, 2.4f);
        }
    }
}

// The set as the rules build it: each part's place, size and turn.
TEST(Showcase3D, TheSetIsBuiltToMeasure) {
    // Selects which numbers in dims are read and which measures of the mesh they are compared
    // with.
    enum Kind { BOX, SPHERE, FRUSTUM, RING };
    struct Part {
        const char* name;
        Kind kind;
        glm::vec3 at;
        glm::vec3 dims;  // box: size; sphere: radius, height; frustum: top and bottom radius, height;
                         // ring: inner and outer radius
        glm::vec3 scale{1, 1, 1};
        // With the default turn of 0 the axis does not matter: the expected rotation is none at
        // all.
        glm::vec3 axis{0, 1, 0};
        float turn = 0;  // about axis
        float roughness = 0.9f;
    };
    const glm::vec3 Z{0, 0, 1}, ONE{1, 1, 1}, UP{0, 1, 0};
    // Places are relative to each part's parent, and sizes are those of the mesh before the node's
    // scale. The shoulders' mesh has radius 0.26, for instance, and the scale of 1.15 that widens
    // it is checked separately.
    const Part parts[] = {
        {"plinth", FRUSTUM, {0, -0.04f, 0}, {1.1f, 1.1f, 0.08f}, ONE, UP, 0, 1.0f},
        {"plinth_ring", RING, {0, 0.005f, 0}, {0.92f, 0.97f, 0}, ONE, UP, 0, 0.7f},
        {"leg_left", BOX, {-0.12f, 0.21f, 0}, {0.16f, 0.42f, 0.16f}},
        {"leg_right", BOX, {0.12f, 0.21f, 0}, {0.16f, 0.42f, 0.16f}},
        {"cloak", FRUSTUM, {0, 0.94f, 0}, {0.24f, 0.44f, 1.05f}},
        {"ring_low", RING, {0, 0.72f, 0}, {0.3f, 0.34f, 0}, ONE, UP, 0, 0.4f},
        {"ring_high", RING, {0, 1.08f, 0}, {0.24f, 0.28f, 0}, ONE, UP, 0, 0.4f},
        {"shoulders", SPHERE, {0, 1.5f, 0}, {0.26f, 0.32f, 0}, {1.15f, 1, 0.9f}},
        {"hood", SPHERE, {0, 1.72f, 0}, {0.21f, 0.46f, 0}},
        {"face", BOX, {0, 1.68f, 0.155f}, {0.2f, 0.13f, 0.06f}},
        {"paint_low", BOX, {0, 1.66f, 0.19f}, {0.15f, 0.025f, 0.02f}, ONE, UP, 0, 0.6f},
        {"paint_high", BOX, {0, 1.71f, 0.19f}, {0.15f, 0.025f, 0.02f}, ONE, UP, 0, 0.6f},
        {"trim", RING, {0, 0.46f, 0}, {0.4f, 0.45f, 0}, ONE, UP, 0, 0.35f},
        {"mark", SPHERE, {0, 1.08f, 0.3f}, {0.05f, 0.1f, 0}, {1, 1, 0.4f}},
        {"eye_left", SPHERE, {-0.055f, 1.7f, 0.185f}, {0.022f, 0.044f, 0}, ONE, UP, 0, 0.3f},
        {"eye_right", SPHERE, {0.055f, 1.7f, 0.185f}, {0.022f, 0.044f, 0}, ONE, UP, 0, 0.3f},
        {"arm_left", BOX, {-0.34f, 1.08f, 0}, {0.13f, 0.55f, 0.13f}, ONE, Z, -0.14f},
        {"arm_right", BOX, {0.34f, 1.08f, 0}, {0.13f, 0.55f, 0.13f}, ONE, Z, 0.14f},
        {"rock", SPHERE, {0, 0.13f, 0}, {0.28f, 0.3f, 0}, {1, 0.55f, 1}, UP, 0, 1.0f},
        {"body", SPHERE, {0, 0.05f, 0}, {0.13f, 0.22f, 0}, {1.35f, 0.85f, 0.85f}},
        {"head", SPHERE, {0.16f, 0.15f, 0}, {0.085f, 0.17f, 0}},
        // A cone of base radius 0.032 and length 0.11, turned from +y to point along +x.
        {"beak", FRUSTUM, {0.28f, 0.14f, 0}, {0, 0.032f, 0.11f}, ONE, Z, -3.14159265f / 2, 0.6f},
        {"raven_eye_left", SPHERE, {0.2f, 0.17f, -0.05f}, {0.016f, 0.032f, 0}, ONE, UP, 0, 0.3f},
        {"raven_eye_right", SPHERE, {0.2f, 0.17f, 0.05f}, {0.016f, 0.032f, 0}, ONE, UP, 0, 0.3f},
        {"wing_left", BOX, {-0.04f, 0, -0.1f}, {0.24f, 0.025f, 0.17f}, ONE, UP, -0.25f},
        {"wing_right", BOX, {-0.04f, 0, 0.1f}, {0.24f, 0.025f, 0.17f}, ONE, UP, 0.25f},
        {"tail", BOX, {-0.19f, 0.04f, 0}, {0.17f, 0.02f, 0.09f}, ONE, Z, 0.18f, 0.5f},
    };
    // No frame is run here: the clock would bob the raven and beat the wings, and the exact
    // positions below would no longer hold.
    ShowcaseWorld s;
    for (const Part& p : parts) {
        SCOPED_TRACE(p.name);
        const Node3D& n = node(s, p.name);
        // Ends the whole test when a mesh is missing, since the loops below dereference it.
        ASSERT_TRUE(n.mesh);
        // What the mesh measures: its box, its distances from the upright axis, and those
        // at its top and bottom.
        glm::vec3 lo(1e9f), hi(-1e9f);
        // The minimum starts huge and the maxima at 0, so the first vertices replace them.
        float r_min = 1e9f, r_max = 0, r_top = 0, r_bottom = 0;
        for (const auto& v : n.mesh->vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // A second pass, because telling which vertices lie at the top or bottom needs the
        // finished lo and hi.
        for (const auto& v : n.mesh->vertices) {
            const float r = std::hypot(v.position.x, v.position.z);
            r_min = std::min(r_min, r);
            r_max = std::max(r_max, r);
            // Takes the largest radius at that height, so a vertex at the centre of a cap cannot
            // hide the rim. For the beak's point it stays 0.
            if (v.position.y >= hi.y - 1e-6f) r_top = std::max(r_top, r);
            if (v.position.y <= lo.y + 1e-6f) r_bottom = std::max(r_bottom, r);
        }
        const float eps = 1e-5f;
        switch (p.kind) {
            case BOX:
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(hi[k] - lo[k], p.dims[k], eps);
                break;
            case SPHERE:
                // Radius and height are measured separately because the spheres may be stretched:
                // the hood's radius is 0.21 but its height 0.46, more than twice that.
                EXPECT_NEAR(r_max, p.dims.x, eps);
                EXPECT_NEAR(hi.y - lo.y, p.dims.y, eps);
                break;
            case FRUSTUM:
                EXPECT_NEAR(r_top, p.dims.x, eps);
                EXPECT_NEAR(r_bottom, p.dims.y, eps);
                EXPECT_NEAR(hi.y - lo.y, p.dims.z, eps);
                break;
            case RING:
                // Only the two radii of a ring are checked; the third number in its row is unused.
                EXPECT_NEAR(r_min, p.dims.x, eps);
                EXPECT_NEAR(r_max, p.dims.y, eps);
                break;
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(n.position[k], p.at[k], 1e-6f);
            EXPECT_NEAR(n.scale[k], p.scale[k], 1e-6f);
        }
        // A quaternion and its negative are the same turn, so the dot product may be 1 or -1;
        // hence fabs. The dot is the cosine of half the angle between the two, so 1e-6 lets
        // through about 0.003 rad.
        EXPECT_NEAR(std::fabs(glm::dot(n.rotation, glm::angleAxis(p.turn, p.axis))), 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(n.material->roughness, p.roughness);
    }
    // The raven's group and its bird, and the wing hinges.
    EXPECT_EQ(node(s, "raven").position, (glm::vec3{0.98f, 0, 0.3f}));
    EXPECT_NEAR(std::fabs(glm::dot(node(s, "raven").rotation, glm::angleAxis(-0.5f, glm::vec3(0, 1, 0)))), 1, 1e-6f);
    EXPECT_EQ(node(s, "bird").position, (glm::vec3{0, 0.4f, 0}));
    EXPECT_EQ(node(s, "wing_hinge_left").position, (glm::vec3{-0.02f, 0.08f, -0.1f}));
    EXPECT_EQ(node(s, "wing_hinge_right").position, (glm::vec3{-0.02f, 0.08f, 0.1f}));
    // Shared materials: a change to one recolours every part that wears it.
    EXPECT_EQ(node(s, "cloak").material, node(s, "arm_left").material);
    EXPECT_EQ(node(s, "hood").material, node(s, "shoulders").material);
    EXPECT_EQ(node(s, "body").material, node(s, "wing_right").material);
    // Glows: the plinth's ring, the war paint's dull red, the mark, the eyes, at 2.4.
    struct Glow { const char* name; Color glow; };
    // The default skin hides the paint, the mark and the eyes, yet their materials must already
    // carry these glows.
    const Glow glows[] = {{"plinth_ring", {0.48f, 0.05f, 0.08f}}, {"paint_low", {0.4f, 0.04f, 0.05f}},
                          {"mark", {0.78f, 0.1f, 0.12f}}, {"eye_left", {0.62f, 0.86f, 1.0f}}};
    for (const Glow& g : glows) {
        EXPECT_TRUE(same_rgb(node(s, g.name).material->emission, g.glow)) << g.name;
        EXPECT_FLOAT_EQ(node(s, g.name).material->emission_energy, 2.4f) << g.name;
    }
    // For a part that must not glow, the emission's alpha has to be close to 0.
    EXPECT_LE(node(s, "cloak").material->emission.a, 0.01f);
    EXPECT_TRUE(s.show->walker_built());
}

TEST(Showcase3D, LightsAndCamera) {
    ShowcaseWorld s;
    const plat::Scene3D& sc = s.show->scene();
    EXPECT_EQ(sc.camera.position, (glm::vec3{2.5f, 1.75f, 2.9f}));
    EXPECT_EQ(sc.camera.target, (glm::vec3{0, 0.95f, 0}));
    EXPECT_FLOAT_EQ(sc.camera.fov_y_degrees, 38);
    EXPECT_TRUE(same_rgb(sc.ambient, {0.46f, 0.52f, 0.64f}));
    EXPECT_FLOAT_EQ(sc.ambient_energy, 1);
    EXPECT_EQ(sc.background.a, 0);  // the card shows through
    // This skin shows the mark and with it the mark's light, the fifth lamp in the table below.
    s.show->set_walker_skin("marked_by_morvath");
    plat::Scene3DFrame f;
    sc.collect(f);
    struct Lamp {
        plat::LightKind kind;
        Color color;
        float energy, range;
        glm::vec3 at, dir;  // dir only for the sun and the spot
    };
    using K = plat::LightKind;
    // The rows stand in the order in which collect gives the lights, as they are compared by
    // index. The spot aims from its place at (0, 1, 0): the difference is (-2.1, -1.5, 2.4), whose
    // length is the square root of 12.42, about 3.5242.
    const Lamp lamps[] = {
        // Turned -48 degrees about x, then -32 about y: it shines along (0.3546, -0.7431, -0.5675).
        {K::Directional, {0.78f, 0.87f, 1.0f}, 2.4f, 0, {}, {0.354585f, -0.743145f, -0.567455f}},
        {K::Spot, {0.85f, 0.12f, 0.16f}, 6, 5, {2.1f, 2.5f, -2.4f}, glm::vec3(-2.1f, -1.5f, 2.4f) / 3.524202f},
        {K::Point, {0.6f, 0.67f, 0.8f}, 0.7f, 8, {-1.8f, 1.6f, 3.2f}, {}},
        {K::Point, {1.0f, 0.55f, 0.2f}, 1.1f, 7, {2.2f, 0.7f, 2.6f}, {}},
        {K::Point, {0.78f, 0.1f, 0.12f}, 0.7f, 1.6f, {0, 1.1f, 0.45f}, {}},  // the mark's, on the walker at rest
    };
    // Must stop the test on a mismatch, or the loop could read past the end of f.lights.
    ASSERT_EQ(f.lights.size(), std::size(lamps));
    for (std::size_t i = 0; i < std::size(lamps); ++i) {
        SCOPED_TRACE(i);
        const auto& l = f.lights[i];
        const Lamp& w = lamps[i];
        EXPECT_EQ(l.kind, w.kind);
        EXPECT_TRUE(same_rgb({l.color.r, l.color.g, l.color.b}, w.color));
        EXPECT_FLOAT_EQ(l.energy, w.energy);
        // A directional light shines the same everywhere, so its range and place are not compared.
        if (w.kind != K::Directional) {
            EXPECT_FLOAT_EQ(l.range, w.range);
            EXPECT_LT(glm::length(l.position - w.at), 1e-5f);
        }
        // A point light shines all ways, so it has no direction to compare.
        if (w.kind != K::Point) {
            EXPECT_LT(glm::length(l.direction - w.dir), 1e-5f);
        }
    }
    // The collected frame holds the spot's angle in radians.
    EXPECT_NEAR(f.lights[1].spot_angle, 38 * DEG, 1e-6f);
}

TEST(Showcase3D, TurnsFromTheStartAndHoldsStillAfterASkinChange) {
    ShowcaseWorld s("showcase-idle", {860, 250}, "einherji", "bloodwing");
    EXPECT_EQ(s.show->walker_skin(), "einherji");
    EXPECT_EQ(s.show->raven_skin(), "bloodwing");
    s.frames(60);  // one second: turning at 0.55 rad/s from the first frame
    // 60 frames of 1/60 s at 0.55 rad/s.
    EXPECT_NEAR(s.show->turn_angle(), 0.55, 1e-9);
    // The store shows the same skins again: no change, no hold.
    s.show->set_walker_skin("einherji");
    s.show->set_raven_skin("bloodwing");
    s.frames(60);
    // A hold started by the repeated skins would have left the angle at 0.55.
    EXPECT_NEAR(s.show->turn_angle(), 1.1, 1e-9);
    // Another skin: the walker holds still for 3 s, then turns on.
    struct Change {
        // A pointer to the setter, so that the walker's and the raven's skin changes go through
        // the same steps.
        void (Showcase3D::*set)(std::string_view);
        const char* id;
    };
    for (const Change& c : {Change{&Showcase3D::set_walker_skin, "sea_wolf"}, Change{&Showcase3D::set_raven_skin, "muninn"}}) {
        SCOPED_TRACE(c.id);
        (s.show->*c.set)(c.id);
        const double before = s.show->turn_angle();
        // 178 frames are 2.967 s, two frames short of the hold's end, which keeps rounding of the
        // summed time out of the check.
        s.frames(178);  // just under 3 s
        EXPECT_NEAR(s.show->turn_angle(), before, 1e-9);
        // 178 + 62 frames make 4 s, of which 3 are held. The tolerance of 0.01 allows for one
        // frame more or less, which is 0.55 / 60, about 0.0092 rad.
        s.frames(62);  // 4 s: a second of turning
        EXPECT_NEAR(s.show->turn_angle(), before + 0.55, 0.01);
    }
}

// The walker's pose each frame: its turn and bob, the wing beat, the raven's bob.
TEST(Showcase3D, ThePoseFollowsTheClock) {
    ShowcaseWorld s;
    s.frames(60);
    // t is the 60 frames run above. The walker should then stand at 0.012 * sin(1.4), about
    // 0.0118, and the raven at 0.02 * sin(2.1), about 0.0173.
    const double t = 1.0, angle = s.show->turn_angle();
    const Node3D& walker = node(s, "walker");
    EXPECT_NEAR(walker.position.y, 0.012 * std::sin(1.4 * t), 1e-6);
    EXPECT_NEAR(std::fabs(glm::dot(walker.rotation, glm::angleAxis(float(angle), glm::vec3(0, 1, 0)))), 1, 1e-6f);
    // About -0.398 rad after one second; the right hinge takes the opposite sign because it is on
    // the other side of the body.
    const float flap = float(0.45 * std::sin(5.2 * t));
    EXPECT_NEAR(std::fabs(glm::dot(node(s, "wing_hinge_left").rotation, glm::angleAxis(flap, glm::vec3(1, 0, 0)))), 1,
                1e-6f);
    EXPECT_NEAR(std::fabs(glm::dot(node(s, "wing_hinge_right").rotation, glm::angleAxis(-flap, glm::vec3(1, 0, 0)))),
                1, 1e-6f);
    EXPECT_NEAR(node(s, "raven").position.y, 0.02 * std::sin(2.1 * t), 1e-6);
    // Both wing tips rise together (the beat is mirrored, not a seesaw).
    const glm::vec3 left = node(s, "wing_left").global_matrix()[3], right = node(s, "wing_right").global_matrix()[3];
    s.frames(3);
    const glm::vec3 left2 = node(s, "wing_left").global_matrix()[3], right2 = node(s, "wing_right").global_matrix()[3];
    // The product is positive only if both wings moved the same way. From 1 s to 1.05 s the beat's
    // phase runs from 5.2 to 5.46, clear of its turning points, so neither wing reverses in
    // between.
    EXPECT_GT((left2.y - left.y) * (right2.y - right.y), 0);
}

TEST(Showcase3D, DraggingTurnsTheWalkerAtOnceAndStopsTheSelfTurn) {
    struct Case {
        const char* name;
        bool touch;
    };
    for (const Case& c : {Case{"mouse", false}, Case{"touch", true}}) {
        SCOPED_TRACE(c.name);
        // A fresh world for each device, so the angle and hold left by the mouse do not reach the
        // touch case.
        ShowcaseWorld s(std::string("showcase-drag-") + c.name);
        s.frames(30);
        // Already about 0.275 after half a second, so the drag is shown to add to the present
        // angle rather than replace it.
        const double start = s.show->turn_angle();
        const Vec2 at{400, 120};
        using T = InputEvent::Type;
        s.input(c.touch ? InputEvent::touch(T::TouchDown, 0, at)
                        : InputEvent::mouse_button(plat::MouseButton::Left, true, at));
        EXPECT_TRUE(s.show->is_dragging());
        s.input(c.touch ? InputEvent::touch(T::TouchDrag, 0, at + Vec2{50, 3}, {50, 3})
                        : InputEvent::mouse_motion(at + Vec2{50, 3}, {50, 3}));
        // 50 px * 0.012 = 0.6; the 3 px of downward movement count for nothing.
        EXPECT_NEAR(s.show->turn_angle(), start + 0.6, 1e-6);  // 0.012 rad a pixel, before any frame
        EXPECT_NEAR(std::fabs(glm::dot(node(s, "walker").rotation,
                                       glm::angleAxis(float(start + 0.6), glm::vec3(0, 1, 0)))),
                    1, 1e-6f);
        s.frames(300);  // held for 5 s without moving: no self-turn while dragging
        EXPECT_NEAR(s.show->turn_angle(), start + 0.6, 1e-6);
        s.input(c.touch ? InputEvent::touch(T::TouchDrag, 0, at + Vec2{30, 3}, {-20, 0})
                        : InputEvent::mouse_motion(at + Vec2{30, 3}, {-20, 0}));
        // The 20 px back take off 0.24, leaving 0.36: dragging works in both directions from the
        // movement of each event.
        EXPECT_NEAR(s.show->turn_angle(), start + 0.36, 1e-6);
        s.input(c.touch ? InputEvent::touch(T::TouchUp, 0, at + Vec2{30, 3})
                        : InputEvent::mouse_button(plat::MouseButton::Left, false, at + Vec2{30, 3}));
        EXPECT_FALSE(s.show->is_dragging());
        // Let go: still for 3 s after the release, then turning again.
        s.frames(178);
        // The hold is counted from the release: the press lies more than 5 s back, so a hold
        // counted from there would be over by now.
        EXPECT_NEAR(s.show->turn_angle(), start + 0.36, 1e-6);
        s.frames(60);
        // 238 frames after the release are 3.967 s, which gives about 0.967 s of turning or 0.53
        // rad, just above the 0.5 asked for.
        EXPECT_GT(s.show->turn_angle(), start + 0.36 + 0.5);
    }
    // A mouse that only passes over the view turns nothing.
    ShowcaseWorld s("showcase-hover");
    s.frames(1);
    s.show->set_walker_skin("sea_wolf");  // hold still
    const double start = s.show->turn_angle();
    // Taken for a drag, these 80 px would turn the walker by 0.96 rad.
    s.input(InputEvent::mouse_motion({400, 120}, {80, 0}));
    EXPECT_NEAR(s.show->turn_angle(), start, 1e-9);
}

TEST(Showcase3D, TakesTheWidthAndAtLeast250PxAndShowsTheFrameRate) {
    ShowcaseWorld s;
    // In a column the showcase takes the full width and asks for 250 px.
    auto* column = s.w.tree.root().emplace_child<plat::VBox>();
    // The column is only 100 px high, so a height of 250 has to come from the showcase's own
    // minimum.
    column->place(plat::Preset::TopLeft, {700, 100});
    auto moved = s.w.tree.root().remove_child(s.show);
    // Ownership passes from the root to the column. The tree hands back a pointer to the base
    // type, hence the release and cast; the object itself stays the same, so s.show remains valid.
    column->add_child(std::unique_ptr<Showcase3D>(static_cast<Showcase3D*>(moved.release())));
    s.gui->layout();
    EXPECT_EQ(s.show->size(), (Vec2{700, 250}));
    EXPECT_EQ(s.show->view().size(), (Vec2{700, 250}));
    const plat::Label& fps = s.show->fps_label();
    // At (610, 228): the label ends 8 px from the right edge and 6 px from the bottom.
    EXPECT_EQ(fps.rect(), (plat::Rect2{700 - 8 - 82, 250 - 6 - 16, 82, 16}));
    EXPECT_FLOAT_EQ(fps.font_size(), 11);
    EXPECT_TRUE(same_rgb(fps.color, {0.5f, 0.47f, 0.44f}));
    // Every half second the label shows the frame rate.
    s.frames(31);
    // 31 frames are 0.517 s, just past the half second after which the text is renewed.
    EXPECT_EQ(fps.text(), "60 FPS");
    // 16 longer frames make 0.533 s, enough for another reading at the slower rate.
    for (int i = 0; i < 16; ++i) s.w.tree.advance(1.0 / 30);
    EXPECT_EQ(fps.text(), "30 FPS");
}

}  // namespace
}  // namespace mirk
