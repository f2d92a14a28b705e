#pragma once
// RuneDivider: the drawn divider between sections of a screen: two chiselled
// rules with a glowing hourglass rune in the gap. It asks for 36 px of height
// (its width comes from its layout) and lets every input through.
#include "platform/ui/control.hpp"

namespace mirk {

class RuneDivider : public plat::Control {
public:
    static constexpr float MIN_HEIGHT = 36;

    /// A divider in a short window's compact column (the rune still fits).
    static constexpr float COMPACT_HEIGHT = 20;

    RuneDivider();
    /// The height it asks for: MIN_HEIGHT, or COMPACT_HEIGHT in a compact column.
    void set_compact(bool on);

protected:
    plat::Vec2 compute_minimum_size() const override { return {0, compact_ ? COMPACT_HEIGHT : MIN_HEIGHT}; }

private:
    bool compact_ = false;
    void paint(plat::Canvas& canvas) override;
};

}  // namespace mirk
