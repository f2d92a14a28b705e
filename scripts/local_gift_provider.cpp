// Gifts kept on the device: the daily limit, sending, claiming, invitations,
// simulated arrivals and the save file.
#include "scripts/local_gift_provider.hpp"

#include <algorithm>

#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "platform/os/json_store.hpp"
#include "platform/ui/line_edit.hpp"
#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"
#include "scripts/text_util.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {
using nlohmann::json;
using nlohmann::ordered_json;
}  // namespace

// The two starting friends are set before load(), which replaces them only if the file holds at
// least one usable friend.
LocalGiftProvider::LocalGiftProvider(plat::Files& files, plat::Clock& clock, SaveData& save)
    : plat::Node("Gifts"), files_(files), clock_(clock), save_(save), rng_(std::random_device{}()) {
    friends_ = {{"Astrid", false}, {"Bjorn", false}};
    load();
}

// ------------------------------------------------------------------ the file

void LocalGiftProvider::load() {
    // Each part of the file is read on its own and entries of the wrong type are passed over, so
    // one bad part does not cost the others. With no document found, the starting state stands.
    const plat::JsonLoad loaded = plat::JsonStore(files_, clock_, SAVE_FILE).load();
    if (!loaded.found()) return;
    const json& d = loaded.doc;
    if (auto it = d.find("friends"); it != d.end() && it->is_array() && !it->empty()) {
        // Friends are gathered aside first, so a list with no usable name leaves the present one
        // untouched.
        std::vector<Friend> list;
        for (const json& f : *it) {
            if (!f.is_object()) continue;
            auto name = f.find("name");
            if (name == f.end() || !name->is_string()) continue;
            auto inv = f.find("invited");
            // A missing or non-boolean "invited" reads as false, which lets to_save_json() leave
            // the key out for friends not invited.
            list.push_back({name->get<std::string>(), inv != f.end() && inv->is_boolean() && inv->get<bool>()});
        }
        if (!list.empty()) friends_ = std::move(list);
    }
    if (auto it = d.find("outbox"); it != d.end() && it->is_object())
        for (const auto& [day, sends] : it->items()) {
            if (!sends.is_object()) continue;
            auto& entry = outbox_[day];
            for (const auto& [name, kind] : sends.items())
                if (kind.is_string()) entry[name] = kind.get<std::string>();
        }
    if (auto it = d.find("inbox"); it != d.end() && it->is_array())
        for (const json& g : *it) {
            if (!g.is_object()) continue;
            auto from = g.find("from"), kind = g.find("kind"), t = g.find("t");
            // Unlike a friend, a gift with missing fields is still kept: the sender and kind stay
            // at their defaults, and a time that is no whole number becomes 0.
            Gift gift;
            if (from != g.end() && from->is_string()) gift.from = from->get<std::string>();
            if (kind != g.end() && kind->is_string()) gift.kind = kind->get<std::string>();
            if (t != g.end()) gift.t = detail::number_whole(*t).value_or(0);
            inbox_.push_back(std::move(gift));
        }
}

// Writes the shape load() reads; the ordered type keeps the keys in the order they are added here.
ordered_json LocalGiftProvider::to_save_json() const {
    ordered_json j;
    ordered_json friends = ordered_json::array();
    for (const Friend& f : friends_) {
        ordered_json r = {{"name", f.name}};
        if (f.invited) r["invited"] = true;
        friends.push_back(r);
    }
    j["friends"] = friends;
    ordered_json outbox = ordered_json::object();
    for (const auto& [day, sends] : outbox_) {
        ordered_json e = ordered_json::object();
        for (const auto& [name, kind] : sends) e[name] = kind;
        outbox[day] = e;
    }
    j["outbox"] = outbox;
    ordered_json inbox = ordered_json::array();
    for (const Gift& g : inbox_) inbox.push_back({{"from", g.from}, {"kind", g.kind}, {"t", g.t}});
    j["inbox"] = inbox;
    j["version"] = VERSION;
    return j;
}

// Writes the whole gift state from memory, so a change has to be made before this call to be kept.
bool LocalGiftProvider::save() { return plat::JsonStore(files_, clock_, SAVE_FILE).save(to_save_json()); }

// ------------------------------------------------------------------ sending

std::string LocalGiftProvider::today() const { return clock_.now_local().date_key(); }

// The day's entry maps friend to kind, so its size is the number of sends. A new local date has no
// entry and starts with the full limit; a stored day holding more than the limit gives 0, not a
// negative number.
int LocalGiftProvider::sends_left_today() const {
    auto it = outbox_.find(today());
    const std::size_t sent = it == outbox_.end() ? 0 : it->second.size();
    return std::max(0, MAX_SENDS_PER_DAY - int(std::min<std::size_t>(sent, MAX_SENDS_PER_DAY)));
}

