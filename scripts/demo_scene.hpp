#pragma once
// A drawn scene that exercises the platform (lit sprite, shadow, particles,
// text); the normal start shows it until the splash and title screens exist.
#include "platform/gfx/canvas_item.hpp"

namespace plat { struct Platform; }

namespace mirk {

class DemoScene : public plat::Node2D {
public:
    explicit DemoScene(plat::Platform& platform);
    void draw(plat::Canvas& canvas) override;

private:
    plat::Platform& platform_;
};

}  // namespace mirk
