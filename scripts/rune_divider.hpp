#pragma once
// RuneDivider: the drawn divider between sections of a screen: two chiselled
// rules with a glowing hourglass rune in the gap. It asks for 36 px of height
// (its width comes from its layout) and lets every input through.
#include "platform/ui/control.hpp"

namespace mirk {

class RuneDivider : public plat::Control {
public:
    static constexpr float MIN_HEIGHT = 36;

    RuneDivider();

protected:
    plat::Vec2 compute_minimum_size() const override { return {0, MIN_HEIGHT}; }
    void paint(plat::Canvas& canvas) override;
};

}  // namespace mirk
