#pragma once
// RedeemScreen: rune codes from the Morvath's episodes, typed in and paid in
// shards. The profile trims and upper-cases what was typed; any other text is
// refused with its reason, and the entry keeps it for mending.
#include "platform/ui/line_edit.hpp"
#include "scripts/menu_screen.hpp"

namespace mirk {

class RedeemScreen : public MenuScreen {
public:
    /// The example in the entry's placeholder: the form of the codes, not a code.
    static constexpr const char* EXAMPLE_CODE = "RAVENSONG";
    /// The most code points the entry takes.
    static constexpr int MAX_CODE_LENGTH = 40;

    explicit RedeemScreen(const Globals& g);

    plat::LineEdit& entry() const { return *entry_; }
    const plat::Label& result_label() const { return *result_; }

protected:
    void build_frame() override;
    void rebuild() override {}

private:
    void redeem();

    plat::LineEdit* entry_ = nullptr;
    plat::Label* result_ = nullptr;
};

}  // namespace mirk
