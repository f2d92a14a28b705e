/*
 * Builds small page scripts as text and hands them to the host; run supplies the null-host check
 * and the script guard for the hooks that go through it. Text enters a script through lit and
 * numbers through std::to_string, while answers come back as text and are compared with YES where
 * a truth value is wanted. Rewarded ads need an order: set_reward_callback installs the page
 * global first, because show_rewarded passes on whatever that global holds at the time.
 */
#include "scripts/web_bridge.hpp"

#include <nlohmann/json.hpp>

#include "platform/os/web_host.hpp"

namespace mirk {

namespace {

// Page answers come back as text; the scripts below answer "1" or "0" for truth values.
constexpr std::string_view YES = "1";

std::string lit(std::string_view text) { return plat::js_string_literal(text); }

}  // namespace

std::string WebBridge::run(const std::string& body) {
    if (!host_) return {};
    // Every hook is wrapped: a page error or a missing page object changes nothing.
    auto answer = host_->eval("(function(){try{" + body + "}catch(e){}return \"\";})()");
    // A missing answer becomes empty text, which differs from YES, so truth queries answer false
    // on failure.
    return answer.value_or(std::string{});
}

void WebBridge::game_ready() {
    run("var a=window.MorvathAds;if(a&&typeof a.gameReady===\"function\")a.gameReady();");
}

std::string WebBridge::portal_name() {
    return run(
        "var a=window.MorvathAds;if(a&&typeof a.portal===\"function\"){var p=a.portal();"
        "if(p!==null&&p!==undefined)return String(p);}");
}

bool WebBridge::set_reward_callback(std::function<void(bool earned)> on_reward) {
    if (!host_ || !on_reward) return false;
    bool set = host_->set_callback(std::string(REWARD_CB), [fn = std::move(on_reward)](const std::string& args) {
        fn(first_arg_true(args));
    });
    return set && reward_callback_ready();
}

bool WebBridge::reward_callback_ready() {
    return run("return typeof window[" + lit(REWARD_CB) + "]===\"function\"?\"1\":\"0\";") == YES;
}

bool WebBridge::show_rewarded() {
    return run("var a=window.MorvathAds;if(a&&typeof a.showRewarded===\"function\"){a.showRewarded(window[" +
               lit(REWARD_CB) + "]);return \"1\";}return \"0\";") == YES;
}

void WebBridge::store(std::string_view key, std::string_view json_text) {
    run("window.localStorage.setItem(" + lit(key) + "," + lit(json_text) + ");");
}

void WebBridge::store_progress(std::string_view json_text) { store(PROGRESS_KEY, json_text); }

void WebBridge::store_warband(std::string_view json_text) { store(WARBAND_KEY, json_text); }

void WebBridge::share(std::string_view text) {
    // c, the clipboard copy, runs when there is no share sheet, when the call throws, or when its
    // promise is rejected. Rejections arrive after the script has returned, outside run's guard,
    // so the promises carry their own catch.
    run("var t=" + lit(text) +
        ";var c=function(){try{navigator.clipboard.writeText(t).catch(function(){});}catch(e){}};"
        "try{if(navigator.share){navigator.share({text:t}).catch(c);}else{c();}}catch(e){c();}");
}

bool WebBridge::touch() {
    return run("return((\"ontouchstart\" in window)||navigator.maxTouchPoints>0)?\"1\":\"0\";") == YES;
}

bool WebBridge::hidden() { return run("return document.hidden?\"1\":\"0\";") == YES; }

void WebBridge::vibrate(int ms) {
    if (ms <= 0) return;
    run("if(navigator.vibrate)navigator.vibrate(" + std::to_string(ms) + ");");
}

void WebBridge::vibrate_pattern(std::span<const int> pattern_ms) {
    if (pattern_ms.empty()) return;
    std::string list = "[";
    for (std::size_t i = 0; i < pattern_ms.size(); ++i) {
        if (i) list += ',';
        // A negative length becomes 0 instead of being dropped, because position decides between
        // vibration and pause: {50, -1, 30} goes out as [50,0,30].
        list += std::to_string(pattern_ms[i] > 0 ? pattern_ms[i] : 0);
    }
    list += ']';
    run("if(navigator.vibrate)navigator.vibrate(" + list + ");");
}

bool WebBridge::first_arg_true(std::string_view args_json) {
    auto args = nlohmann::json::parse(args_json, nullptr, /*allow_exceptions=*/false);
    return args.is_array() && !args.empty() && args[0].is_boolean() && args[0].get<bool>();
}

}  // namespace mirk