// Adds the rule of one gift per friend per day. Whether the name is on the friends list is left to
// send_gift().
bool LocalGiftProvider::can_send_to(const std::string& name) const {
    if (sends_left_today() <= 0) return false;
    auto it = outbox_.find(today());
    return it == outbox_.end() || !it->second.contains(name);
}

// Every refusal comes before the first change, so a refused send leaves both the outbox and the
// profile as they were. The last one also covers a friend who already got a gift today.
OpResult LocalGiftProvider::send_gift(const std::string& name, const std::string& kind) {
    if (!kind_of(kind)) return OpResult::refuse("unknown gift");
    if (std::none_of(friends_.begin(), friends_.end(), [&](const Friend& f) { return f.name == name; }))
        return OpResult::refuse("unknown friend");
    if (!can_send_to(name)) return OpResult::refuse("daily gift limit reached");
    outbox_[today()][name] = kind;
    save_.gifts_sent_total = detail::add_capped(save_.gifts_sent_total, 1);
    save_.award_achievement("first_gift");
    // The total is raised first, so the send that takes it from 9 to 10 earns this at once;
    // testing with >= also covers a total already past ten.
    if (save_.gifts_sent_total >= 10) save_.award_achievement("gifts_10");
    save_.save_game();
    save();
    return OpResult::success();
}

// ------------------------------------------------------------------ claiming and inviting

OpResult LocalGiftProvider::claim_gift(long long index) {
    // The index is a position in the inbox now: after claiming 0, the gift that was at 1 is at 0,
    // so an index must not be reused across claims.
    if (index < 0 || index >= static_cast<long long>(inbox_.size())) return OpResult::refuse();
    // A copy, because the erase below destroys the element and the result still needs its kind.
    const Gift gift = inbox_[std::size_t(index)];
    if (gift.kind == "shard_pack") save_.add_shards(SHARD_PACK_SHARDS);
    else if (gift.kind == "rowan_charm") save_.gift_rowan = detail::add_capped(save_.gift_rowan, 1);
    else if (gift.kind == "salt_charm") save_.gift_salt = detail::add_capped(save_.gift_salt, 1);
    // The reward is saved before the gift leaves the inbox, so a stop between the two writes
    // leaves the gift in the file, not lost.
    save_.save_game();
    inbox_.erase(inbox_.begin() + index);
    save();
    return OpResult::success({{"kind", gift.kind}});
}

OpResult LocalGiftProvider::invite_friend(const std::string& raw) {
    const std::string name(trim_space(plat::sanitize_line(raw)));
    if (name.empty()) return OpResult::refuse("Name the friend first.");
    // Names are compared in upper case, so "astrid" is refused while "Astrid" is listed; a new
    // name is stored as typed, after cleaning and trimming.
    const std::string folded = Viking::upper(name);
    for (const Friend& f : friends_)
        if (Viking::upper(f.name) == folded) return OpResult::refuse("Already on your list.");
    friends_.push_back({name, true});
    save();
    return OpResult::success();
}

std::string LocalGiftProvider::make_invite_text() const {
    return "The dead invite you. MIRKHAVEN: a Morvath nightmare. Outrun the Morvath through the burial mound.\n"
           "Claim a gift of 25 Bone Shards on arrival:\n" +
           make_invite_link();
}

// Skips the inbox limit, the chance and the friends list that arrival_check() goes by.
void LocalGiftProvider::debug_receive(const std::string& from, const std::string& kind) {
    inbox_.push_back({from, kind, clock_.unix_time()});
    save();
}

// Clears today's sends only; earlier days and the lifetime total stay.
void LocalGiftProvider::debug_reset_day() {
    outbox_.erase(today());
    save();
}

// ------------------------------------------------------------------ simulated arrivals

void LocalGiftProvider::process(double dt) {
    sim_t_ += dt;
    if (sim_t_ < ARRIVAL_CHECK_SECONDS) return;
    // The timer restarts from zero and drops the overshoot, so one long frame brings one check,
    // not several.
    sim_t_ = 0.0;
    arrival_check();
}

void LocalGiftProvider::arrival_check() {
    // Leaving on an empty friends list also protects the draw below, where size() - 1 would wrap
    // around to a huge index.
    if (inbox_.size() >= INBOX_MAX || friends_.empty()) return;
    // The draw lies from 0 up to but not including 1, so a chance of 0 would never pass and a
    // chance of 1 would always pass.
    if (std::uniform_real_distribution<double>(0.0, 1.0)(rng_) >= ARRIVAL_CHANCE) return;
    const Friend& from = friends_[std::uniform_int_distribution<std::size_t>(0, friends_.size() - 1)(rng_)];
    // Both ends of an integer distribution are included, hence the - 1; each kind is equally
    // likely.
    const std::string_view kind = KIND_ORDER[std::uniform_int_distribution<std::size_t>(0, KIND_ORDER.size() - 1)(rng_)];
    inbox_.push_back({from.name, std::string(kind), clock_.unix_time()});
    save();
}

}  // namespace mirk
