/*
 * Turns sampled pad state into press and release events by comparing it with what was held at the
 * previous sample. For each slot the button bits are compared first, then the left stick goes
 * through that slot's StickWays, which sends d-pad events of its own. The remembered state grows
 * to the most slots seen and does not shrink.
 */
#include "platform/core/pad_sampler.hpp"

#include <algorithm>
#include <cmath>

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
    // The table position is the index, so the two trigger entries keep Back at 8.
    return i >= 0 && i < int(std::size(LAYOUT)) ? LAYOUT[i] : PadButton::None;
}

void StickWays::move(float x, float y, const std::function<void(InputEvent)>& sink) {
    static constexpr PadButton WAYS[] = {PadButton::DpadUp, PadButton::DpadDown, PadButton::DpadLeft,
                                         PadButton::DpadRight};
    auto toward = [&](int way) { return way == 0 ? -y : way == 1 ? y : way == 2 ? -x : x; };
    // A held way stays down to RELEASE even if the other axis now leans further. After a press at
    // y = 0.6, y = 0.4 keeps down held and y = 0.3 lets it go.
    int want = held_ >= 0 && toward(held_) >= RELEASE ? held_ : -1;
    if (want < 0) {
        const bool vertical = std::fabs(y) >= std::fabs(x);
        const float lean = vertical ? y : x;
        // For x = -0.7, y = 0.2 this gives 2 + 0, left. Equal leans count as vertical.
        if (std::fabs(lean) >= PRESS) want = (vertical ? 0 : 2) + (lean > 0 ? 1 : 0);
    }
    if (want == held_) return;
    // The release goes out before the new press, so this stick never has two ways down.
    if (held_ >= 0) sink(InputEvent::pad(WAYS[held_], false));
    if (want >= 0) sink(InputEvent::pad(WAYS[want], true));
    held_ = want;
}

void PadSampler::sample(const std::vector<Pad>& pads, const std::function<void(InputEvent)>& sink) {
    const std::size_t slots = std::max(pads.size(), last_.size());
    last_.resize(slots, 0);
    sticks_.resize(slots);
    for (std::size_t p = 0; p < slots; ++p) {
        const Pad now = p < pads.size() ? pads[p] : Pad{};
        // XOR leaves the bits that differ: 0101 followed by 0110 gives 0011, so A is released and
        // B pressed.
        const Held changed = now.buttons ^ last_[p];
        last_[p] = now.buttons;
        for (int i = 0; changed && i < 32; ++i) {
            const Held bit = Held(1) << i;
            if (!(changed & bit)) continue;
            const PadButton b = standard_pad_button(i);
            if (b != PadButton::None) sink(InputEvent::pad(b, (now.buttons & bit) != 0));
        }
        sticks_[p].move(now.stick_x, now.stick_y, sink);
    }
}

}  // namespace plat
