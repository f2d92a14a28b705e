#pragma once
// PageBridge: plat::WebHost in a real page. eval runs the script with the
// page's own eval (global scope) and gives its value as text; a script that
// throws gives nullopt. A callback set with set_callback becomes
// window[name]; calls from the page are queued and delivered on the frame
// loop (deliver, a late stage), never in the middle of a frame.
#include <functional>
#include <string>
#include <vector>

#include "platform/os/web_host.hpp"

namespace plat {

class PageBridge : public WebHost {
public:
    PageBridge() = default;
    PageBridge(const PageBridge&) = delete;
    PageBridge& operator=(const PageBridge&) = delete;

    std::optional<std::string> eval(const std::string& script) override;
    bool set_callback(const std::string& global_name, std::function<void(const std::string& args_json)> fn) override;

    /// Runs the page's queued calls, in the order they came.
    void deliver();
    /// A call from the page (page.js): queued until deliver().
    void receive(int id, std::string args_json) { pending_.push_back({id, std::move(args_json)}); }

private:
    struct Call {
        int id;
        std::string args;
    };
    struct Entry {
        std::string name;
        std::function<void(const std::string&)> fn;
    };
    std::vector<Entry> callbacks_;  ///< by id; a name set again replaces its function
    std::vector<Call> pending_;
};

}  // namespace plat
