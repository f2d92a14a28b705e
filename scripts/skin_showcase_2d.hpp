#pragma once
// SkinShowcase2D: the store's skin preview until the 3D showcase takes its
// place. The runner and the raven (their run sprites, shared through the visual
// kit) stand on a plinth lit in the walker palette's cloak colour; the runner
// jogs on the spot and the raven flaps. It has the showcase's interface
// (set_walker_skin, set_raven_skin and the ids shown), asks for 250 px of
// height and takes the full width.
#include <string>
#include <string_view>

#include "platform/gfx/texture.hpp"
#include "platform/ui/control.hpp"
#include "scripts/globals.hpp"

namespace mirk {

class SkinShowcase2D : public plat::Control {
public:
    static constexpr float MIN_HEIGHT = 250;

    explicit SkinShowcase2D(const Globals& g);

    /// Shows a runner skin ("default" for an id the walker palettes lack, as the showcase does).
    void set_walker_skin(std::string_view id);
    /// Shows a raven skin ("huginn" for an id the raven palettes lack).
    void set_raven_skin(std::string_view id);
    const std::string& walker_skin() const { return walker_skin_; }
    const std::string& raven_skin() const { return raven_skin_; }

protected:
    plat::Vec2 compute_minimum_size() const override { return {0, MIN_HEIGHT}; }
    void process(double dt) override { t_ += dt; }
    void paint(plat::Canvas& canvas) override;

private:
    std::string walker_skin_ = "default", raven_skin_ = "huginn";
    plat::TextureRef run_[2], wings_[2];
    double t_ = 0.0;
};

}  // namespace mirk
