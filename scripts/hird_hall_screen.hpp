#pragma once
// HirdHallScreen: the warband hall, an overlay opened from the title. Without
// a warband it offers founding (a name and one of four emblems) and joining
// by code; in a warband it shows the weekly goal, the rivalry, the ladder,
// the members, the unlocks, the war cries and the feed, and lets the player
// leave. Everything comes from the warband service; the screen keeps only the
// chosen emblem (and the entries' text across its own rebuilds).
#include <string>

#include "scripts/panel_screen.hpp"

namespace mirk {

class HirdHallScreen : public PanelScreen {
public:
    explicit HirdHallScreen(const Globals& g);
    const std::string& chosen_emblem() const { return emblem_; }

protected:
    void fill() override;

private:
    void build_founding();
    void build_hall();
    std::string emblem_ = "raven";
    std::string name_text_, code_text_;
};

}  // namespace mirk
