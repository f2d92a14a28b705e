#pragma once
// OverlayScreen: the base of every screen the shell shows in its overlay slot
// (store, streak, codex, settings, ...). The shell places it full-window above
// the title (or above a stopped run), fades it in, and frees it when its
// `back_pressed` arrives, when another overlay replaces it, or when the screen
// flow moves on. An overlay never frees itself and never opens another screen:
// it raises notifications and the shell answers them.
//
// A screen builds its content once, in build(), when it is first placed (its
// size is the visible window by then); refresh() brings it up to date with the
// profile whenever the shell asks. Escape and gamepad B reach back() through
// the shell; the default raises `back_pressed`.
#include "platform/core/signal.hpp"
#include "platform/ui/control.hpp"

namespace mirk {

class OverlayScreen : public plat::Control {
public:
    explicit OverlayScreen(std::string name) : Control(std::move(name)) { mouse_filter = plat::MouseFilter::Stop; }

    /// Raised by the screen's BACK button (and by back() for Escape and gamepad B).
    plat::Signal<> back_pressed;
    /// Brings every profile-dependent text up to date (nothing by default).
    virtual void refresh() {}
    /// Escape or gamepad B while the screen is on top. The default is the BACK button; a
    /// screen with an inner state to close first (a confirmation) may take it for that.
    virtual void back() { back_pressed.emit(); }

protected:
    /// Builds the content; called once, when the screen first enters the tree.
    virtual void build() = 0;
    void on_ready() override { build(); }
};

/// The streak screen's extra notifications, which the shell answers: claim the day's
/// reward, mend a missed day by a rewarded ad or by a spirit stone. After each the shell
/// calls refresh().
class StreakOverlay : public OverlayScreen {
public:
    using OverlayScreen::OverlayScreen;
    plat::Signal<> claim_pressed, mercy_ad_pressed, mercy_stone_pressed;
};

}  // namespace mirk
