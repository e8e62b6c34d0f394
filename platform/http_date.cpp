/*
 * Turns the fixed-width text of an HTTP date into seconds since the epoch, or into nothing. Length
 * and literal characters are checked first, so that each field can then be read at a fixed offset.
 * Names become table indexes and digit groups become numbers, with -1 as the failure of either,
 * and the calendar decides last on the day and its weekday.
 */
#include "platform/http_date.h"

#include <array>
#include <chrono>

namespace plat {

namespace {
// Sunday comes first so that an index equals the C encoding of std::chrono::weekday, which the
// last check compares.
constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The position of `name` in `names`, or -1.
template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// `count` decimal digits at `at`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    // Positions are not checked here: the caller must have made sure that at + count lies within
    // the text. A sign or a blank gives -1.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}
}  // namespace

std::optional<std::int64_t> ParseHttpDate(std::string_view text) {
    // "Sun, 06 Nov 1994 08:49:37 GMT": every field has its fixed place.
    constexpr std::string_view kShape = "www, dd mmm yyyy hh:mm:ss GMT";
    // The exact length, 29, keeps every offset below in range.
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool literal =
            kShape[i] == ',' || kShape[i] == ' ' || kShape[i] == ':' || (i >= kShape.size() - 3);
        if (literal && text[i] != kShape[i]) return std::nullopt;
    }
    const int weekdayIndex = IndexOf(kWeekdays, text.substr(0, 3));
    const int month = IndexOf(kMonths, text.substr(8, 3));
    const int day = Digits(text, 5, 2), year = Digits(text, 12, 4);
    const int hour = Digits(text, 17, 2), minute = Digits(text, 20, 2);
    const int second = Digits(text, 23, 2);
    // The day's upper limit depends on the month and is left to date.ok().
    if (weekdayIndex < 0 || month < 0 || day < 0 || year < 0 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60)
        return std::nullopt;
    namespace chrono = std::chrono;
    const chrono::year_month_day date{chrono::year(year),
                                      chrono::month(static_cast<unsigned>(month + 1)),
                                      chrono::day(static_cast<unsigned>(day))};
    // Refuses day 0, 31 Apr, or 29 Feb outside a leap year, before the date is converted to a day
    // count.
    if (!date.ok()) return std::nullopt;
    const chrono::sys_days days{date};
    if (chrono::weekday(days).c_encoding() != static_cast<unsigned>(weekdayIndex))
        return std::nullopt;
    // A leap second reads as the second after it.
    return days.time_since_epoch().count() * std::int64_t{86400} + hour * 3600 + minute * 60 +
           second;
}

}  // namespace plat
