#pragma once
// Polar shadow maps of 2D point lights, built on the CPU by rasterising the
// occluders' edges over angle. Bin i covers the directions around
// angle = ((i + 0.5) / bins − 0.5) · 2π (atan2 in layer space, y down), the
// same mapping the light shader samples with. A bin holds the distance to the
// nearest occluder edge in that direction divided by the light's radius; 1 (or
// more) means nothing stands within reach.
#include <span>

#include "platform/gfx/frame_recording.hpp"

namespace plat {

constexpr int SHADOW_BINS = 720;

/// Fills `bins` (any size) for a light at `light` with reach `radius`.
void build_shadow_map(Vec2 light, float radius, std::span<const Vec2> points,
                      std::span<const OccluderRecord> occluders, std::span<float> bins);
/// The bin a direction falls in.
int shadow_bin(Vec2 dir, int bins);

}  // namespace plat
