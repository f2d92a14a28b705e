#pragma once
// A Showcase3D laid out at a given size in a headless world, with a Gui for
// its pointer input.
#include <memory>

#include "platform/ui/gui.hpp"
#include "scripts/present_fixture.hpp"
#include "scripts/showcase_3d.hpp"

namespace mirk::test {

struct ShowcaseWorld {
    explicit ShowcaseWorld(const std::string& name = "showcase", plat::Vec2 size = {860, 250},
                           std::string skin = "default", std::string raven = "huginn")
        : w(name) {
        w.save.skin = std::move(skin);
        w.save.raven_skin = std::move(raven);
        gui = std::make_unique<plat::Gui>(w.tree, w.display, w.clipboard);
        show = w.tree.root().emplace_child<Showcase3D>(w.globals);
        show->place(plat::Preset::TopLeft, size);
        gui->layout();
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) w.tree.advance(dt);
    }
    void input(const plat::InputEvent& e) { w.tree.dispatch_input(e); }

    PresentWorld w;
    std::unique_ptr<plat::Gui> gui;
    Showcase3D* show = nullptr;
};

}  // namespace mirk::test
