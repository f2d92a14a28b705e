#pragma once
// RunRng: the seeded generator of a run (PCG32, XSH-RR output). Every choice
// that shapes a run is drawn from one of these in a fixed order, so a seed
// gives the same run on every machine and standard library: the mapping to
// reals and integers is our own, never std::uniform_*_distribution.
#include <cstdint>

namespace mirk {

class RunRng {
public:
    explicit RunRng(std::uint64_t seed = 0) { seed_with(seed); }

    /// Restarts the sequence for this seed.
    void seed_with(std::uint64_t seed);
    /// The next 32 random bits.
    std::uint32_t next_u32();
    /// A uniform real in [0, 1) with 32 bits of resolution.
    double randf() { return next_u32() * (1.0 / 4294967296.0); }
    /// A uniform real in [lo, hi).
    double randf_range(double lo, double hi) { return lo + (hi - lo) * randf(); }
    /// How many values have been drawn since seeding (tests and diagnostics).
    std::uint64_t draws() const { return draws_; }

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 1;
    std::uint64_t draws_ = 0;
};

/// A fixed, well-mixed 32-bit integer hash (cosmetic scatter that must not move between frames).
constexpr std::uint32_t mix_hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}  // namespace mirk
