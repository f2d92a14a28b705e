#pragma once
// Clock: Unix seconds, milliseconds since start and local calendar dates.
// The game reads time only through this interface, so tests can set any date.
#include <cstdint>
#include <string>

namespace plat {

struct CivilTime {
    int year = 1970, month = 1, day = 1;  ///< month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
    int weekday = 4;                      ///< 0 = Sunday .. 6 = Saturday
    /// "YYYY-MM-DD", zero-padded.
    std::string date_key() const;
};

class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since 1970-01-01 UTC.
    virtual std::int64_t unix_time() const = 0;
    /// Milliseconds since the program started.
    virtual std::uint64_t ticks_ms() const = 0;
    /// Local calendar time of a Unix time (the process's time zone, TZ honoured).
    virtual CivilTime local_time(std::int64_t unix) const;
    /// Unix time of a local calendar time (normalises out-of-range fields like mktime).
    virtual std::int64_t unix_from_local(const CivilTime& t) const;

    CivilTime now_local() const { return local_time(unix_time()); }
    /// Today's local date shifted by whole calendar days ("YYYY-MM-DD"; -1 is yesterday).
    /// Pure calendar arithmetic on the date, so no clock change can shift it.
    std::string local_date_key(int day_offset = 0) const;
    /// The UTC calendar date of a Unix time ("YYYY-MM-DD").
    static std::string utc_date_key(std::int64_t unix);
    /// The date `days` calendar days after y-m-d ("YYYY-MM-DD").
    static std::string shifted_date_key(int y, int m, int d, std::int64_t days);
    /// UTC calendar time of a Unix time (pure arithmetic).
    static CivilTime utc_time(std::int64_t unix);
    /// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
    static std::int64_t days_from_civil(int y, int m, int d);
    static void civil_from_days(std::int64_t days, int& y, int& m, int& d);
};

/// The real clock.
class SystemClock : public Clock {
public:
    SystemClock();
    std::int64_t unix_time() const override;
    std::uint64_t ticks_ms() const override;

private:
    std::int64_t start_ns_;
};

/// A clock that stands still until told otherwise (tests, diagnostic modes).
class ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t unix = 1767225600 /* 2026-01-01 00:00 UTC */) : unix_(unix) {}
    std::int64_t unix_time() const override { return unix_; }
    std::uint64_t ticks_ms() const override { return std::uint64_t(elapsed_ * 1000.0 + 0.5); }
    void set_unix(std::int64_t unix) { unix_ = unix; }
    /// Sets the clock to a local calendar time.
    void set_local(int y, int m, int d, int hour = 12, int minute = 0, int second = 0);
    /// Moves both the Unix time and the ticks forward; a negative step moves only the
    /// Unix time back (a clock change), since the ticks count time since start.
    void advance(double seconds);

private:
    std::int64_t unix_;
    double frac_ = 0;     ///< the part of a second not yet in unix_, 0 <= frac_ < 1
    double elapsed_ = 0;  ///< seconds the ticks have counted
};

/// Milliseconds since the process started (on Linux from /proc, elsewhere since the first
/// call): the start-up figures of the hosts and the game.
double ms_since_process_start();

}  // namespace plat
