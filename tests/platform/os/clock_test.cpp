#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "platform/os/clock.hpp"

using namespace plat;

namespace {

// Sets TZ for one test and restores the process's zone afterwards.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ZoneGuard() {
        if (had_) ::setenv("TZ", old_.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string old_;
    bool had_ = false;
};

}  // namespace

TEST(Calendar, ShiftsAcrossMonthYearAndLeapDays) {
    struct Case { int y, m, d; int days; const char* want; };
    const Case cases[] = {
        {2026, 1, 1, -1, "2025-12-31"},   // year end
        {2024, 3, 1, -1, "2024-02-29"},   // leap year
        {2023, 3, 1, -1, "2023-02-28"},   // common year
        {2000, 3, 1, -1, "2000-02-29"},   // divisible by 400: leap
        {1900, 3, 1, -1, "1900-02-28"},   // divisible by 100: not leap
        {2100, 3, 1, -1, "2100-02-28"},
        {2026, 5, 1, -1, "2026-04-30"},   // 30-day month
        {2026, 8, 1, -1, "2026-07-31"},   // 31-day month
        {2024, 2, 28, 1, "2024-02-29"},
        {2024, 2, 29, 1, "2024-03-01"},
        {2025, 12, 31, 1, "2026-01-01"},
        {1970, 1, 1, -1, "1969-12-31"},   // before the epoch
        {2024, 1, 1, 366, "2025-01-01"},
        {2025, 1, 1, -365, "2024-01-02"},
        {2026, 1, 9, 0, "2026-01-09"},    // zero padding
    };
    for (const Case& c : cases)
        EXPECT_EQ(Clock::shifted_date_key(c.y, c.m, c.d, c.days), c.want)
            << c.y << "-" << c.m << "-" << c.d << " + " << c.days;
}

TEST(Calendar, UtcTimeMatchesTheCLibrary) {
    // gmtime_r is an independent oracle for the civil arithmetic, weekday included.
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<std::int64_t> any(-4'000'000'000LL, 8'000'000'000LL);
    std::int64_t fixed[] = {0, -1, 86399, 86400, -86400, -86401, 951782400 /* 2000-02-29 */, 4107542399LL};
    auto check = [](std::int64_t unix) {
        std::time_t tt = std::time_t(unix);
        std::tm tm{};
        ASSERT_TRUE(gmtime_r(&tt, &tm));
        CivilTime t = Clock::utc_time(unix);
        EXPECT_EQ(t.year, tm.tm_year + 1900) << unix;
        EXPECT_EQ(t.month, tm.tm_mon + 1) << unix;
        EXPECT_EQ(t.day, tm.tm_mday) << unix;
        EXPECT_EQ(t.hour, tm.tm_hour) << unix;
        EXPECT_EQ(t.minute, tm.tm_min) << unix;
        EXPECT_EQ(t.second, tm.tm_sec) << unix;
        EXPECT_EQ(t.weekday, tm.tm_wday) << unix;
    };
    for (auto u : fixed) check(u);
    for (int i = 0; i < 20000; ++i) check(any(rng));
    EXPECT_EQ(Clock::utc_date_key(951782400), "2000-02-29");
}

// Today and yesterday in local time, in zones east and west of UTC and across the
// days when summer time starts (23 hours) and ends (25 hours): a day key taken as
// "now minus 86400 seconds" would be wrong on the last two.
TEST(Calendar, LocalTodayAndYesterdayInManyZones) {
    struct Case { const char* tz; int y, m, d, hour, minute; const char* today; const char* yesterday; int weekday; };
    const Case cases[] = {
        {"UTC0", 2026, 1, 1, 0, 30, "2026-01-01", "2025-12-31", 4},
        {"KIR-14", 2024, 3, 1, 0, 5, "2024-03-01", "2024-02-29", 5},    // UTC+14
        {"SST+11", 2024, 3, 1, 23, 55, "2024-03-01", "2024-02-29", 5},  // UTC-11
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", 2026, 1, 1, 0, 0, "2026-01-01", "2025-12-31", 4},
        {"EST5EDT,M3.2.0,M11.1.0", 2026, 3, 9, 0, 30, "2026-03-09", "2026-03-08", 1},
        {"EST5EDT,M3.2.0,M11.1.0", 2026, 11, 1, 23, 30, "2026-11-01", "2026-10-31", 0},
    };
    for (const Case& c : cases) {
        ZoneGuard zone(c.tz);
        ManualClock clock;
        clock.set_local(c.y, c.m, c.d, c.hour, c.minute);
        CivilTime now = clock.now_local();
        EXPECT_EQ(now.hour, c.hour) << c.tz;
        EXPECT_EQ(now.minute, c.minute) << c.tz;
        EXPECT_EQ(now.weekday, c.weekday) << c.tz;
        EXPECT_EQ(clock.local_date_key(), c.today) << c.tz;
        EXPECT_EQ(clock.local_date_key(-1), c.yesterday) << c.tz;
        // The naive answer differs from the calendar one on the short and the long day.
        std::string naive = clock.local_time(clock.unix_time() - 86400).date_key();
        if (std::string(c.tz).starts_with("EST")) {
            EXPECT_NE(naive, c.yesterday) << c.tz;
        }
    }
}

TEST(Calendar, TheSameInstantIsADifferentDayEastAndWest) {
    const std::int64_t instant = 1767227400;  // 2026-01-01 00:30 UTC
    struct Case { const char* tz; const char* today; };
    for (const Case& c : {Case{"UTC0", "2026-01-01"}, Case{"SST+11", "2025-12-31"}, Case{"KIR-14", "2026-01-01"},
                          Case{"HST+10", "2025-12-31"}, Case{"IST-5:30", "2026-01-01"}}) {
        ZoneGuard zone(c.tz);
        ManualClock clock(instant);
        EXPECT_EQ(clock.local_date_key(), c.today) << c.tz;
        EXPECT_EQ(Clock::utc_date_key(instant), "2026-01-01") << c.tz;
    }
}

TEST(ManualClockTest, StepsAddUpWithoutDriftAndTicksNeverGoBack) {
    ManualClock clock(1000);
    for (int i = 0; i < 600; ++i) clock.advance(1.0 / 60.0);
    EXPECT_EQ(clock.ticks_ms(), 10000u);
    EXPECT_EQ(clock.unix_time(), 1010);
    clock.advance(-3600);  // the wall clock is set back an hour
    EXPECT_EQ(clock.unix_time(), 1010 - 3600);
    EXPECT_EQ(clock.ticks_ms(), 10000u);
    clock.advance(std::nan(""));
    EXPECT_EQ(clock.unix_time(), 1010 - 3600);
    clock.advance(0.25);
    clock.advance(0.75);
    EXPECT_EQ(clock.unix_time(), 1010 - 3600 + 1);
    EXPECT_EQ(clock.ticks_ms(), 11000u);
}

TEST(SystemClockTest, TicksStartNearZeroAndUnixTimeIsNow) {
    SystemClock clock;
    EXPECT_LT(clock.ticks_ms(), 1000u);
    EXPECT_NEAR(double(clock.unix_time()), double(std::time(nullptr)), 2.0);
}
