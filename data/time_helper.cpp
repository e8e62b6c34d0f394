/*
 * Converts between second counts and date-times, and moves a time to the ends of its day. Both
 * directions go through LocalEpoch, so the zone offset cancels out in a round trip while the zone
 * stays the same. The day-end functions use neither the epoch nor the zone.
 */
#include "data/time_helper.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "platform/local_clock.h"

DateTime TimeHelper::LocalEpoch() {
    return DateTime(1970, 1, 1) + std::chrono::seconds(plat::LocalClock::UtcOffsetSeconds(0));
}

DateTime TimeHelper::GetTime(const std::string& timeStamp) {
    // Seven zeros turn seconds into ticks.
    const std::string ticksText = timeStamp + "0000000";
    std::int64_t ticks = 0;
    const char* end = ticksText.data() + ticksText.size();
    const auto [stop, error] = std::from_chars(ticksText.data(), end, ticks);
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("TimeHelper: time stamp '" + timeStamp + "' is too large");
    // The stop check refuses trailing text: "12a" parses as 12 but stops at the letter. Empty text
    // has become seven zeros and passes as 0.
    if (error != std::errc() || stop != end)
        throw std::invalid_argument("TimeHelper: time stamp '" + timeStamp +
                                    "' is not a whole number");
    return LocalEpoch() + TimeSpan(ticks);
}

DateTime TimeHelper::SecToDate(std::int64_t timeStamp) {
    return LocalEpoch() + std::chrono::seconds(timeStamp);
}

std::string TimeHelper::ConvertDateTime(DateTime time) {
    const std::int64_t seconds = (time - LocalEpoch()).count() / DateTime::TICKS_PER_SECOND;
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    return std::to_string(seconds < lowest ? lowest : seconds > highest ? highest : seconds);
}

std::int64_t TimeHelper::DateTimeSecs(DateTime time) {
    const std::int64_t ticks = (time - LocalEpoch()).count();
    constexpr std::int64_t half = DateTime::TICKS_PER_SECOND / 2;
    std::int64_t seconds = ticks / DateTime::TICKS_PER_SECOND;
    const std::int64_t rest = ticks % DateTime::TICKS_PER_SECOND;  // same sign as ticks
    // Parity is taken before either adjustment. 2.5 s gives 2 with rest equal to half and stays 2,
    // while 3.5 s becomes 4 and -1.5 s becomes -2.
    const bool odd = seconds % 2 != 0;
    if (rest > half || (rest == half && odd)) ++seconds;
    if (rest < -half || (rest == -half && odd)) --seconds;
    return seconds;
}

DateTime TimeHelper::GetStartDateTime(DateTime d) {
    return d.Hour() == 0 ? d : d.Date();
}

DateTime TimeHelper::GetEndDateTime(DateTime d) {
    return d.Hour() == 23 ? d : d.Date() + std::chrono::seconds(23 * 3600 + 59 * 60 + 59);
}
