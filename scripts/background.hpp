#pragma once
// CairnelBackground: the inside of the burial mound behind every run. An
// aurora sky through a gap in the ceiling, rock strata, far mounds, carved
// pillars that cast shadows, a jagged ceiling with stalactites, the floor and
// its pits, flickering torches with real point lights, drifting particles,
// the blood moon and the seasonal dressings. Everything but the sky and the
// light image is redrawn from primitives every frame; the layer draws in the
// 960 x 540 frame and takes its parallax from `scroll`.
#include <array>
#include <vector>

#include "platform/gfx/canvas_item.hpp"
#include "platform/gfx/light.hpp"

#include "platform/gfx/particles.hpp"
#include "platform/gfx/shader.hpp"
#include "scripts/game_types.hpp"

namespace mirk {

struct Globals;

class CairnelBackground : public plat::Node2D {
public:
    static constexpr float GROUND_Y = float(FIELD_GROUND_Y);
    static constexpr float SKY_H = 200.0f;
    static constexpr int TORCH_LIGHTS = 3;
    static constexpr int PILLAR_OCCLUDERS = 6;
    /// The drifting particles, in drawing order.
    enum Emitter { DUST, EMBERS, LOW_MIST, SNOW, AUTUMN_EMBERS, AUTUMN_MIST, EMITTERS };
    static constexpr const char* SKY_SHADER_PATH = "shaders/aurora.glsl";

    /// Builds the particle emitters, the sky and the lights.
    explicit CairnelBackground(const Globals& g);
    ~CairnelBackground() override;

    // --- set from outside -----------------------------------------------------------
    double scroll = 0;                 ///< world distance scrolled, logical px
    std::vector<plat::Rect2> gap_worlds;  ///< pits near the screen, world coordinates
    bool blood_moon = false;
    bool halloween = false;

    /// Heights of the bands above and below the frame in a taller window (clamped to 0+).
    void set_portrait_fill(float above, float below);

    // --- read back (tests, the screenshot tour) -------------------------------------------
    double time() const { return t_; }
    double blood_blend() const { return blend_; }
    float fill_above() const { return above_; }
    float fill_below() const { return below_; }
    const plat::Rect2& sky_rect() const { return sky_rect_; }
    const plat::PointLight2D& light(int k) const { return *lights_[k]; }
    const plat::LightOccluder2D& occluder(int k) const { return *occluders_[k]; }
    plat::Particles2D& emitter(Emitter e) const { return *emitters_[e]; }
    plat::Particles2D& torch_embers(int k) const { return *torch_embers_[k]; }
    const plat::ShaderMaterial& sky_material() const { return sky_; }
    /// Reseeds every particle emitter (reproducible pictures).
    void seed_particles(std::uint64_t seed);
    /// Screen x of every torch in view, in copy order (the torch rule).
    std::vector<float> visible_torches() const;

    /// Torch flicker of a torch at screen x at time t.
    static double flicker(double t, double x);
    /// The parallax offset of a layer: -((scroll * k) mod period), in (-period, 0].
    static double parallax_offset(double scroll, double k, double period);
    /// The stable identity of copy i of such a layer.
    static long long copy_id(double scroll, double k, double period, int i);

    void draw(plat::Canvas& canvas) override;

protected:
    void process(double delta) override;

private:
    /// Screen x of the torches in view (at most as many as copies), without allocating.
    struct Torches {
        std::array<float, 5> x{};
        int count = 0;
        const float* begin() const { return x.data(); }
        const float* end() const { return x.data() + count; }
    };
    Torches torches() const;
    void draw_sky(plat::Canvas& c) const;
    void draw_rock(plat::Canvas& c) const;
    void draw_ceiling(plat::Canvas& c) const;
    void draw_floor(plat::Canvas& c) const;
    void draw_torches(plat::Canvas& c) const;
    void draw_moon(plat::Canvas& c) const;
    void draw_frame(plat::Canvas& c) const;

    const Globals& g_;
    double t_ = 0;
    double blend_ = 0;
    double winter_timer_ = 0;
    float above_ = 0, below_ = 0;
    float sky_intensity_ = 1.0f;
    plat::Rect2 sky_rect_{0, 0, 960, 230};
    plat::TextureRef torch_image_;
    plat::TextureRef soft_disc_;
    plat::ShaderMaterial sky_;
    std::array<plat::Particles2D*, EMITTERS> emitters_{};
    std::array<plat::Particles2D*, TORCH_LIGHTS> torch_embers_{};
    std::array<plat::PointLight2D*, TORCH_LIGHTS> lights_{};
    std::array<plat::LightOccluder2D*, PILLAR_OCCLUDERS> occluders_{};
};

}  // namespace mirk
