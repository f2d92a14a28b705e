/*
 * Converts between Unix seconds, day numbers and calendar dates, and supplies a system clock, a
 * hand-driven clock and the process's age. UTC and date shifting rest on pure day arithmetic,
 * while local time goes through the C library and its time zone. Both clocks share these
 * conversions, and ManualClock moves only when it is set or advanced.
 */
#include "platform/os/clock.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

namespace plat {

// Zero padding makes keys for years 0 to 9999 sort as text in date order.
std::string CivilTime::date_key() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// Howard Hinnant's civil-calendar algorithms (proleptic Gregorian).
std::int64_t Clock::days_from_civil(int y, int m, int d) {
    // Years are counted from March, so the leap day comes last and January and February belong to
    // the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153u * unsigned(m + (m > 2 ? -3 : 9)) + 2u) / 5u + unsigned(d) - 1u;
    const unsigned doe = yoe * 365u + yoe / 4u - yoe / 100u + doy;
    // A 400-year era has 146097 days, and 719468 moves day 0 to 1970-01-01. For 2000-03-01 the era
    // is 5 and doe is 0, giving 730485 - 719468 = 11017.
    return era * 146097 + std::int64_t(doe) - 719468;
}

void Clock::civil_from_days(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 10 and 11 are January and February, which the next line
    // moves into the following year.
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

CivilTime Clock::utc_time(std::int64_t unix) {
    // Rounds down for times before 1970 too: -1 gives day -1 and second 86399, which is 23:59:59
    // on 1969-12-31.
    std::int64_t days = unix >= 0 ? unix / 86400 : -((-unix + 86399) / 86400);
    std::int64_t secs = unix - days * 86400;
    CivilTime t;
    civil_from_days(days, t.year, t.month, t.day);
    t.hour = int(secs / 3600);
    t.minute = int(secs / 60 % 60);
    t.second = int(secs % 60);
    t.weekday = int((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday (4)
    return t;
}

std::string Clock::shifted_date_key(int y, int m, int d, std::int64_t days) {
    CivilTime t;
    // Going through day numbers carries over month and year ends: 2024-02-28 plus 2 is 2024-03-01.
    civil_from_days(days_from_civil(y, m, d) + days, t.year, t.month, t.day);
    return t.date_key();
}

std::string Clock::local_date_key(int day_offset) const {
    const CivilTime today = now_local();
    // Shifts the calendar date and not the seconds, so a 23 or 25 hour day cannot skip or repeat a
    // date.
    return shifted_date_key(today.year, today.month, today.day, day_offset);
}

std::string Clock::utc_date_key(std::int64_t unix) { return utc_time(unix).date_key(); }

CivilTime Clock::local_time(std::int64_t unix) const {
    std::time_t tt = static_cast<std::time_t>(unix);
    std::tm tm{};
    // Falls back to UTC when the C library cannot convert the time.
    if (!localtime_r(&tt, &tm)) return utc_time(unix);
    CivilTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.weekday = tm.tm_wday;
    return t;
}

std::int64_t Clock::unix_from_local(const CivilTime& t) const {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A negative value leaves it to mktime to work out whether daylight saving applies.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

namespace {
std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SystemClock::SystemClock() : start_ns_(steady_ns()) {}

std::int64_t SystemClock::unix_time() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The steady clock's origin is arbitrary, so only the distance from construction is given out.
std::uint64_t SystemClock::ticks_ms() const { return std::uint64_t((steady_ns() - start_ns_) / 1000000); }

void ManualClock::set_local(int y, int m, int d, int hour, int minute, int second) {
    CivilTime t;
    t.year = y; t.month = m; t.day = d; t.hour = hour; t.minute = minute; t.second = second;
    unix_ = unix_from_local(t);
}

void ManualClock::advance(double seconds) {
    // An infinity or NaN would stay in frac_ and spoil each later step.
    if (!std::isfinite(seconds)) return;
    frac_ += seconds;
    // floor keeps frac_ from going negative: 0.25 advanced by -0.5 takes one second off unix_ and
    // leaves 0.75.
    const double whole = std::floor(frac_);
    unix_ += static_cast<std::int64_t>(whole);
    frac_ -= whole;
    if (seconds > 0) elapsed_ += seconds;  // accumulated, so many small steps do not drift
}

double ms_since_process_start() {
    // Set on the first call, so the fallback at the end measures from then and not from the
    // process start.
    static const auto first_use = std::chrono::steady_clock::now();
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name sits in parentheses and may itself contain spaces or a bracket, so fields
    // are counted from the last one.
    std::size_t close = text.rfind(')');
    timespec now{};
    if (close != std::string::npos && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        // Field 22 (starttime, clock ticks after boot); fields after the name start at 3.
        std::size_t pos = close + 2;
        for (int field = 3; field < 22 && pos != std::string::npos; ++field) pos = text.find(' ', pos) + 1;
        if (pos != std::string::npos && pos != 0) {
            // The start time is in clock ticks since boot, hence the division and the boot-time
            // clock it is compared with.
            double start_s = std::strtod(text.c_str() + pos, nullptr) / double(sysconf(_SC_CLK_TCK));
            double now_s = double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
            if (now_s >= start_s) return (now_s - start_s) * 1000.0;
        }
    }
#endif
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first_use).count();
}

}  // namespace plat
