// The warband interface's own answers (a service that has nothing) and the
// rules every warband shares: week ids and codes.
#include "scripts/hird_provider.hpp"


namespace mirk {

nlohmann::json HirdInfo::to_json() const {
    if (empty()) return nlohmann::json::object();
    nlohmann::json j = {{"name", name}, {"emblem", emblem}, {"code", code}, {"created", created}};
    // Written only when true, so a record without the key means a founded warband.
    if (joined) j["joined"] = true;
    return j;
}

nlohmann::json WeeklyGoal::to_json() const {
    if (empty()) return nlohmann::json::object();
    return {{"id", id}, {"target", target}, {"progress", progress}, {"claimed", claimed}, {"mine", mine}};
}

OpResult HirdProvider::create_hird(const std::string&, const std::string&) { return OpResult::refuse("not implemented"); }
OpResult HirdProvider::join_hird(const std::string&) { return OpResult::refuse("not implemented"); }

const HirdInfo& HirdProvider::get_hird() const {
    // A static, because callers get a reference that has to outlive the call; the other empty
    // answers below do the same.
    static const HirdInfo none;
    return none;
}

const std::vector<HirdMember>& HirdProvider::get_members() const {
    static const std::vector<HirdMember> none;
    return none;
}

const WeeklyGoal& HirdProvider::get_weekly() const {
    static const WeeklyGoal none;
    return none;
}

const std::vector<FeedEntry>& HirdProvider::get_feed() const {
    static const std::vector<FeedEntry> none;
    return none;
}

std::string HirdProvider::week_id(std::int64_t unix_seconds) {
    // Plain division rounds toward zero, which would put the seconds just before 1970 into day 0;
    // this gives day -1. Day 0 was a Thursday, so adding 3 moves the week's edge to Monday: day 3
    // gives 6 / 7 = 0, "w0", and day 4 gives 7 / 7 = 1, "w1".
    auto floor_div = [](std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    return "w" + std::to_string(floor_div(floor_div(unix_seconds, 86400) + 3, 7));
}

bool HirdProvider::is_valid_code(std::string_view code) {
    constexpr std::string_view PREFIX = "HIRD-";
    if (code.substr(0, PREFIX.size()) != PREFIX) return false;
    code.remove_prefix(PREFIX.size());
    std::size_t letters = 0;
    while (letters < code.size() && code[letters] >= 'A' && code[letters] <= 'Z') ++letters;
    // The size test comes before the index: "HIRD-RAVEN" runs out of characters here, while
    // "HIRD-1234" fails for having no letters.
    if (letters == 0 || letters >= code.size() || code[letters] != '-') return false;
    const std::string_view digits = code.substr(letters + 1);
    if (digits.size() != 4) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string_view HirdProvider::emblem_name(std::string_view emblem) {
    for (std::size_t i = 0; i < EMBLEMS.size(); ++i)
        if (EMBLEMS[i] == emblem) return EMBLEM_NAMES[i];
    // This view points into the caller's own text, so it is valid only as long as that text is.
    return emblem;
}

}  // namespace mirk
