#pragma once
// The skin showcase's palettes: how the walker and the raven are coloured for
// each skin. The showcase paints its models with them and the store reads them
// for its swatches (the walker's cloak, the raven's body).
#include <array>
#include <string_view>

#include "platform/core/math.hpp"

namespace mirk {

struct WalkerPalette {
    std::string_view id;
    plat::Color cloak;
    plat::Color paint;       ///< alpha 0: no war paint
    std::string_view trim;   ///< "none", "gold" or "blood"
    bool mark = false;       ///< a glowing mark on the chest
    bool eyes = false;       ///< glowing eyes under the hood
};

struct RavenPalette {
    std::string_view id;
    plat::Color body, tip, eye;
    bool ghost = false;
};

inline constexpr plat::Color NO_PAINT{0, 0, 0, 0};

inline constexpr std::array<WalkerPalette, 13> WALKER{{
    {"default", {0.23f, 0.19f, 0.15f}, NO_PAINT, "none"},
    {"blood_raven", {0.16f, 0.12f, 0.1f}, {0.75f, 0.08f, 0.1f}, "none"},
    {"sea_wolf", {0.32f, 0.37f, 0.43f}, NO_PAINT, "none"},
    {"einherji", {0.23f, 0.18f, 0.14f}, NO_PAINT, "gold"},
    {"storm_crow", {0.1f, 0.12f, 0.18f}, NO_PAINT, "none"},
    {"ember_paint", {0.18f, 0.12f, 0.1f}, {0.85f, 0.35f, 0.1f}, "none"},
    {"oath_mark", {0.18f, 0.14f, 0.12f}, {0.45f, 0.75f, 0.95f}, "none"},
    {"mound_king", {0.14f, 0.1f, 0.18f}, NO_PAINT, "gold"},
    {"morvaths_chosen", {0.05f, 0.04f, 0.06f}, {0.75f, 0.08f, 0.1f}, "blood", false, true},
    {"marked_by_morvath", {0.09f, 0.04f, 0.05f}, NO_PAINT, "none", true, false},
    {"hunt_moon", {0.12f, 0.11f, 0.13f}, {0.75f, 0.08f, 0.1f}, "none"},
    {"yule_tide", {0.1f, 0.22f, 0.14f}, NO_PAINT, "gold"},
    {"samhain_paint", {0.2f, 0.1f, 0.06f}, {1.0f, 0.42f, 0.08f}, "blood"},
}};

inline constexpr std::array<RavenPalette, 5> RAVENS{{
    {"huginn", {0.04f, 0.04f, 0.06f}, {0.12f, 0.12f, 0.16f}, {0.85f, 0.2f, 0.2f}},
    {"muninn", {0.16f, 0.19f, 0.26f}, {0.25f, 0.3f, 0.4f}, {0.85f, 0.2f, 0.2f}},
    {"bloodwing", {0.05f, 0.05f, 0.07f}, {0.7f, 0.1f, 0.12f}, {0.85f, 0.2f, 0.2f}},
    {"spectral", {0.55f, 0.75f, 0.9f, 0.55f}, {0.75f, 0.92f, 1.0f, 0.7f}, {0.75f, 0.92f, 1.0f}, true},
    {"oathbound", {0.04f, 0.04f, 0.06f}, {0.55f, 0.45f, 0.2f}, {0.85f, 0.2f, 0.2f}},
}};

/// The walker palette of a skin, or that of "default" for an id the table lacks.
constexpr const WalkerPalette& walker_palette(std::string_view id) {
    for (const WalkerPalette& p : WALKER)
        if (p.id == id) return p;
    return WALKER[0];
}

/// The raven palette of a skin, or that of "huginn" for an id the table lacks.
constexpr const RavenPalette& raven_palette(std::string_view id) {
    for (const RavenPalette& p : RAVENS)
        if (p.id == id) return p;
    return RAVENS[0];
}

}  // namespace mirk
