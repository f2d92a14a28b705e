#pragma once
// A web page for tests of the page hooks: it runs nothing and keeps every script.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/web_host.hpp"

namespace mirk::test {

/// A page that runs nothing and keeps every script it is given.
class ScriptLog : public plat::WebHost {
public:
    std::optional<std::string> eval(const std::string& script) override {
        scripts.push_back(script);
        return std::string();
    }
    bool set_callback(const std::string&, std::function<void(const std::string&)>) override { return true; }
    std::vector<std::string> scripts;
};

}  // namespace mirk::test
