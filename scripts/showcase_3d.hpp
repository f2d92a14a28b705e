#pragma once
// Showcase3D: the store's small 3D preview of the skins. The hooded runner
// (the walker) stands on a round plinth with a raven on a rock beside it, all
// built from primitive meshes and coloured by the skins being looked at. The
// player turns the walker by dragging; left alone for 3 s it turns by itself.
// The store also reads the two palette tables for its swatches.
#include <array>
#include <string>
#include <string_view>

#include "platform/gfx/scene3d.hpp"
#include "platform/ui/control.hpp"

namespace plat {
class Label;
class Viewport3D;
}  // namespace plat

namespace mirk {

struct Globals;

enum class WalkerTrim : std::uint8_t { None, Gold, Blood };

/// How a runner skin colours the walker.
struct WalkerPalette {
    std::string_view id;
    plat::Color cloak;
    plat::Color paint;  ///< alpha 0: no war paint
    WalkerTrim trim = WalkerTrim::None;
    bool mark = false;  ///< a glowing mark on the chest, with its own light
    bool eyes = false;  ///< glowing eyes under the hood
};

/// How a raven skin colours the raven.
struct RavenPalette {
    std::string_view id;
    plat::Color body;  ///< alpha below 0.99: a see-through body
    plat::Color tip;   ///< the tail
    plat::Color eye;   ///< glows
    bool ghost = false;
};

class Showcase3D : public plat::Control {
public:
    static constexpr plat::Color NO_PAINT{0, 0, 0, 0};
    static constexpr std::array<WalkerPalette, 13> WALKER{{
        {"default", {0.23f, 0.19f, 0.15f}, NO_PAINT},
        {"blood_raven", {0.16f, 0.12f, 0.1f}, {0.75f, 0.08f, 0.1f}},
        {"sea_wolf", {0.32f, 0.37f, 0.43f}, NO_PAINT},
        {"einherji", {0.23f, 0.18f, 0.14f}, NO_PAINT, WalkerTrim::Gold},
        {"storm_crow", {0.1f, 0.12f, 0.18f}, NO_PAINT},
        {"ember_paint", {0.18f, 0.12f, 0.1f}, {0.85f, 0.35f, 0.1f}},
        {"oath_mark", {0.18f, 0.14f, 0.12f}, {0.45f, 0.75f, 0.95f}},
        {"mound_king", {0.14f, 0.1f, 0.18f}, NO_PAINT, WalkerTrim::Gold},
        {"morvaths_chosen", {0.05f, 0.04f, 0.06f}, {0.75f, 0.08f, 0.1f}, WalkerTrim::Blood, false, true},
        {"marked_by_morvath", {0.09f, 0.04f, 0.05f}, NO_PAINT, WalkerTrim::None, true},
        {"hunt_moon", {0.12f, 0.11f, 0.13f}, {0.75f, 0.08f, 0.1f}},
        {"yule_tide", {0.1f, 0.22f, 0.14f}, NO_PAINT, WalkerTrim::Gold},
        {"samhain_paint", {0.2f, 0.1f, 0.06f}, {1.0f, 0.42f, 0.08f}, WalkerTrim::Blood},
    }};
    static constexpr std::array<RavenPalette, 5> RAVENS{{
        {"huginn", {0.04f, 0.04f, 0.06f}, {0.12f, 0.12f, 0.16f}, {0.85f, 0.2f, 0.2f}},
        {"muninn", {0.16f, 0.19f, 0.26f}, {0.25f, 0.3f, 0.4f}, {0.85f, 0.2f, 0.2f}},
        {"bloodwing", {0.05f, 0.05f, 0.07f}, {0.7f, 0.1f, 0.12f}, {0.85f, 0.2f, 0.2f}},
        {"spectral", {0.55f, 0.75f, 0.9f, 0.55f}, {0.75f, 0.92f, 1.0f, 0.7f}, {0.75f, 0.92f, 1.0f}, true},
        {"oathbound", {0.04f, 0.04f, 0.06f}, {0.55f, 0.45f, 0.2f}, {0.85f, 0.2f, 0.2f}},
    }};

    /// The walker palette of `id`, or the "default" one when the table lacks it.
    static const WalkerPalette& walker_palette(std::string_view id);
    /// The raven palette of `id`, or the "huginn" one when the table lacks it.
    static const RavenPalette& raven_palette(std::string_view id);

    static constexpr float MIN_HEIGHT = 250;
    static constexpr double IDLE_BEFORE_TURN = 3.0;  ///< seconds left alone before the walker turns by itself
    static constexpr double TURN_SPEED = 0.55;       ///< rad/s of the self-turn
    static constexpr double DRAG_TURN = 0.012;       ///< rad per pixel dragged sideways

    /// Builds the set and shows the profile's equipped runner and raven skins.
    explicit Showcase3D(const Globals& g);
    ~Showcase3D() override;

    /// Shows the runner skin `id` ("default" for an id the table lacks). A change of the
    /// shown skin holds the walker still for 3 s so its front can be seen.
    void set_walker_skin(std::string_view id);
    /// Shows the raven skin `id` ("huginn" for an id the table lacks), likewise.
    void set_raven_skin(std::string_view id);
    const std::string& walker_skin() const { return walker_skin_; }
    const std::string& raven_skin() const { return raven_skin_; }
    bool walker_built() const { return walker_built_; }

    /// The walker's turn about its upright axis, radians.
    double turn_angle() const { return angle_; }
    void set_turn_angle(double rad);
    double idle_time() const { return idle_; }
    bool is_dragging() const { return dragging_; }
    /// The 3D view and its set (tests and the look read them).
    plat::Viewport3D& view() const { return *view_; }
    plat::Scene3D& scene() const;
    const plat::Label& fps_label() const { return *fps_; }

protected:
    void process(double delta) override;

private:
    void build_set();
    void build_walker(plat::Node3D& at);
    void build_raven(plat::Node3D& at);
    void pose();
    void show_walker(std::string_view id);
    void show_raven(std::string_view id);

    plat::Viewport3D* view_ = nullptr;
    plat::Label* fps_ = nullptr;
    std::string walker_skin_ = "default", raven_skin_ = "huginn";
    bool walker_built_ = false;
    double time_ = 0, idle_ = 99, angle_ = 0;
    bool dragging_ = false;
    double fps_since_ = -1;  ///< real time the frame count began at (-1: not yet)
    int fps_frames_ = 0;

    // Shared materials: a skin change recolours every part that uses one.
    plat::Material3DRef cloak_, hood_, dark_, paint_, trim_, raven_body_, raven_tip_, raven_eye_;
    plat::Node3D *walker_ = nullptr, *raven_ = nullptr, *wing_left_ = nullptr, *wing_right_ = nullptr;
    plat::Node3D *paint_bars_[2] = {}, *trim_ring_ = nullptr, *mark_ = nullptr, *mark_light_ = nullptr;
    plat::Node3D* eyes_[2] = {};
};

}  // namespace mirk
