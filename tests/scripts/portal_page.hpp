#pragma once
// A web page with an ad portal, for tests of the rewarded-ad paths.
#include <functional>
#include <optional>
#include <string>

#include "platform/os/web_host.hpp"

namespace mirk::test {

// A page with an ad portal: it answers the bridge's scripts by what they ask, keeps the
// reward callback it is given, and counts game-ready calls and ad requests.
class PortalPage : public plat::WebHost {
public:
    std::string portal = "crazygames";
    bool callback_is_function = true;
    int ready_calls = 0, shows = 0;
    std::function<void(const std::string&)> callback;

    std::optional<std::string> eval(const std::string& script) override {
        if (script.find("gameReady") != std::string::npos) ++ready_calls;
        if (script.find("a.portal()") != std::string::npos) return portal;
        if (script.find("typeof window[") != std::string::npos)
            return std::string(callback && callback_is_function ? "1" : "0");
        if (script.find("showRewarded") != std::string::npos) {
            ++shows;
            return std::string("1");
        }
        return std::string();
    }
    bool set_callback(const std::string&, std::function<void(const std::string&)> fn) override {
        callback = std::move(fn);
        return true;
    }
};

}  // namespace mirk::test
