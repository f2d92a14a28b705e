#pragma once
// LeaderboardScreen: an overlay opened from the title: the player's best and
// local boards, the player's own ghost code to share, an entry for a friend's
// run code, and the warband ladder. A code that decodes to a ghost record
// asks the shell for a race against it (`race_pressed`); any other text gets
// the thud and a refusal on screen, and the entry keeps what was typed.
#include <string>

#include <nlohmann/json.hpp>

#include "scripts/panel_screen.hpp"

namespace mirk {

class HallPanel;

class LeaderboardScreen : public PanelScreen {
public:
    static constexpr const char* REFUSE_EMPTY = "Paste a friend's run code first.";
    static constexpr const char* REFUSE_NOT_A_CODE = "That is not a run code: a code begins MKH1-.";
    static constexpr const char* REFUSE_DAMAGED = "That run code is damaged or cut short: copy it whole.";
    static constexpr const char* COPIED = "CODE COPIED";

    explicit LeaderboardScreen(const Globals& g);

    /// Raised with the ghost record of a code that decodes; the shell starts the race.
    plat::Signal<const nlohmann::json&> race_pressed;
    /// What the last refused attempt said on screen (empty when none).
    const std::string& refusal() const { return refusal_; }
    /// Tries the code entry as RACE THIS GHOST does.
    void race_attempt();
    /// The online hall's part of the screen (null while the hall is not set).
    HallPanel* hall_panel() const { return hall_; }

protected:
    void fill() override;

private:
    std::string code_text_;
    std::string refusal_;
    bool copied_ = false;
    HallPanel* hall_ = nullptr;
};

}  // namespace mirk
