#pragma once
// LinksScreen: a full-screen list of the brand's outside links, a line of
// explanation under each. An overlay screen of its own with BACK; the title's
// links button opens the shell's smaller links dialog instead, and nothing
// opens this screen at present.
#include "scripts/globals.hpp"
#include "scripts/overlay_screen.hpp"

namespace mirk {

class LinksScreen : public OverlayScreen {
public:
    explicit LinksScreen(const Globals& g) : OverlayScreen("LinksScreen"), g_(g) {}

protected:
    void build() override;

private:
    const Globals& g_;
};

}  // namespace mirk
