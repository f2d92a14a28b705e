#pragma once
// RunBackdrop: the slot of the run's background. Until the lit background
// renderer takes this place it draws the mound's wall, the floor and the pits
// cut through it, from the same fields the renderer reads.
#include <vector>

#include "platform/gfx/canvas_item.hpp"

namespace mirk {

class RunBackdrop : public plat::Node2D {
public:
    static constexpr double GROUND_Y = 462.0;

    RunBackdrop() : Node2D("Background") {}

    double scroll = 0.0;                ///< world distance scrolled so far
    std::vector<plat::Rect2> gap_worlds;///< pits near the screen, world coordinates
    bool blood_moon = false;
    bool halloween = false;

    /// Bands filled above and below the play field in a taller window.
    void set_portrait_fill(double above, double below);
    double fill_above() const { return above_; }
    double fill_below() const { return below_; }
    void draw(plat::Canvas& canvas) override;

private:
    double above_ = 0.0, below_ = 0.0;
};

}  // namespace mirk
