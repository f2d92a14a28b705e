/*
 * Simulates and draws particles kept in a pool of `amount` slots, where a slot's index fixes its
 * moment of emission within the cycle. advance() sizes the pool, adds the pre-warm once per start
 * and cuts the time into steps; step() ages, emits and reports the end, with spawn() filling one
 * slot. Positions are not integrated: draw() works them out from the stored origin, velocity and
 * age.
 */
#include "platform/gfx/particles.hpp"

#include <random>

namespace plat {

CosmeticRng::CosmeticRng() {
    std::random_device rd;
    seed((std::uint64_t(rd()) << 32) ^ rd());
}

void CosmeticRng::seed(std::uint64_t s) {
    // SplitMix64 spreads any seed (0 included) into a non-zero state.
    std::uint64_t z = s + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The final OR keeps the state off zero, a value the xorshift in next() could never leave.
    state_ = (z ^ (z >> 31)) | 1;
}

std::uint64_t CosmeticRng::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

void Particles2D::set_emitting(bool on) {
    if (on && !emitting_ && one_shot) {
        // A one-shot switched back on replays from the beginning, pre-warm included, instead of
        // resuming.
        restart();
        return;
    }
    if (on && !emitting_) cycle_t_ = 0;
    emitting_ = on;
    if (on) finished_sent_ = false;
}

void Particles2D::restart() {
    for (auto& p : particles_) p.alive = false;
    cycle_t_ = 0;
    emitting_ = true;
    started_ = false;
    finished_sent_ = false;
}

std::size_t Particles2D::alive_count() const {
    std::size_t n = 0;
    for (auto& p : particles_) n += p.alive;
    return n;
}

Color Particles2D::color_of(const Particle& p) const {
    if (!use_color_ramp) return color;
    float t = lifetime > 0 ? clamp(p.age / lifetime, 0.f, 1.f) : 1.f;
    return color * ramp_from.lerp(ramp_to, t);
}

void Particles2D::spawn(Particle& p, float age, const Transform2D& xf) {
    Vec2 at;
    switch (emission_shape) {
        case EmissionShape::Point: break;
        case EmissionShape::Rect:
            at = {rng_.range(-emission_extents.x, emission_extents.x), rng_.range(-emission_extents.y, emission_extents.y)};
            break;
        case EmissionShape::Disc: {
            // The square root spreads points evenly by area: a draw of 0.25 gives half the radius,
            // and that inner disc holds a quarter of the area.
            float a = rng_.range(0, float(TAU)), r = emission_radius * std::sqrt(rng_.unit());
            at = {r * std::cos(a), r * std::sin(a)};
            break;
        }
    }
    Vec2 dir = direction.normalized();
    if (dir == Vec2{}) dir = {1, 0};
    float a = std::atan2(dir.y, dir.x) + rng_.range(-spread, spread) * float(PI / 180.0);
    Vec2 v = Vec2{std::cos(a), std::sin(a)} * rng_.range(speed_min, speed_max);
    p.scale = rng_.range(scale_min, scale_max);
    if (local_coords) {
        p.origin = at;
        p.velocity = v;
    } else {
        p.origin = xf.apply(at);
        Vec2 vw = xf.apply_vector(v);
        float len = vw.length();
        // Under a node scale of 2, (3, 4) becomes (6, 8), and the factor 5 / 10 brings the speed
        // back to 5.
        p.velocity = len > 0 ? vw * (v.length() / len) : v;  // turn with the node, keep the speed
    }
    p.age = age;
    // A spawn back-dated by a full lifetime is stored dead.
    p.alive = age < lifetime;
}

void Particles2D::step(float dt) {
    for (auto& p : particles_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= lifetime) p.alive = false;
    }
    if (emitting_) {
        const std::size_t n = particles_.size();
        const float t0 = cycle_t_, t1 = cycle_t_ + dt;
        // With lifetime 2, explosiveness 0.5 and 4 slots, span is 1 and the offsets are 0, 0.25,
        // 0.5 and 0.75.
        const float span = lifetime * (1 - clamp(explosiveness, 0.f, 1.f));
        Transform2D xf;
        bool have_xf = false;
        for (std::size_t i = 0; i < n; ++i) {
            const float off = span * float(i) / float(n);
            float age = -1;
            // The age counts from the exact emission moment, not from the frame. With lifetime 1
            // and 8 slots, a step from 0.9 to 1.1 wraps round and gives slot 0 an age of 0.1.
            if (off >= t0 && off < t1) age = t1 - off;
            else if (t1 >= lifetime && !one_shot && off < t1 - lifetime) age = t1 - lifetime - off;
            if (age < 0) continue;
            if (!have_xf && !local_coords) { xf = global_transform(); have_xf = true; }
            spawn(particles_[i], age, xf);
        }
        cycle_t_ = t1;
        if (cycle_t_ >= lifetime) {
            // Subtracting keeps the overshoot, so the next cycle does not start late.
            cycle_t_ -= lifetime;
            if (one_shot) emitting_ = false;
        }
    }
    if (one_shot && !emitting_ && !finished_sent_ && alive_count() == 0) {
        // Set before emitting, so a handler that calls restart() leaves the flag cleared for the
        // new run.
        finished_sent_ = true;
        finished.emit();
    }
}

void Particles2D::advance(double dt) {
    if (amount < 0) amount = 0;
    if (particles_.size() != std::size_t(amount)) particles_.assign(std::size_t(amount), Particle{});
    // Returning before started_ is set keeps the pre-warm pending until there is something to
    // simulate.
    if (!(lifetime > 0) || particles_.empty()) return;
    double remaining = dt;
    if (!started_) {
        started_ = true;
        remaining += std::max(0.f, preprocess);
    }
    // Steps no longer than a lifetime, so each particle is emitted at most once per step.
    while (remaining > 0) {
        float s = float(std::min<double>(remaining, lifetime));
        step(s);
        remaining -= s;
    }
}

void Particles2D::draw(Canvas& canvas) {
    if (!started_) advance(0);  // drawn before its first frame: pre-warm now
    // These origins are already in layer space, so the node's own transform is cancelled.
    if (!local_coords) canvas.push_transform(canvas.transform().inverse());
    for (const auto& p : particles_) {
        if (!p.alive) continue;
        Color c = color_of(p);
        if (c.a <= 0) continue;
        Vec2 at = position_of(p);
        float h = p.scale * 0.5f;
        canvas.draw_rect({at.x - h, at.y - h, p.scale, p.scale}, c);
    }
    if (!local_coords) canvas.pop_transform();
}

}  // namespace plat
