#pragma once
// CodexScreen: the codex of the mound, one card per entry in table order. An
// unlocked entry shows its name, blurb and text and links to the maker's
// pages; a locked one only its blurb and how to uncover it.
#include "scripts/menu_screen.hpp"

namespace mirk {

class CodexScreen : public MenuScreen {
public:
    explicit CodexScreen(const Globals& g);
    plat::Scroll& scroll() const { return *scroll_; }

protected:
    void build_frame() override;
    void rebuild() override;

private:
    plat::Scroll* scroll_ = nullptr;
    plat::VBox* column_ = nullptr;
};

}  // namespace mirk
