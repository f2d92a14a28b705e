#include "platform/core/pad_sampler.hpp"

#include <algorithm>

namespace plat {

PadButton standard_pad_button(int i) {
    // Indices 6 and 7 are the analog triggers, which the game does not use.
    static constexpr PadButton LAYOUT[] = {
        PadButton::A,         PadButton::B,          PadButton::X,            PadButton::Y,
        PadButton::LeftShoulder, PadButton::RightShoulder, PadButton::None,   PadButton::None,
        PadButton::Back,      PadButton::Start,      PadButton::LeftStick,    PadButton::RightStick,
        PadButton::DpadUp,    PadButton::DpadDown,   PadButton::DpadLeft,     PadButton::DpadRight,
        PadButton::Guide,
    };
    return i >= 0 && i < int(std::size(LAYOUT)) ? LAYOUT[i] : PadButton::None;
}

void PadSampler::sample(const std::vector<Held>& pads, const std::function<void(InputEvent)>& sink) {
    const std::size_t slots = std::max(pads.size(), last_.size());
    last_.resize(slots, 0);
    for (std::size_t p = 0; p < slots; ++p) {
        const Held now = p < pads.size() ? pads[p] : 0;
        const Held changed = now ^ last_[p];
        last_[p] = now;
        if (!changed) continue;
        for (int i = 0; i < 32; ++i) {
            const Held bit = Held(1) << i;
            if (!(changed & bit)) continue;
            const PadButton b = standard_pad_button(i);
            if (b != PadButton::None) sink(InputEvent::pad(b, (now & bit) != 0));
        }
    }
}

}  // namespace plat
