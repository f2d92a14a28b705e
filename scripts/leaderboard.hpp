#pragma once
// LeaderboardProvider: the seam at which an online leaderboard would attach.
// The base answers as a service that has nothing; `Local` serves the
// profile's own boards, which the profile fills at every run's end.
#include <cstdint>
#include <string>
#include <vector>

#include "scripts/save_data.hpp"

namespace mirk {

class LeaderboardProvider {
public:
    class Local;

    virtual ~LeaderboardProvider() = default;
    /// The longest runs, best first (at most five rows).
    virtual const std::vector<BoardEntry>& get_distance_board() const;
    /// The richest runs in shards, best first (at most five rows).
    virtual const std::vector<BoardEntry>& get_shards_board() const;
    /// Enters a finished run; the local boards need nothing (the profile recorded it).
    virtual void submit_run(std::int64_t /*distance_m*/, std::int64_t /*shards*/, const std::string& /*date_str*/) {}
};

class LeaderboardProvider::Local : public LeaderboardProvider {
public:
    explicit Local(const SaveData& save) : save_(save) {}
    const std::vector<BoardEntry>& get_distance_board() const override { return save_.board_distance; }
    const std::vector<BoardEntry>& get_shards_board() const override { return save_.board_shards; }

private:
    const SaveData& save_;
};

}  // namespace mirk
