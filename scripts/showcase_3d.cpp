/*
 * Builds a small lit stage with a hooded figure and a raven, colours it from the palette tables
 * and animates it frame by frame. The constructor runs build_set first, because it creates the
 * nodes and shared materials that show_walker, show_raven and pose write to without null checks. A
 * skin change edits only those materials and the visibility of some parts, so no mesh is rebuilt.
 * Drags and process both change angle_, and pose turns angle_ and time_ into node transforms.
 * idle_ decides when the walker turns by itself; drags and real skin changes reset it.
 */
#include "scripts/showcase_3d.hpp"

#include <cmath>
#include <cstdio>

#include <glm/ext/quaternion_trigonometric.hpp>

#include "platform/core/scene_tree.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/viewport_3d.hpp"
#include "scripts/globals.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

using plat::Color;
using plat::Light3D;
using plat::LightKind;
using plat::Material3D;
using plat::Material3DRef;
using plat::Mesh3D;
using plat::Node3D;

namespace {

constexpr float DEG = float(plat::PI / 180);
constexpr float GLOW_ENERGY = 2.4f;
constexpr Color DARK{0.03f, 0.03f, 0.04f};
constexpr Color GOLD_TRIM{0.79f, 0.64f, 0.15f};
constexpr Color BLOOD_TRIM{0.78f, 0.1f, 0.12f};
constexpr Color MARK{0.78f, 0.1f, 0.12f};
constexpr Color FPS_INK{0.5f, 0.47f, 0.44f};

// A plain material: roughness 0.9 unless given; a glow whose alpha is above 0.01 makes the
// surface shine in that colour; a colour below alpha 0.99 is see-through.
Material3DRef material(Color c, float roughness = 0.9f, Color glow = Color::transparent()) {
    auto m = std::make_shared<Material3D>();
    m->albedo = c;
    // Decided once, from the colour given here. A later change of albedo does not update it, so
    // show_raven sets blend again for skins such as spectral, whose body has alpha 0.55.
    m->blend = c.a < 0.99f;
    m->roughness = roughness;
    if (glow.a > 0.01f) {
        m->emission = glow;
        m->emission_energy = GLOW_ENERGY;
    }
    return m;
}

// Adds one mesh node, placed in the parent's space. The returned reference lets a caller add a
// rotation or keep the node's address for show_walker. Parts given the same material reference are
// recoloured together.
Node3D& part(Node3D& parent, const char* name, plat::Mesh3DRef mesh, Material3DRef mat, glm::vec3 at,
             glm::vec3 scale = glm::vec3(1.0f)) {
    Node3D& n = parent.add_child(name);
    n.mesh = std::move(mesh);
    n.material = std::move(mat);
    n.position = at;
    n.scale = scale;
    return n;
}

// The axis must have unit length, as glm::angleAxis expects; the three constants below do.
glm::quat about(glm::vec3 axis, double rad) { return glm::angleAxis(float(rad), axis); }
const glm::vec3 X_AXIS{1, 0, 0}, Y_AXIS{0, 1, 0}, Z_AXIS{0, 0, 1};

}  // namespace

// Looks for an exact match, so ids are case-sensitive. The result refers into the static table and
// stays valid for the whole run.
const WalkerPalette& Showcase3D::walker_palette(std::string_view id) {
    for (const auto& p : WALKER)
        if (p.id == id) return p;
    return WALKER[0];
}

const RavenPalette& Showcase3D::raven_palette(std::string_view id) {
    for (const auto& p : RAVENS)
        if (p.id == id) return p;
    return RAVENS[0];
}

Showcase3D::Showcase3D(const Globals& g) : plat::Control("Showcase3D") {
    set_custom_minimum_size({0, MIN_HEIGHT});
    set_h_size_flags(plat::SIZE_EXPAND_FILL);
    mouse_filter = plat::MouseFilter::Pass;
    view_ = emplace_child<plat::Viewport3D>("View");
    view_->place(plat::Preset::FullRect);
    view_->drag_started.connect(*this, [this] {
        dragging_ = true;
        idle_ = 0;
    });
    // The wait before the self-turn counts from the release. During a drag idle_ still grows in
    // process, and dragging_ is what holds the turn back.
    view_->drag_ended.connect(*this, [this] {
        dragging_ = false;
        idle_ = 0;
    });
    view_->dragged.connect(*this, [this](plat::Vec2 d) {
        // Vertical movement is ignored. A drag of 100 px to the side adds 1.2 rad, about 69
        // degrees.
        angle_ += DRAG_TURN * d.x;
        idle_ = 0;
        pose();
    });
    fps_ = add_child(g.viking.tracked_label("", 11, FPS_INK, 0.2f));
    fps_->set_name("Fps");
    fps_->place(plat::Preset::BottomRight, {82, 16}, {8, 6});

    build_set();
    // The equipped skins, without the hold a change brings: the walker turns from the start.
    show_walker(g.save_data.skin);
    show_raven(g.save_data.raven_skin);
    pose();
}

