#pragma once
// Viking: the visual kit — palette, fonts, widget factories, generated
// textures and vibration. One object, owned by Main and reached through
// Globals, because the accent colours and vibration read the profile.
// (Palette and vibration are fixed here; the factories join later.)
#include <initializer_list>

#include "platform/core/math.hpp"

namespace plat { struct Platform; }

namespace mirk {

class SaveData;

class Viking {
public:
    static constexpr plat::Color BLACK{0.039f, 0.035f, 0.031f};
    static constexpr plat::Color BONE{0.91f, 0.886f, 0.839f};
    static constexpr plat::Color BONE_DIM{0.722f, 0.69f, 0.627f};
    static constexpr plat::Color BLOOD{0.757f, 0.07f, 0.122f};
    static constexpr plat::Color BLOOD_BRIGHT{0.831f, 0.122f, 0.173f};
    static constexpr plat::Color BLOOD_DEEP{0.478f, 0.047f, 0.078f};
    static constexpr plat::Color GOLD{0.85f, 0.7f, 0.2f};
    static constexpr plat::Color GOLD_DIM{0.541f, 0.427f, 0.231f};
    static constexpr plat::Color EDGE_FAINT{0.141f, 0.114f, 0.102f};
    static constexpr plat::Color ICE{0.62f, 0.85f, 1.0f};
    static constexpr plat::Color TORCH{1.0f, 0.55f, 0.18f};
    static constexpr plat::Color INK = BONE;
    static constexpr plat::Color DIM = BONE_DIM;
    static constexpr plat::Color IRON_LT{0.29f, 0.247f, 0.22f};
    static constexpr plat::Color CB_ACCENT{0.91f, 0.62f, 0.05f};
    static constexpr plat::Color CB_ACCENT_BRIGHT{1.0f, 0.78f, 0.25f};

    Viking(plat::Platform& platform, SaveData& save) : platform_(platform), save_(save) {}

    /// CB_ACCENT with the colour-blind setting on, else BLOOD (read at the moment of drawing).
    plat::Color acc() const;
    /// CB_ACCENT_BRIGHT with the colour-blind setting on, else BLOOD_BRIGHT.
    plat::Color acc_bright() const;

    /// One vibration of `ms` milliseconds (nothing with haptics off or ms <= 0).
    void vibrate(int ms);
    /// Alternating vibration and pause lengths, starting with a vibration; never blocks.
    void vibrate_pattern(std::initializer_list<int> pattern_ms);

private:
    plat::Platform& platform_;
    SaveData& save_;
};

}  // namespace mirk
