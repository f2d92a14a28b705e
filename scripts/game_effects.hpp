#pragma once
// The run's drawn effects: pickup rings, speed streaks and popups (kept by the
// run controller, drawn by RunEffects in the effects layer), and particle
// bursts (short sprays in the world layer).
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/canvas_item.hpp"
#include "platform/gfx/font.hpp"

namespace mirk {

class CairnelGame;

struct EffectRing {
    plat::Vec2 centre;  ///< screen point
    double left = 0.35;
    plat::Color colour;
};

struct EffectStreak {
    double x = 0, y = 0, length = 0, left = 0.4;
};

struct EffectPopup {
    plat::Vec2 at;
    std::string text;
    double left = 0.9, life = 0.9;
    plat::Color colour;
};

/// Draws the controller's effects: rings, streaks, the runner's halo, speed lines,
/// the danger vignette and popups, in that order.
class RunEffects : public plat::Node2D {
public:
    explicit RunEffects(const CairnelGame& game);
    void draw(plat::Canvas& canvas) override;

private:
    const CairnelGame& game_;
    plat::FontRef font_;
};

/// A spray of particles thrown upward at once; removed after 1.2 s.
class Burst : public plat::Node2D {
public:
    static constexpr double LIFE = 1.2, PARTICLE_LIFE = 0.45;
    Burst(plat::Vec2 at, int count, plat::Color colour, std::mt19937& cosmetic);
    void step(double dt);
    void draw(plat::Canvas& canvas) override;
    double age() const { return age_; }

protected:
    void process(double dt) override { step(dt); }

private:
    struct Particle {
        plat::Vec2 pos, vel;
        float size;
    };
    std::vector<Particle> parts_;
    plat::Color colour_;
    double age_ = 0.0;
};

}  // namespace mirk
