/*
 * Turns the clock's local date into the daily seed, a short date label and the text for sharing a
 * result, keeping no state between calls.
 */
#include "scripts/daily_challenge.hpp"

#include <array>
#include <cstdio>

namespace mirk {

namespace {
constexpr std::array<const char*, 12> MONTHS{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}

std::string DailyChallenge::date_key(const plat::Clock& clock) { return clock.now_local().date_key(); }

std::string DailyChallenge::pretty_date(int month, int day) {
    // The clamp keeps the index inside MONTHS: 0 gives "Jan" and 13 gives "Dec". The day is
    // printed as given, unchecked.
    const int m = month < 1 ? 1 : (month > 12 ? 12 : month);
    return std::string(MONTHS[std::size_t(m - 1)]) + " " + std::to_string(day);
}

std::string DailyChallenge::pretty_date(const plat::Clock& clock) {
    // One reading supplies both month and day, so midnight passing between them cannot mix two
    // dates.
    const plat::CivilTime now = clock.now_local();
    return pretty_date(now.month, now.day);
}

std::int64_t DailyChallenge::seed_of(const plat::CivilTime& date) {
    std::int64_t v = 0;
    // Skipping non-digits leaves year, month and day in one number: 2027-01-05 runs 2, 20, 202 and
    // ends at 20270105.
    for (char c : date.date_key())
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    return v;
}

std::int64_t DailyChallenge::seed(const plat::Clock& clock) { return seed_of(clock.now_local()); }

std::string DailyChallenge::share_card_for(const std::string& pretty, std::int64_t score_m, std::int64_t shards,
                                           std::int64_t best_m) {
    // snprintf never writes past buf; a longer text would be cut to 511 characters plus the
    // terminator.
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "THE MORVATH - MIRKHAVEN\nDaily Challenge (%s): I fled %lld m from the Morvath! Best today: "
                  "%lld m. %lld bone shards gathered.\nCan you run farther? #Mirkhaven",
                  pretty.c_str(), static_cast<long long>(score_m), static_cast<long long>(best_m),
                  static_cast<long long>(shards));
    return buf;
}

std::string DailyChallenge::share_card(const plat::Clock& clock, std::int64_t score_m, std::int64_t shards,
                                       std::int64_t best_m) {
    return share_card_for(pretty_date(clock), score_m, shards, best_m);
}

}  // namespace mirk
