#pragma once
// OpResult: the answer of every operation that may refuse. On refusal `reason`
// is a short lower-case text without a final full stop that screens show as is
// (it may be empty); on success `payload` holds the operation's own keys.
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace mirk {

struct OpResult {
    bool ok = false;
    std::string reason;
    nlohmann::json payload = nlohmann::json::object();

    /// A success carrying these payload keys.
    static OpResult success(nlohmann::json payload = nlohmann::json::object()) {
        OpResult r;
        r.ok = true;
        if (payload.is_object()) r.payload = std::move(payload);
        return r;
    }
    /// A refusal with this reason (empty: a refusal without a reason).
    static OpResult refuse(std::string reason = {}) {
        OpResult r;
        r.reason = std::move(reason);
        return r;
    }
    explicit operator bool() const { return ok; }

    /// The whole record as one object: "ok", then "reason" on refusal or the payload keys.
    nlohmann::json to_json() const {
        nlohmann::json j = payload;
        j["ok"] = ok;
        if (!ok && !reason.empty()) j["reason"] = reason;
        return j;
    }
};

}  // namespace mirk
