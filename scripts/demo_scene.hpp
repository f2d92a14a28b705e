#pragma once
// DemoScene: a small lit scene that exercises the platform: a dark wall and a
// carved pillar, the runner's normal-mapped sprite, a flickering torch whose
// light casts the pillar's shadow, rising embers, and text in both fonts. The
// normal start shows it until the splash and title screens exist. Without the
// packaged sprites it draws a generated stand-in (a rounded block with a
// normal map) and a generated light image.
#include "platform/gfx/canvas_item.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/texture.hpp"

namespace plat {
struct Platform;
class PointLight2D;
class LightOccluder2D;
class Sprite2D;
class Particles2D;
}  // namespace plat

namespace mirk {

class DemoScene : public plat::Node2D {
public:
    explicit DemoScene(plat::Platform& platform);
    void process(double dt) override;

    static constexpr float GROUND_Y = 462;
    static constexpr plat::Vec2 TORCH{300, 294};
    static constexpr float PILLAR_X = 560;

    /// A stand-in sprite (colour and normal map) for when the packaged art is missing.
    static std::pair<plat::TextureRef, plat::TextureRef> make_test_sprite(int w, int h);
    /// A soft radial light image (grey falloff, 1 at the centre, 0 from the inscribed circle out).
    static plat::TextureRef make_light_image(int size);

private:
    class Backdrop;
    class Torch;
    class Captions;

    plat::TextureRef load(const char* rel) const;
    float flicker() const;

    plat::Platform& platform_;
    double t_ = 0;
    plat::TextureRef frames_[2], normals_[2];
    plat::Sprite2D* runner_ = nullptr;
    plat::PointLight2D* light_ = nullptr;
    Torch* torch_ = nullptr;
};

}  // namespace mirk
