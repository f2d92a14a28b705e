/*
 * Advances a 64-bit state by a multiply and an add, and scrambles the value it held before into 32
 * bits.
 */
#include "scripts/run_rng.hpp"

namespace mirk {

namespace {
constexpr std::uint64_t PCG_MULT = 6364136223846793005ULL;
constexpr std::uint64_t PCG_STREAM = 1442695040888963407ULL;
}  // namespace

void RunRng::seed_with(std::uint64_t seed) {
    // The reference PCG32 initialisation: fixed stream, the seed mixed in once.
    state_ = 0;
    inc_ = PCG_STREAM | 1ULL;
    next_u32();
    state_ += seed;
    next_u32();
    // The two mixing steps above counted as draws.
    draws_ = 0;
}

std::uint32_t RunRng::next_u32() {
    const std::uint64_t old = state_;
    state_ = old * PCG_MULT + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<std::uint32_t>(old >> 59U);
    ++draws_;
    // With rot 0 the mask gives a left shift of 0, since shifting by 32 is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

}  // namespace mirk
