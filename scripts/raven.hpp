#pragma once
// CairnelRaven: the runner's raven. It hovers ahead of and above the runner
// (placed by the run controller) and calls out at danger.
#include <string>

#include "platform/gfx/canvas_item.hpp"
#include "platform/gfx/texture.hpp"

namespace plat { class Files; }

namespace mirk {

class CairnelRaven : public plat::Node2D {
public:
    explicit CairnelRaven(const plat::Files* files = nullptr);

    double t = 0.0;
    std::string skin_id = "huginn";
    double caw_flash = 0.0;  ///< 0.6 after a call

    /// Lights the raven for 0.6 s (the controller plays the cue).
    void caw() { caw_flash = 0.6; }
    void step(double dt);
    void draw(plat::Canvas& canvas) override;

private:
    void process(double dt) override { step(dt); }
    plat::TextureRef up_, down_, up_n_, down_n_;
};

}  // namespace mirk
