#pragma once
// AdProvider: the one object that shows an opt-in rewarded ad and then pays
// the reward. Where the ad comes from depends on where the game runs:
//   - a phone's ad network, through an AdPlugin (no phone host exists yet: a
//     phone plays the web page in its browser);
//   - in a web page, the page's ad portal (window.MorvathAds) through the bridge;
//   - everywhere else, and whenever those fail, a simulated ad card the game
//     draws itself: a count of 5 s over our own promo texts, then a skip button.
// Every path ends in the same grant: `ad_finished`, then the request's
// completion, once. A request made while the card is open is ignored.
//
// The provider also owns the page bridge that tells the page the game is
// ready, once per program run, before the first portal query.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/node.hpp"
#include "scripts/build_settings.hpp"
#include "scripts/globals.hpp"
#include "scripts/web_bridge.hpp"

namespace plat { class Button; class CanvasLayer; class Control; class Label; }

namespace mirk {

/// A phone's rewarded-ad network. Each call's handlers are called later, on the frame loop.
class AdPlugin {
public:
    virtual ~AdPlugin() = default;
    /// Once, at program start.
    virtual void initialise() = 0;
    /// Loads a rewarded ad for the unit; exactly one of the two is called later.
    virtual void load(const std::string& unit_id, std::function<void()> loaded, std::function<void()> failed) = 0;
    /// Shows the loaded ad. `earned` comes when the player has earned the reward (before or
    /// at dismissal); then `dismissed`, or `failed` when it could not be shown.
    virtual void show(std::function<void()> earned, std::function<void()> dismissed, std::function<void()> failed) = 0;
    /// Releases the loaded ad.
    virtual void destroy() = 0;
};

class AdProvider : public plat::Node {
public:
    using Completion = std::function<void(const std::string& reward_id)>;

    static constexpr double AD_SECONDS = 5.0;
    static constexpr double PROMO_SECONDS = 2.0;
    /// The card's layer: above the HUD (5) and every screen of the shell.
    static constexpr int CARD_LAYER = 50;
    /// The rewarded ad unit of the phone's ad network (a build setting).
    static constexpr const char* AD_UNIT_ID = MK_AD_UNIT_ID;
    /// Our own promo texts: a heading in capitals and two lines of copy each.
    static constexpr std::array<std::string_view, 3> PROMOS = {
        "THE MORVATH TELLS TRUE HORROR\nThe Skelkin bring you the dark, one true tale a week.\n"
        "Follow " MK_TIKTOK_HANDLE " and keep the lights on.",
        "THE LOREWELL\nThe Morvath's fan hub: episodes, legends and runes.\n"
        "Link it to this game and your shards follow you.",
        "EVERY TALE WAS TRUE ONCE\nThe Morvath only tells stories that really happened.\n"
        "Listen, if you still mean to sleep tonight.",
    };

    /// `plugin` is the phone's ad network when there is one (null elsewhere).
    explicit AdProvider(const Globals& g, AdPlugin* plugin = nullptr);
    ~AdProvider() override;

    /// Starts an ad for the reward; `on_complete` receives the reward id once it is earned.
    void show_rewarded_ad(const std::string& reward_id, Completion on_complete);
    /// Raised on every grant, just before the completion runs.
    plat::Signal<const std::string&> ad_finished;

    // --- state (tests, the screenshot tour) -----------------------------------------
    bool card_open() const { return card_ != nullptr; }
    bool waiting_for_page() const { return waiting_ != nullptr; }
    const std::string& pending_reward() const { return pending_id_; }
    double seconds_left() const { return left_; }
    int promo_index() const { return promo_; }
    const std::string& count_text() const;
    const std::string& promo_text() const;
    plat::Button* skip_button() const { return skip_; }
    /// The card or the page-wait veil, whichever is up (null when neither).
    plat::CanvasLayer* layer() const { return card_ ? card_ : waiting_; }
    /// Whether the page has been told the game is ready.
    bool ready_sent() const { return ready_sent_; }
    /// Leaves a page ad that never answered: the request is dropped, nothing is paid.
    void give_up_waiting();

protected:
    void process(double dt) override;

private:
    bool portal_takes_request();
    void on_portal_reward(bool earned);
    void plugin_request();
    void open_card();
    void close_card();
    void show_waiting();
    void close_waiting();
    void press_skip();
    void grant();
    /// The card and the veil take the keys; the control that had them gets them back after.
    void remember_focus();
    void restore_focus();

    const Globals& g_;
    AdPlugin* plugin_ = nullptr;
    WebBridge bridge_;
    bool ready_sent_ = false, callback_made_ = false;
    std::string pending_id_;
    Completion pending_;
    bool plugin_earned_ = false;
    // the simulated card
    plat::CanvasLayer* card_ = nullptr;
    plat::Label *count_ = nullptr, *promo_label_ = nullptr;
    plat::Button* skip_ = nullptr;
    double left_ = 0.0, promo_t_ = 0.0;
    int promo_ = 0;
    bool skip_open_ = false;
    // waiting for the page's portal
    plat::CanvasLayer* waiting_ = nullptr;
    // the control that had the keys before the ad
    plat::Control* focus_before_ = nullptr;
    std::weak_ptr<const void> focus_life_;
};

}  // namespace mirk
