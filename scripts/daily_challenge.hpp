#pragma once
// DailyChallenge: the same seed for every player on the same local calendar
// date, and the share text of a daily result. Stateless; the date comes from
// the platform clock (or is given, for tests and replays).
#include <cstdint>
#include <string>

#include "platform/os/clock.hpp"

namespace mirk {

class DailyChallenge {
public:
    /// Today's local date as YYYY-MM-DD.
    static std::string date_key(const plat::Clock& clock);
    /// "Dec 24": the month's English abbreviation (month clamped into 1..12) and the day.
    static std::string pretty_date(const plat::Clock& clock);
    static std::string pretty_date(int month, int day);
    /// The date key without its hyphens, read as a decimal number: 2026-12-24 gives 20261224.
    static std::int64_t seed(const plat::Clock& clock);
    static std::int64_t seed_of(const plat::CivilTime& date);
    /// The share text of a daily run (note: the text lists best before shards).
    static std::string share_card(const plat::Clock& clock, std::int64_t score_m, std::int64_t shards,
                                  std::int64_t best_m);
    static std::string share_card_for(const std::string& pretty, std::int64_t score_m, std::int64_t shards,
                                      std::int64_t best_m);
};

}  // namespace mirk
