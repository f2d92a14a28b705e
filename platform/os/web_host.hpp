#pragma once
// WebHost: the bridge to the web page the game runs in. Outside a page the
// Platform holds no WebHost at all (Platform::web is null), so callers skip
// every page hook. Page errors and missing page objects give nullopt.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class WebHost {
public:
    virtual ~WebHost() = default;
    /// Runs a short page script and gives its result as text; nullopt on a page error.
    virtual std::optional<std::string> eval(const std::string& script) = 0;
    /// Makes `window[global_name]` a function the page may call later; the program
    /// receives the call's arguments as a JSON array text. False when it could not be set.
    virtual bool set_callback(const std::string& global_name,
                              std::function<void(const std::string& args_json)> fn) = 0;
};

/// `text` as a JavaScript string literal (double-quoted, JSON escapes) that yields exactly
/// that text: safe to place into page script, whatever the text holds.
std::string js_string_literal(std::string_view text);

}  // namespace plat
