#pragma once
// WebBridge: the game's hooks into the web page it runs in (ad portal, page
// storage, share sheet, touch and hidden-document queries, vibration), built
// on plat::WebHost. Outside a page the host is null and every hook does
// nothing and answers "no" (empty text, false). Every text placed into page
// script goes in as a JSON string literal, never pasted as script.
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace plat { class WebHost; }

namespace mirk {

class WebBridge {
public:
    /// Page storage keys of the progress record and of the warband mirror.
    static constexpr std::string_view PROGRESS_KEY = "skelkin";
    static constexpr std::string_view WARBAND_KEY = "skelkin_hird";
    /// The page global that holds the reward callback.
    static constexpr std::string_view REWARD_CB = "morvathRewardCb";

    explicit WebBridge(plat::WebHost* host) : host_(host) {}

    /// Whether the game runs in a page at all.
    bool in_page() const { return host_ != nullptr; }

    /// Calls window.MorvathAds.gameReady() if both exist. The page is told once per program
    /// run: the ad provider is the only caller.
    void game_ready();
    /// window.MorvathAds.portal() as text; "" when the object is absent, the answer null or empty.
    std::string portal_name();
    /// Sets window.morvathRewardCb to `on_reward` (called with true when the reward was earned)
    /// and answers whether the page now holds it as a function; false means no portal.
    bool set_reward_callback(std::function<void(bool earned)> on_reward);
    /// Whether the page still holds the reward callback as a function.
    bool reward_callback_ready();
    /// Asks the portal for a rewarded ad; the page later calls the reward callback once.
    /// False when nothing reached the page (no page, no portal, a page error).
    bool show_rewarded();
    /// Writes the exported progress record (JSON text) into page storage under "skelkin".
    void store_progress(std::string_view json_text);
    /// Writes the warband mirror (JSON text) into page storage under "skelkin_hird".
    void store_warband(std::string_view json_text);
    /// Opens the page's share sheet with the text, or copies it to the page clipboard
    /// when the sheet is missing or fails. The result is not awaited.
    void share(std::string_view text);
    /// Whether the page reports touch events or a touch point count above 0.
    bool touch();
    /// Whether the page's document is hidden.
    bool hidden();
    /// The page's vibration operation with one length, if the page has one.
    void vibrate(int ms);
    /// The page's vibration operation with a whole pattern (vibration, pause, ...), in one call.
    void vibrate_pattern(std::span<const int> pattern_ms);

    /// Decodes the first argument of a callback's JSON argument array as a truth value
    /// (true only for a literal true; anything else, malformed text included, is false).
    static bool first_arg_true(std::string_view args_json);

private:
    /// Runs a page script guarded by try/catch; the page's answer, or "" on any error.
    std::string run(const std::string& body);
    void store(std::string_view key, std::string_view json_text);

    plat::WebHost* host_ = nullptr;
};

}  // namespace mirk
