#pragma once
// ShardPickup: one bone shard lying on the path. The run controller places it
// each frame, pulls it with the raven's magnet and takes it.
#include "platform/gfx/canvas_item.hpp"

namespace mirk {

class ShardPickup : public plat::Node2D {
public:
    /// `phase` starts the animation clock (cosmetic, never from the run generator).
    ShardPickup(double world_x, double base_y, double phase, bool blood, plat::Color blood_accent);

    double world_x = 0.0;
    double base_y = 0.0;  ///< the y the pickup test uses
    double t = 0.0;
    bool taken = false;
    bool highlighted = false;  ///< set by the lantern each frame
    bool blood = false;

    void step(double dt) { t += dt; }
    void draw(plat::Canvas& canvas) override;

protected:
    void process(double dt) override { step(dt); }

private:
    plat::Color accent_;
};

}  // namespace mirk
