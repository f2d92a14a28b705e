/*
 * Answers both boards with an empty list, held in a function-local static so the returned
 * reference stays valid.
 */
#include "scripts/leaderboard.hpp"

namespace mirk {

const std::vector<BoardEntry>& LeaderboardProvider::get_distance_board() const {
    static const std::vector<BoardEntry> none;
    return none;
}

const std::vector<BoardEntry>& LeaderboardProvider::get_shards_board() const {
    static const std::vector<BoardEntry> none;
    return none;
}

}  // namespace mirk