Showcase3D::~Showcase3D() = default;

plat::Scene3D& Showcase3D::scene() const { return view_->scene; }

void Showcase3D::build_set() {
    plat::Scene3D& s = view_->scene;
    s.ambient = {0.46f, 0.52f, 0.64f};
    s.ambient_energy = 1;
    s.camera = {.position = {2.5f, 1.75f, 2.9f}, .target = {0, 0.95f, 0}, .fov_y_degrees = 38};

    Node3D& key = s.root.add_child("key_light");
    key.set_euler({-48 * DEG, -32 * DEG, 0});
    key.light = Light3D{.kind = LightKind::Directional, .color = {0.78f, 0.87f, 1.0f}, .energy = 2.4f};
    Node3D& rim = s.root.add_child("rim_light");
    rim.position = {2.1f, 2.5f, -2.4f};
    // Comes after the position, since the direction to the target depends on where the light
    // stands.
    rim.look_at({0, 1, 0});
    // The rim light's reach is ours: enough to pass the walker (3.5 away) with some to spare.
    rim.light = Light3D{.kind = LightKind::Spot, .color = {0.85f, 0.12f, 0.16f}, .energy = 6, .range = 5,
                        .spot_angle = 38 * DEG};
    Node3D& fill = s.root.add_child("fill_light");
    fill.position = {-1.8f, 1.6f, 3.2f};
    fill.light = Light3D{.kind = LightKind::Point, .color = {0.6f, 0.67f, 0.8f}, .energy = 0.7f, .range = 8};
    Node3D& torch = s.root.add_child("torch_light");
    torch.position = {2.2f, 0.7f, 2.6f};
    torch.light = Light3D{.kind = LightKind::Point, .color = {1.0f, 0.55f, 0.2f}, .energy = 1.1f, .range = 7};

    // The disc is 0.08 high and centred at -0.04, so its top lies at y = 0, where the walker's
    // legs begin.
    part(s.root, "plinth", Mesh3D::cylinder(1.1f, 1.1f, 0.08f, 48), material({0.075f, 0.068f, 0.08f}, 1.0f),
         {0, -0.04f, 0});
    const Color ring{0.48f, 0.05f, 0.08f};
    part(s.root, "plinth_ring", Mesh3D::torus(0.92f, 0.97f, 64, 6), material(ring, 0.7f, ring), {0, 0.005f, 0});

    walker_ = &s.root.add_child("walker");
    build_walker(*walker_);
    raven_ = &s.root.add_child("raven");
    build_raven(*raven_);
    walker_built_ = true;
}

