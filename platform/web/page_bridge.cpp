/*
 * Carries text between C++ and the page's scripts. set_callback ties a global name to an id, its
 * index in callbacks_. The page sends that id back through mk_page_bridge_receive, and deliver()
 * looks it up later.
 */
#include "platform/web/page_bridge.hpp"

#include <emscripten.h>

#include <cstdlib>

extern "C" {
char* mk_page_eval(const char* script);
int mk_page_set_callback(const char* name, plat::PageBridge* bridge, int id);

EMSCRIPTEN_KEEPALIVE void mk_page_bridge_receive(plat::PageBridge* bridge, int id, const char* args) {
    bridge->receive(id, args ? args : "[]");
}
}

namespace plat {

std::optional<std::string> PageBridge::eval(const std::string& script) {
    char* value = mk_page_eval(script.c_str());
    if (!value) return std::nullopt;
    std::string text(value);
    std::free(value);
    return text;
}

bool PageBridge::set_callback(const std::string& global_name, std::function<void(const std::string&)> fn) {
    if (global_name.empty() || !fn) return false;
    int id = 0;
    while (id < int(callbacks_.size()) && callbacks_[std::size_t(id)].name != global_name) ++id;
    // Entries are never removed, so an id stays good; until the page accepts the name, its
    // function is empty and deliver() skips it.
    if (id == int(callbacks_.size())) callbacks_.push_back({global_name, nullptr});
    if (!mk_page_set_callback(global_name.c_str(), this, id)) return false;
    callbacks_[std::size_t(id)].fn = std::move(fn);
    return true;
}

void PageBridge::deliver() {
    // A callback may set callbacks or be called again by the page meanwhile: take the queue first.
    std::vector<Call> calls;
    // Calls that arrive while these run land in the emptied pending_ and wait for the next
    // deliver().
    calls.swap(pending_);
    for (const Call& c : calls) {
        if (c.id < 0 || c.id >= int(callbacks_.size())) continue;
        if (auto fn = callbacks_[std::size_t(c.id)].fn) fn(c.args);  // a copy: fn may replace itself
    }
}

}  // namespace plat
