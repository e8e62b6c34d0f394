#pragma once
// A wall-clock date and time with no time zone, counted in ticks of 100 ns
// from 0001-01-01 00:00:00, which is also the value of one never set.
#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/local_clock.h"

// A signed count of ticks; std::chrono seconds, hours and days convert to it.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

class DateTime {
  public:
    static constexpr std::int64_t TICKS_PER_SECOND = plat::LocalClock::kTicksPerSecond;
    static constexpr std::int64_t TICKS_PER_DAY = 86'400 * TICKS_PER_SECOND;
    // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t MAX_TICKS = 3'652'059 * TICKS_PER_DAY - 1;

    constexpr DateTime() = default;
    // Throws std::invalid_argument for a day that does not exist or a time out of range.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0);
    // Throws std::out_of_range outside 0001-01-01 to 9999-12-31.
    static DateTime FromTicks(std::int64_t ticks);
    // The device's local clock now.
    static DateTime Now();
    // Reads a date-time the way the device writes them: "yyyy-M-d H:m:s" with or
    // without leading zeros, or "M/d/yyyy h:m:s" with an optional AM or PM;
    // the seconds may be left out, and a date alone is its midnight.
    // Throws std::invalid_argument.
    static DateTime Parse(std::string_view text);

    std::int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // The same day at 00:00:00.
    DateTime Date() const { return FromTicks(ticks_ - ticks_ % TICKS_PER_DAY); }

    // Letters yyyy, MM, dd, HH (00 to 23), mm, ss and fff stand for the parts,
    // every other character for itself. Throws std::invalid_argument for other letters.
    std::string ToString(std::string_view format) const;

    // Both throw std::out_of_range when the result leaves the range of dates.
    friend DateTime operator+(DateTime time, TimeSpan span);
    friend DateTime operator-(DateTime time, TimeSpan span) { return time + (-span); }
    friend TimeSpan operator-(DateTime later, DateTime earlier) {
        return TimeSpan(later.ticks_ - earlier.ticks_);
    }
    friend auto operator<=>(const DateTime&, const DateTime&) = default;

  private:
    std::int64_t ticks_ = 0;
};
