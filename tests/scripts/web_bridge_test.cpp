#include "scripts/web_bridge.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/os/web_host.hpp"

namespace mirk {
namespace {

// A page that runs nothing: it takes each script apart into its string literals
// (decoded back as a JavaScript engine would read them) and the code around
// them, and answers from a queue.
class FakePage : public plat::WebHost {
public:
    struct Script {
        std::string code;                   ///< the script with every literal replaced by "@"
        std::vector<std::string> literals;  ///< the decoded literals, in order
        bool well_formed = true;
    };

    std::optional<std::string> eval(const std::string& script) override {
        raw.push_back(script);
        scripts.push_back(parse(script));
        if (answers.empty()) return std::string{};
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    bool set_callback(const std::string& name, std::function<void(const std::string&)> fn) override {
        if (refuse_callbacks) return false;
        callbacks[name] = std::move(fn);
        return true;
    }

    static Script parse(const std::string& s) {
        Script out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (c != '"' && c != '\'') { out.code.push_back(c); continue; }
            std::size_t j = i + 1;
            while (j < s.size() && s[j] != c) j += s[j] == '\\' ? 2 : 1;
            if (j >= s.size()) { out.well_formed = false; return out; }
            std::string body = s.substr(i, j - i + 1);
            if (c == '\'') { out.well_formed = false; return out; }  // we only ever emit "..."
            auto v = nlohmann::json::parse(body, nullptr, false);
            if (!v.is_string()) { out.well_formed = false; return out; }
            out.literals.push_back(v.get<std::string>());
            out.code += "\"@\"";
            i = j;
        }
        return out;
    }