// Builds the figure around its own upright axis, so pose can turn it whole by rotating w. The
// cloak and arms share cloak_, the shoulders and hood hood_, the legs and face dark_. A part that
// must follow the skin has to use a member material, not a local one such as iron. The empty
// colours are filled in by show_walker.
void Showcase3D::build_walker(Node3D& w) {
    cloak_ = material({});
    hood_ = material({});
    dark_ = material(DARK);
    // The red glow is the same for all skins; show_walker changes only the albedo.
    paint_ = material({}, 0.6f, {0.4f, 0.04f, 0.05f});
    trim_ = material({}, 0.35f);
    const auto iron = material({0.3f, 0.3f, 0.33f}, 0.4f);

    const auto leg = Mesh3D::box({0.16f, 0.42f, 0.16f});
    part(w, "leg_left", leg, dark_, {-0.12f, 0.21f, 0});
    part(w, "leg_right", leg, dark_, {0.12f, 0.21f, 0});
    part(w, "cloak", Mesh3D::cylinder(0.24f, 0.44f, 1.05f, 10), cloak_, {0, 0.94f, 0});
    part(w, "ring_low", Mesh3D::torus(0.3f, 0.34f, 24, 6), iron, {0, 0.72f, 0});
    part(w, "ring_high", Mesh3D::torus(0.24f, 0.28f, 24, 6), iron, {0, 1.08f, 0});
    part(w, "shoulders", Mesh3D::sphere(0.26f, 0.32f, 24, 12), hood_, {0, 1.5f, 0}, {1.15f, 1, 0.9f});
    part(w, "hood", Mesh3D::sphere(0.21f, 0.46f, 24, 12), hood_, {0, 1.72f, 0});
    part(w, "face", Mesh3D::box({0.2f, 0.13f, 0.06f}), dark_, {0, 1.68f, 0.155f});
    const auto bar = Mesh3D::box({0.15f, 0.025f, 0.02f});
    paint_bars_[0] = &part(w, "paint_low", bar, paint_, {0, 1.66f, 0.19f});
    paint_bars_[1] = &part(w, "paint_high", bar, paint_, {0, 1.71f, 0.19f});
    trim_ring_ = &part(w, "trim", Mesh3D::torus(0.4f, 0.45f, 32, 6), trim_, {0, 0.46f, 0});
    mark_ = &part(w, "mark", Mesh3D::sphere(0.05f, 0.1f, 10, 6), material(MARK, 0.9f, MARK), {0, 1.08f, 0.3f},
                  {1, 1, 0.4f});
    // A child of the walker, so the light turns with the chest. It sits at z 0.45, in front of the
    // mark at 0.3.
    mark_light_ = &w.add_child("mark_light");
    mark_light_->position = {0, 1.1f, 0.45f};
    mark_light_->light = Light3D{.kind = LightKind::Point, .color = MARK, .energy = 0.7f, .range = 1.6f};
    const Color ice{0.62f, 0.86f, 1.0f};
    const auto eye_mat = material(ice, 0.3f, ice);
    const auto eye = Mesh3D::sphere(0.022f, 0.044f, 8, 4);
    eyes_[0] = &part(w, "eye_left", eye, eye_mat, {-0.055f, 1.7f, 0.185f});
    eyes_[1] = &part(w, "eye_right", eye, eye_mat, {0.055f, 1.7f, 0.185f});
    const auto arm = Mesh3D::box({0.13f, 0.55f, 0.13f});
    // Tilted outward: each arm's lower end leans away from the body.
    part(w, "arm_left", arm, cloak_, {-0.34f, 1.08f, 0}).rotation = about(Z_AXIS, -0.14);
    part(w, "arm_right", arm, cloak_, {0.34f, 1.08f, 0}).rotation = about(Z_AXIS, 0.14);
}

// The bird faces +x; its left side is -z.
void Showcase3D::build_raven(Node3D& r) {
    // Only x and z last: pose overwrites y. The rock and the bird both hang under this node and
    // move with it.
    r.position = {0.98f, 0, 0.3f};
    r.rotation = about(Y_AXIS, -0.5);
    raven_body_ = material({});
    raven_tip_ = material({}, 0.5f);
    // Made without a glow, so show_raven has to set the emission energy as well as the emission
    // colour.
    raven_eye_ = material({}, 0.3f);
    part(r, "rock", Mesh3D::sphere(0.28f, 0.3f, 20, 8), material({0.12f, 0.11f, 0.12f}, 1.0f), {0, 0.13f, 0},
         {1, 0.55f, 1});
    Node3D& bird = r.add_child("bird");
    bird.position = {0, 0.4f, 0};
    part(bird, "body", Mesh3D::sphere(0.13f, 0.22f, 16, 8), raven_body_, {0, 0.05f, 0}, {1.35f, 0.85f, 0.85f});
    part(bird, "head", Mesh3D::sphere(0.085f, 0.17f, 12, 8), raven_body_, {0.16f, 0.15f, 0});
    part(bird, "beak", Mesh3D::cone(0.032f, 0.11f, 8), material({0.2f, 0.18f, 0.14f}, 0.6f), {0.28f, 0.14f, 0})
        .rotation = about(Z_AXIS, -plat::PI / 2);  // its point from +y to +x
    const auto eye = Mesh3D::sphere(0.016f, 0.032f, 8, 4);
    part(bird, "raven_eye_left", eye, raven_eye_, {0.2f, 0.17f, -0.05f});
    part(bird, "raven_eye_right", eye, raven_eye_, {0.2f, 0.17f, 0.05f});
    const auto wing = Mesh3D::box({0.24f, 0.025f, 0.17f});
    for (int side = 0; side < 2; ++side) {
        const float z = side == 0 ? -0.1f : 0.1f;
        // pose rotates the hinge and not the wing, so the wing swings from the body's side and
        // keeps its own sweep of 0.25 rad. The offset z is applied twice: the left hinge is at
        // -0.1 and its wing's centre at -0.2.
        Node3D& hinge = bird.add_child(side == 0 ? "wing_hinge_left" : "wing_hinge_right");
        hinge.position = {-0.02f, 0.08f, z};
        part(hinge, side == 0 ? "wing_left" : "wing_right", wing, raven_body_, {-0.04f, 0, z}).rotation =
            about(Y_AXIS, side == 0 ? -0.25 : 0.25);
        (side == 0 ? wing_left_ : wing_right_) = &hinge;
    }
    part(bird, "tail", Mesh3D::box({0.17f, 0.02f, 0.09f}), raven_tip_, {-0.19f, 0.04f, 0}).rotation =
        about(Z_AXIS, 0.18);
}

