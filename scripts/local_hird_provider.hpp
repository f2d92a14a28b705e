#pragma once
// LocalHirdProvider: the warband simulated on the device. The other members
// and three rival warbands gain shards on a 4-second tick of frame time (a
// paused program stops it), the week rolls over on Monday 00:00 UTC, and the
// whole state lives in "hird_save.json" in the per-user folder, rewritten on
// every change. A damaged file is kept aside (plat::JsonStore), never
// replaced in silence. In a web page every save is mirrored into page storage.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/node.hpp"
#include "scripts/hird_provider.hpp"
#include "scripts/web_bridge.hpp"

namespace plat { struct Platform; class Files; class Clock; }

namespace mirk {

class SaveData;

class LocalHirdProvider : public HirdProvider, public plat::Node {
public:
    static constexpr const char* SAVE_FILE = "hird_save.json";
    static constexpr double TICK_SECONDS = 4.0;
    static constexpr std::size_t FEED_MAX = 30;
    static constexpr int VERSION = 1;

    /// Loads the file (writing it at once when missing) and runs the week check.
    LocalHirdProvider(plat::Files& files, plat::Clock& clock, SaveData& save, plat::WebHost* web = nullptr);

    OpResult create_hird(const std::string& name, const std::string& emblem) override;
    OpResult join_hird(const std::string& code) override;
    void leave_hird() override;
    bool has_hird() const override { return !my_hird_.empty(); }
    const HirdInfo& get_hird() const override { return my_hird_; }
    const std::vector<HirdMember>& get_members() const override { return members_; }
    const WeeklyGoal& get_weekly() const override { return weekly_; }
    void contribute(std::int64_t shards) override;
    OpResult claim_goal() override;
    std::vector<LadderRow> get_leaderboard() override;
    std::vector<UnlockRow> get_unlocks() const override;
    void send_callout(const std::string& text) override;
    const std::vector<FeedEntry>& get_feed() const override { return feed_; }
    void check_reset() override;
    Rivalry get_rivalry() override;

    /// One simulation step of the tick (without the week check): members and rivals gain.
    void simulate_step();
    std::int64_t lifetime_shards() const { return lifetime_; }
    const std::vector<DemoHird>& demo_hirds() const { return demo_; }
    /// The stored rivalry record as it stands (no week check, no choice of rival).
    const Rivalry& rivalry_record() const { return rivalry_; }
    /// The rival warbands' defaults, in order.
    static std::vector<DemoHird> default_demo_hirds();

    /// The whole state as the save file holds it.
    nlohmann::ordered_json to_save_json() const;
    /// The page mirror: "hird", "weekly", "lifetime_shards", "members" (a count).
    nlohmann::ordered_json mirror_json() const;
    /// Writes the file (and the page mirror); false when the write failed.
    bool save();
    /// Fixes the simulation's random source (tests, diagnostics).
    void seed_random(std::uint64_t seed) { rng_.seed(seed); }
    /// Replaces the demo warbands (tests and diagnostics; an empty list turns the rivals off).
    void debug_set_demo_hirds(std::vector<DemoHird> demo) { demo_ = std::move(demo); }

protected:
    void process(double dt) override;

private:
    void load();
    void post(const std::string& name, const std::string& text);
    void start_week(std::int64_t progress);
    /// The end of founding or joining: a fresh feed with the greeter's cry, the new week
    /// holding the other members' shards, the save and the deed "first_hird".
    OpResult settle_in(const std::string& greeter, const std::string& cry);
    std::int64_t rand_range(std::int64_t lo, std::int64_t hi);
    std::string current_week() const;

    plat::Files& files_;
    plat::Clock& clock_;
    SaveData& save_;
    WebBridge web_;
    std::mt19937_64 rng_;
    HirdInfo my_hird_;
    std::vector<HirdMember> members_;
    WeeklyGoal weekly_;
    std::int64_t lifetime_ = 0;
    std::vector<FeedEntry> feed_;
    std::vector<DemoHird> demo_;
    Rivalry rivalry_;
    double tick_t_ = 0.0;
};

}  // namespace mirk
