#pragma once
// ShellScreens: the one place where a screen module tells the shell how to make
// its screen. The title's buttons and the game-over screen's STORE and SHARE
// buttons are shown only when their entry is set, so a screen that has not
// landed yet never shows a button that does nothing.
//
// To plug in a screen: derive it from OverlayScreen (StreakOverlay for the
// streak screen), then set its entry in shell_screens.cpp, e.g.
//     s.store = make_overlay<StoreScreen>;
// The shell does the rest: a fresh screen for every press, the fade-in, BACK
// (its button, Escape, gamepad B) and the title's refresh afterwards.
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "scripts/globals.hpp"
#include "scripts/overlay_screen.hpp"

namespace mirk {

class Main;
class GameOverScreen;
struct RunStats;

struct ShellScreens {
    using Make = std::unique_ptr<OverlayScreen> (*)(const Globals&);
    using MakeStreak = std::unique_ptr<StreakOverlay> (*)(const Globals&);
    /// The share flow, started by the game-over screen's SHARE button: the run that ended
    /// and the screen that asked (whose share button it marks with `mark_shared`).
    using Share = void (*)(Main& shell, const RunStats& stats, GameOverScreen& screen);
    /// The leaderboard screen, given what starts a race against a ghost record.
    using MakeRanks = std::unique_ptr<OverlayScreen> (*)(const Globals&,
                                                         std::function<void(const nlohmann::json& ghost)> race);

    Make store = nullptr;     ///< STORE on the title and on the game-over screen
    MakeStreak streak = nullptr;
    Make codex = nullptr;
    Make redeem = nullptr;    ///< RUNE-CODE
    Make link = nullptr;      ///< LINK LOREWELL (the companion shard link)
    Make settings = nullptr;
    Make hird = nullptr;      ///< the warband hall
    Make gifts = nullptr;
    Make hall = nullptr;      ///< HALL OF DEEDS
    MakeRanks ranks = nullptr;  ///< LEADERBOARDS (a code that decodes races its ghost)
    Make cache = nullptr;     ///< MORVATH'S CACHE
    Share share = nullptr;    ///< SHARE DEATH CARD
};

/// A factory for a screen whose constructor takes the program-wide objects.
template <class Screen>
std::unique_ptr<OverlayScreen> make_overlay(const Globals& g) { return std::make_unique<Screen>(g); }
template <class Screen>
std::unique_ptr<StreakOverlay> make_streak_overlay(const Globals& g) { return std::make_unique<Screen>(g); }

/// The screens of this build (shell_screens.cpp).
ShellScreens shell_screens();

}  // namespace mirk
