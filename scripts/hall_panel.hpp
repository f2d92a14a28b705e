#pragma once
// HallPanel: the online hall inside the leaderboard screen: the global
// distance board with the player's own rank, and the best ghost of today's
// daily challenge with a button to race it. It asks the hall when it is made
// (refresh) and draws what it has meanwhile; when the hall cannot be reached
// or answers what it should not, it says so in one short line, under which the
// screen shows the player's own board as ever.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/signal.hpp"
#include "platform/ui/containers.hpp"
#include "scripts/globals.hpp"
#include "scripts/hall_client.hpp"

namespace plat { class Label; class Button; }

namespace mirk {

class HallPanel : public plat::VBox {
public:
    static constexpr std::string_view TITLE = "THE HALL OF THE DEAD";
    static constexpr std::string_view TEXT_ASKING = "The raven flies to the hall...";
    static constexpr std::string_view RACE_TEXT = "RACE TODAY'S BEST GHOST";

    HallPanel(const Globals& g, HallClient& hall);
    /// Asks the hall for the board and today's best ghost; the panel is rebuilt as each answers.
    void refresh();

    /// The ghost's run code, when the player chose to race it.
    plat::Signal<const std::string&> race_requested;

    // What the panel shows (tests).
    const std::vector<std::string>& lines() const { return lines_; }
    const std::string& notice() const { return notice_; }
    plat::Button* race_button() const { return race_; }

private:
    void rebuild();
    void add_line(const std::string& text, float size, plat::Color colour);

    const Globals& g_;
    HallClient& hall_;
    std::optional<HallBoard> board_;
    std::optional<HallGhost> ghost_;
    bool asking_board_ = false, asking_ghost_ = false;
    std::string notice_;
    std::vector<std::string> lines_;
    plat::Button* race_ = nullptr;
};

}  // namespace mirk
