#pragma once
// PadSampler: gamepads that a host can only sample, never hear (the page's
// navigator.getGamepads), turned into the button events an SDL controller
// sends. Each sample is compared with the previous one, pad by pad; every
// change of a button is one event. A pad that goes away releases whatever it
// held, so no button stays down.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/input.hpp"

namespace plat {

/// The game's button at index `i` of the browsers' "standard" gamepad layout (A B X Y, the
/// shoulders, the triggers, back and start, the stick presses, the pad's four ways, guide);
/// None for the analog triggers and anything past the layout.
PadButton standard_pad_button(int i);

class PadSampler {
public:
    /// One bit per button index of the standard layout, bit i for index i.
    using Held = std::uint32_t;

    /// The buttons each connected pad holds now, by pad slot (0 for an empty slot). Slots
    /// past the end of `pads` are empty.
    void sample(const std::vector<Held>& pads, const std::function<void(InputEvent)>& sink);

private:
    std::vector<Held> last_;
};

}  // namespace plat
