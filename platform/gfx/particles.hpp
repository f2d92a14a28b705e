#pragma once
// Particles2D: CPU particles drawn as small squares. `amount` particles are
// emitted per `lifetime`, spread evenly over it (explosiveness 0) or all at
// the start of it (explosiveness 1); a one-shot emitter runs one such cycle and
// then reports `finished` when its last particle dies. Motion is ballistic
// (spawn point + velocity·age + ½·gravity·age²), so a pre-warm of many seconds
// costs no more than a frame. Steady state allocates nothing.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/signal.hpp"
#include "platform/gfx/canvas_item.hpp"

namespace plat {

/// The cosmetic random source of effects: xorshift64*, seeded from the system unless told.
class CosmeticRng {
public:
    CosmeticRng();
    explicit CosmeticRng(std::uint64_t seed) { this->seed(seed); }
    void seed(std::uint64_t s);
    std::uint64_t next();
    /// Uniform in [0, 1).
    float unit() { return float(next() >> 40) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t state_ = 1;
};

class Particles2D : public Node2D {
public:
    enum class EmissionShape : std::uint8_t { Point, Rect, Disc };

    struct Particle {
        Vec2 origin, velocity;  ///< at emission, in layer space (or local with local_coords)
        float age = 0, scale = 1;
        bool alive = false;
    };

    explicit Particles2D(std::string name = "Particles2D") : Node2D(std::move(name)) {}

    int amount = 8;                ///< particles per lifetime
    float lifetime = 1;            ///< seconds each particle lives
    float preprocess = 0;          ///< seconds simulated before the first frame (pre-warm)
    bool one_shot = false;         ///< emit one cycle, then stop
    float explosiveness = 0;       ///< 0: spread over the cycle; 1: all at its start
    bool local_coords = false;     ///< particles move with the node (else they stay where emitted)
    EmissionShape emission_shape = EmissionShape::Point;
    Vec2 emission_extents;         ///< half-extents of the Rect shape
    float emission_radius = 0;     ///< radius of the Disc shape
    Vec2 direction{1, 0};
    float spread = 45;             ///< degrees either side of the direction
    float speed_min = 0, speed_max = 0;  ///< px per second
    Vec2 gravity{0, 98};           ///< px per second squared
    float scale_min = 1, scale_max = 1;  ///< side of the square, px
    Color color = Color::white();
    bool use_color_ramp = false;   ///< multiply the colour by ramp_from → ramp_to over each life
    Color ramp_from = Color::white(), ramp_to = Color::white();

    /// Starts or stops emitting; live particles finish their lives either way.
    void set_emitting(bool on);
    bool is_emitting() const { return emitting_; }
    /// Kills every particle and starts over (with the pre-warm, if any).
    void restart();
    /// Reseeds the cosmetic random source (tests).
    void seed(std::uint64_t s) { rng_.seed(s); }

    /// Advances the simulation (process() calls this with the frame's delta).
    void advance(double dt);
    std::size_t alive_count() const;
    std::span<const Particle> particles() const { return particles_; }
    Vec2 position_of(const Particle& p) const { return p.origin + p.velocity * p.age + gravity * (0.5f * p.age * p.age); }
    /// The colour a particle is drawn in (with the ramp at its age).
    Color color_of(const Particle& p) const;

    /// A one-shot emitter's last particle died.
    Signal<> finished;

    void process(double dt) override { advance(dt); }
    void draw(Canvas& canvas) override;

private:
    void step(float dt);
    void spawn(Particle& p, float age, const Transform2D& xf);

    std::vector<Particle> particles_;
    CosmeticRng rng_;
    float cycle_t_ = 0;
    bool emitting_ = true;
    bool started_ = false;
    bool finished_sent_ = false;
};

}  // namespace plat
