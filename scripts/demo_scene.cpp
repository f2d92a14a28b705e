#include "scripts/demo_scene.hpp"

namespace mirk {

DemoScene::DemoScene(plat::Platform& platform) : Node2D("DemoScene"), platform_(platform) {}

void DemoScene::draw(plat::Canvas& canvas) {
    canvas.draw_rect({0, 0, 960, 540}, {0.06f, 0.055f, 0.08f});
    (void)platform_;
}

}  // namespace mirk
