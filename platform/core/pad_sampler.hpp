#pragma once
// PadSampler: gamepads that a host can only sample, never hear (the page's
// navigator.getGamepads), turned into the button events an SDL controller
// sends. Each sample is compared with the previous one, pad by pad; every
// change of a button is one event. A pad that goes away releases whatever it
// held, so no button stays down. StickWays reads a stick as the pad's four
// ways, on both hosts, so the left stick moves the focus as the d-pad does.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/input.hpp"

namespace plat {

/// The game's button at index `i` of the browsers' "standard" gamepad layout (A B X Y, the
/// shoulders, the triggers, back and start, the stick presses, the pad's four ways, guide);
/// None for the analog triggers and anything past the layout.
PadButton standard_pad_button(int i);

/// A stick as the d-pad's four ways, one at a time: the way the stick leans furthest toward
/// is pressed once it leans past PRESS, and released when the stick comes back inside
/// RELEASE toward it (a stick resting near the line does not chatter) or is let go.
class StickWays {
public:
    static constexpr float PRESS = 0.5f, RELEASE = 0.35f;
    /// The stick's position: x to the right, y downward, each -1..1.
    void move(float x, float y, const std::function<void(InputEvent)>& sink);

private:
    int held_ = -1;  ///< the way held: 0 up, 1 down, 2 left, 3 right; -1 none
};

class PadSampler {
public:
    /// One bit per button index of the standard layout, bit i for index i.
    using Held = std::uint32_t;
    struct Pad {
        Held buttons = 0;
        float stick_x = 0, stick_y = 0;  ///< the left stick (the standard layout's axes 0 and 1)
    };

    /// Each connected pad as it is now, by pad slot (a default Pad for an empty slot). Slots
    /// past the end of `pads` are empty.
    void sample(const std::vector<Pad>& pads, const std::function<void(InputEvent)>& sink);

private:
    std::vector<Held> last_;
    std::vector<StickWays> sticks_;
};

}  // namespace plat