    std::vector<std::string> raw;
    std::vector<Script> scripts;
    std::deque<std::optional<std::string>> answers;
    std::map<std::string, std::function<void(const std::string&)>> callbacks;
    bool refuse_callbacks = false;
};

// Texts a player can type into a name or run code, or that a share text can hold.
const std::array<std::string, 8> HOSTILE = {
    "plain",
    "quote \" and 'single' and `back`",
    "back\\slash\\\\ and \\\" escaped",
    "</script><script>alert(1)</script>",
    "line\nbreak\r\nand\ttab",
    "\")+alert(1)+(\"",
    "nul\x01\x1f and \x7f",
    "u2028\xE2\x80\xA8u2029\xE2\x80\xA9 r\xC3\xBAna \xF0\x9F\x92\x80",
};

TEST(WebBridge, TextsReachThePageUnchangedAndRunNothing) {
    struct Hook { const char* name; void (WebBridge::*fn)(std::string_view); };
    const Hook hooks[] = {{"progress", &WebBridge::store_progress},
                          {"warband", &WebBridge::store_warband},
                          {"share", &WebBridge::share}};
    for (const Hook& h : hooks) {
        FakePage benign_page;
        WebBridge benign(&benign_page);
        (benign.*h.fn)("x");
        ASSERT_EQ(benign_page.scripts.size(), 1u);
        const std::string skeleton = benign_page.scripts[0].code;
        const auto& benign_lits = benign_page.scripts[0].literals;
        const auto at = std::find(benign_lits.begin(), benign_lits.end(), "x") - benign_lits.begin();
        ASSERT_LT(std::size_t(at), benign_lits.size());
        for (const std::string& text : HOSTILE) {
            SCOPED_TRACE(std::string(h.name) + ": " + text);
            FakePage page;
            WebBridge bridge(&page);
            (bridge.*h.fn)(text);
            ASSERT_EQ(page.scripts.size(), 1u);
            const auto& s = page.scripts[0];
            ASSERT_TRUE(s.well_formed) << page.raw[0];
            // The code around the literals is the same whatever the text holds...
            EXPECT_EQ(s.code, skeleton);
            // ...and the text arrives character for character.
            ASSERT_EQ(s.literals.size(), benign_lits.size());
            EXPECT_EQ(s.literals[at], text);
            // Nothing in the script text can end a line or a surrounding <script>.
            EXPECT_EQ(page.raw[0].find('\n'), std::string::npos);
            EXPECT_EQ(page.raw[0].find('\r'), std::string::npos);
            EXPECT_EQ(page.raw[0].find('<'), std::string::npos);
            EXPECT_EQ(page.raw[0].find("\xE2\x80\xA8"), std::string::npos);
        }
    }
}

TEST(WebBridge, StorageKeys) {
    FakePage page;
    WebBridge bridge(&page);
    bridge.store_progress("{\"a\":1}");
    bridge.store_warband("{\"b\":2}");
    ASSERT_EQ(page.scripts.size(), 2u);
    ASSERT_GE(page.scripts[0].literals.size(), 2u);
    ASSERT_GE(page.scripts[1].literals.size(), 2u);
    EXPECT_EQ(page.scripts[0].literals[0], "skelkin");
    EXPECT_EQ(page.scripts[0].literals[1], "{\"a\":1}");
    EXPECT_EQ(page.scripts[1].literals[0], "skelkin_hird");
    EXPECT_EQ(page.scripts[1].literals[1], "{\"b\":2}");
    EXPECT_NE(page.scripts[0].code.find("localStorage.setItem"), std::string::npos);
}

TEST(WebBridge, DesktopAnswersNoAndCallsNothing) {
    WebBridge bridge(nullptr);
    bool called = false;
    EXPECT_FALSE(bridge.in_page());
    bridge.game_ready();
    EXPECT_EQ(bridge.portal_name(), "");
    EXPECT_FALSE(bridge.set_reward_callback([&](bool) { called = true; }));
    EXPECT_FALSE(bridge.show_rewarded());
    bridge.store_progress("{}");
    bridge.store_warband("{}");
    bridge.share("text");
    EXPECT_FALSE(bridge.touch());
    EXPECT_FALSE(bridge.hidden());
    bridge.vibrate(80);
    const int pattern[] = {80, 60, 160};
    bridge.vibrate_pattern(pattern);
    EXPECT_FALSE(called);
}

TEST(WebBridge, PageAnswers) {
    // (page answer, expected) for the truth-valued queries; nullopt is a page error.
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {"1", true}, {"0", false}, {"", false}, {std::nullopt, false}, {"true", false}};
    for (auto& [answer, expected] : cases) {
        FakePage page;
        WebBridge bridge(&page);
        page.answers = {answer, answer, answer};
        EXPECT_EQ(bridge.touch(), expected);
        EXPECT_EQ(bridge.hidden(), expected);
        EXPECT_EQ(bridge.show_rewarded(), expected);
    }
    // The portal name is the page's text; an error or no object gives "".
    FakePage page;
    WebBridge bridge(&page);
    page.answers = {std::string("crazygames"), std::nullopt, std::string("")};
    EXPECT_EQ(bridge.portal_name(), "crazygames");
    EXPECT_EQ(bridge.portal_name(), "");
    EXPECT_EQ(bridge.portal_name(), "");
}

// Once per program run is the ad provider's rule (ad_provider_test.cpp): the bridge sends
// every call it gets.
TEST(WebBridge, GameReadyCallsThePagesHookWhenItExists) {
    FakePage page;
    WebBridge bridge(&page);
    bridge.game_ready();
    ASSERT_EQ(page.scripts.size(), 1u);
    EXPECT_NE(page.scripts[0].code.find("a.gameReady()"), std::string::npos);
}

TEST(WebBridge, RewardCallbackCarriesTheEarnedFlag) {
    const std::vector<std::pair<std::string, bool>> args = {
        {"[true]", true}, {"[true,\"x\"]", true}, {"[false]", false}, {"[]", false},
        {"[1]", false},   {"[\"true\"]", false},  {"not json", false}, {"", false}};
    for (auto& [json, expected] : args) {
        SCOPED_TRACE(json);
        FakePage page;
        WebBridge bridge(&page);
        page.answers = {std::string("1")};
        std::vector<bool> got;
        ASSERT_TRUE(bridge.set_reward_callback([&](bool earned) { got.push_back(earned); }));
        ASSERT_EQ(page.callbacks.count("morvathRewardCb"), 1u);
        page.callbacks["morvathRewardCb"](json);
        EXPECT_EQ(got, std::vector<bool>{expected});
    }
    // A page that cannot hold the callback, or does not report it as a function: no portal.
    FakePage refusing;
    refusing.refuse_callbacks = true;
    EXPECT_FALSE(WebBridge(&refusing).set_reward_callback([](bool) {}));
    EXPECT_TRUE(refusing.scripts.empty());
    FakePage no_function;
    no_function.answers = {std::string("0")};
    EXPECT_FALSE(WebBridge(&no_function).set_reward_callback([](bool) {}));
}

TEST(WebBridge, VibrationPassesTheWholeList) {
    FakePage page;
    WebBridge bridge(&page);
    const int pattern[] = {80, 60, 160};
    bridge.vibrate_pattern(pattern);
    bridge.vibrate(200);
    bridge.vibrate(0);
    ASSERT_EQ(page.raw.size(), 2u);
    EXPECT_NE(page.raw[0].find("navigator.vibrate([80,60,160])"), std::string::npos);
    EXPECT_NE(page.raw[1].find("navigator.vibrate(200)"), std::string::npos);
}

}  // namespace
}  // namespace mirk
