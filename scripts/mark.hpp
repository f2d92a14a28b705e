#pragma once
// CairnelMark: a hidden bind-rune mark on a standing stone at a fixed depth
// of the mound. It is found by running past it.
#include <string>

#include "platform/gfx/canvas_item.hpp"

namespace mirk {

class CairnelMark : public plat::Node2D {
public:
    CairnelMark() : Node2D("Mark") {}

    double world_x = 0.0;
    std::string mark_id;
    bool claimed = false;  ///< found before this run, or passed in it
    double flash = 0.0;    ///< 1 when pinged, falling by 0.8 per second
    double t = 0.0;

    void setup(const std::string& id, double x, bool already_found);
    /// Lights the rune at full flash.
    void ping() { flash = 1.0; }
    void step(double dt);
    void draw(plat::Canvas& canvas) override;

protected:
    void process(double dt) override { step(dt); }
};

}  // namespace mirk
