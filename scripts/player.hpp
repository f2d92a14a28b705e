#pragma once
// CairnelPlayer: the runner's body. It stands at a fixed screen x and only
// moves vertically: jumps (a held jump rises higher), slides, lands, and keeps
// short buffers so that a press made a moment too early still counts. The run
// controller owns one, and a second one in ghost mode for ghost races.
#include <functional>
#include <string>

#include "platform/gfx/canvas_item.hpp"
#include "platform/gfx/texture.hpp"
#include "scripts/game_types.hpp"

namespace plat { class Files; }

namespace mirk {

class CairnelPlayer : public plat::Node2D {
public:
    static constexpr double GRAVITY = 2200.0;
    static constexpr double GROUND_Y = FIELD_GROUND_Y;
    static constexpr double JUMP_BUFFER = 0.15;
    static constexpr double SLIDE_BUFFER = 0.15;
    static constexpr double JUMP_SPEED = 780.0;    ///< launch speed at leap multiplier 1
    static constexpr double RELEASE_CAP = 500.0;   ///< upward speed left after an early release
    static constexpr double SLIDE_TIME = 0.55;
    static constexpr double GHOST_ALPHA = 0.35;

    /// `files` (may be null) finds the packaged sprites; without them a drawn stand-in is used.
    explicit CairnelPlayer(const plat::Files* files = nullptr, bool ghost = false);

    double feet_y = GROUND_Y;
    double vy = 0.0;
    bool grounded = true;
    bool sliding = false;
    double slide_t = 0.0;
    std::string skin_id = "default";
    double run_t = 0.0;
    bool frozen = true;
    bool ghost_mode = false;
    double jump_mult_override = 0.0;
    double jump_buffer_t = 0.0;
    double slide_buffer_t = 0.0;
    double land_impact = 0.0;
    double squash_t = 0.0, squash_amount = 0.0, squash_duration = 1.0;
    /// Scale of the drawn body about its ground point (squash and stretch).
    plat::Vec2 body_scale{1, 1};
    /// Multiplies the drawn body (hit flash, invulnerability flicker, ghost alpha).
    plat::Color tint = plat::Color::white();

    /// The profile's leap multiplier, read at each jump and release (1.0 when unset).
    std::function<double()> jump_mult_source;

    plat::Signal<> jumped;
    plat::Signal<> slid;
    plat::Signal<> landed;

    /// Back on the ground, standing, unfrozen, every timer and buffer cleared.
    void reset();
    /// Jumps from the ground (a slide ends at once); in the air arms the jump buffer. True when it launched.
    bool try_jump();
    /// Cuts a fast rise to the release cap (a held jump rises higher than a tapped one).
    void release_jump();
    /// Starts a 0.55 s slide on the ground; in the air arms the slide buffer.
    void try_slide();
    /// Hit rectangle in world coordinates for the screen scroll and the runner's screen x.
    WorldRect rect_world(double scroll, double player_x) const;
    /// The leap multiplier in force now.
    double jump_mult() const;

    /// One frame of motion (the tree calls it; tests may call it directly).
    void step(double dt);
    void draw(plat::Canvas& canvas) override;

protected:
    void process(double dt) override { step(dt); }

private:
    void launch();
    /// `dt` seconds of flight; lands (and spends the buffers) when the feet reach the ground.
    void fly(double dt);
    void start_slide();
    void squash(double amount, double duration);
    void draw_standin(plat::Canvas& canvas, bool slide_pose, int frame) const;
    void draw_skin_decor(plat::Canvas& canvas) const;

    double sprite_rot_ = 0.0;
    plat::TextureRef run_a_, run_b_, slide_, run_a_n_, run_b_n_, slide_n_;
};

}  // namespace mirk
