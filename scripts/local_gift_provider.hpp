#pragma once
// LocalGiftProvider: gifts without any network. Friends are a local list,
// gifts sent are only recorded (at most five a local day, one per friend),
// and gifts from friends arrive on a slow random timer of frame time (a
// paused program stops it). Everything lives in "gifts_save.json" in the
// per-user folder, written whole after every change; a damaged file is kept
// aside (plat::JsonStore), never replaced in silence.
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/core/node.hpp"
#include "scripts/gift_provider.hpp"

namespace plat { class Files; class Clock; }

namespace mirk {

class SaveData;

class LocalGiftProvider : public GiftProvider, public plat::Node {
public:
    static constexpr const char* SAVE_FILE = "gifts_save.json";
    static constexpr double ARRIVAL_CHECK_SECONDS = 25.0;
    static constexpr double ARRIVAL_CHANCE = 0.3;
    static constexpr std::size_t INBOX_MAX = 20;
    static constexpr int VERSION = 1;

    /// Loads the file once; without a usable one the defaults stand (Astrid and Bjorn).
    LocalGiftProvider(plat::Files& files, plat::Clock& clock, SaveData& save);

    const std::vector<Friend>& get_friends() const override { return friends_; }
    const std::vector<Gift>& get_inbox() const override { return inbox_; }
    int sends_left_today() const override;
    bool can_send_to(const std::string& name) const override;
    OpResult send_gift(const std::string& name, const std::string& kind) override;
    /// Applies the gift at `index` of the inbox to the profile and removes it: ok with "kind".
    OpResult claim_gift(long long index) override;
    std::string make_invite_text() const override;

    /// Adds a friend by name: ok, or "Name the friend first." / "Already on your list.".
    OpResult invite_friend(const std::string& name);
    /// A gift from `from` of `kind`, arriving now (diagnostics).
    void debug_receive(const std::string& from, const std::string& kind);
    /// Forgets today's sends (diagnostics).
    void debug_reset_day();

    /// Date key -> friend name -> kind id of each day's sends.
    const std::map<std::string, std::map<std::string, std::string>>& outbox() const { return outbox_; }
    /// The whole state as the save file holds it.
    nlohmann::ordered_json to_save_json() const;
    bool save();
    void seed_random(std::uint64_t seed) { rng_.seed(seed); }
    /// One arrival check, as every 25 s of frame time makes.
    void arrival_check();

protected:
    void process(double dt) override;

private:
    void load();
    std::string today() const;

    plat::Files& files_;
    plat::Clock& clock_;
    SaveData& save_;
    std::mt19937_64 rng_;
    std::vector<Friend> friends_;
    std::map<std::string, std::map<std::string, std::string>> outbox_;
    std::vector<Gift> inbox_;
    double sim_t_ = 0.0;
};

}  // namespace mirk
