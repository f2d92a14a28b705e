#pragma once
// CairnelMorvath: the chaser's body. It follows the chase meter — from far
// behind at an empty meter to just behind the runner at a full one — and is
// driven by the run controller while it lunges at the catch.
#include "platform/gfx/canvas_item.hpp"
#include "platform/gfx/texture.hpp"
#include "scripts/game_types.hpp"

namespace plat { class Files; }

namespace mirk {

class CairnelMorvath : public plat::Node2D {
public:
    static constexpr double GROUND_Y = FIELD_GROUND_Y;
    static constexpr double PLAYER_X = FIELD_PLAYER_X;

    explicit CairnelMorvath(const plat::Files* files = nullptr);

    double gain = 0.0;   ///< the meter as shown, 0..100
    double t = 0.0;      ///< animation clock
    bool frozen = true;  ///< set by the controller; the motion does not depend on it
    bool lunging = false;///< while true the controller places and scales the body
    /// The kit's accent for the right rim arc (amber with the colour-blind palette); the
    /// controller sets it every frame so a change of the setting shows at once.
    plat::Color accent{0.757f, 0.07f, 0.122f};

    /// Gain 0, clock 0, not frozen, not lunging, visible, scale 1.
    void reset();
    /// The meter as a 0..1 closeness.
    double closeness() const;
    void step(double dt);
    void draw(plat::Canvas& canvas) override;

protected:
    void process(double dt) override { step(dt); }

private:
    plat::TextureRef sprite_, normal_;
};

}  // namespace mirk