// Sets each optional part on or off, so nothing is left over from the skin before. It does not
// touch idle_, which lets the constructor use it without starting the hold.
void Showcase3D::show_walker(std::string_view id) {
    const WalkerPalette& p = walker_palette(id);
    walker_skin_ = std::string(p.id);
    cloak_->albedo = p.cloak;
    // The hood is a darker cloak: a red of 0.23 becomes 0.1265. Alpha is not scaled.
    hood_->albedo = {p.cloak.r * 0.55f, p.cloak.g * 0.55f, p.cloak.b * 0.55f, p.cloak.a};
    dark_->albedo = DARK;
    // The palette's alpha is a switch here, not an opacity: above 0.01 the bars show fully opaque,
    // otherwise they are hidden.
    paint_->albedo = p.paint.with_alpha(1);
    for (Node3D* bar : paint_bars_) bar->visible = p.paint.a > 0.01f;
    trim_ring_->visible = p.trim != WalkerTrim::None;
    // Without a trim this picks the blood colour, which is not seen because the ring is hidden.
    trim_->albedo = p.trim == WalkerTrim::Gold ? GOLD_TRIM : BLOOD_TRIM;
    mark_->visible = mark_light_->visible = p.mark;
    for (Node3D* e : eyes_) e->visible = p.eyes;
}

void Showcase3D::show_raven(std::string_view id) {
    const RavenPalette& p = raven_palette(id);
    raven_skin_ = std::string(p.id);
    raven_body_->albedo = p.body;
    raven_body_->blend = p.body.a < 0.99f;
    raven_tip_->albedo = p.tip;
    raven_tip_->blend = p.tip.a < 0.99f;
    raven_eye_->albedo = p.eye;
    raven_eye_->emission = p.eye;
    raven_eye_->emission_energy = GLOW_ENERGY;
}

// Compares the ids after the table lookup, so an unknown id asked for while "default" is shown is
// no change and does not stop the self-turn.
void Showcase3D::set_walker_skin(std::string_view id) {
    const std::string before = walker_skin_;
    show_walker(id);
    if (walker_skin_ != before) idle_ = 0;
}

void Showcase3D::set_raven_skin(std::string_view id) {
    const std::string before = raven_skin_;
    show_raven(id);
    if (raven_skin_ != before) idle_ = 0;
}

// Leaves idle_ alone, so a running self-turn goes on from the new angle.
void Showcase3D::set_turn_angle(double rad) {
    angle_ = rad;
    pose();
}

// Computes the transforms afresh from angle_ and time_ instead of adding to the old ones, so
// calling it more than once in a frame changes nothing.
void Showcase3D::pose() {
    walker_->rotation = about(Y_AXIS, angle_);
    walker_->position.y = float(0.012 * std::sin(1.4 * time_));
    const double flap = 0.45 * std::sin(5.2 * time_);
    // The wings lie on opposite sides of the x axis, so they need opposite angles to rise
    // together. The swing reaches 0.45 rad, about 26 degrees, each way.
    wing_left_->rotation = about(X_AXIS, flap);
    wing_right_->rotation = about(X_AXIS, -flap);
    raven_->position.y = float(0.02 * std::sin(2.1 * time_));
}

void Showcase3D::process(double delta) {
    time_ += delta;
    idle_ += delta;
    // idle_ starts at 99, so the turn begins with the first frame. A full turn takes about 11.4 s.
    if (!dragging_ && idle_ > IDLE_BEFORE_TURN) angle_ += TURN_SPEED * delta;
    pose();
    // The frame rate over each half second of real time.
    const double now = tree() ? tree()->real_time() : time_;
    // The first frame only starts the measurement and is not counted. This returns from process,
    // so work needed on each frame belongs above it.
    if (fps_since_ < 0) {
        fps_since_ = now;
        return;
    }
    ++fps_frames_;
    // Divides by the time that really passed, not by 0.5: 30 frames in 0.5 s give 60 FPS, and 30
    // in 0.6 s give 50. The small slack accepts a sum that rounding left just short.
    if (now - fps_since_ >= 0.5 - 1e-9) {
        char text[24];
        std::snprintf(text, sizeof text, "%d FPS", int(std::lround(fps_frames_ / (now - fps_since_))));
        fps_->set_text(text);
        fps_since_ = now;
        fps_frames_ = 0;
    }
}

}  // namespace mirk
