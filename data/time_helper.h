#pragma once
// Conversions between date-times, seconds since the local epoch (the Unix
// epoch as wall-clock time of the device's zone) and the ends of a day.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/date_time.h"

class TimeHelper {
  public:
    // The text form of stored time stamps.
    static constexpr std::string_view TIME_FORMAT = "yyyy-MM-dd HH:mm:ss";

    // 1970-01-01 00:00:00 universal time, as wall-clock time of the device's zone.
    static DateTime LocalEpoch();

    // Decimal seconds since the epoch; an empty text is the epoch itself.
    // Throws std::invalid_argument for other text, std::out_of_range past the dates.
    static DateTime GetTime(const std::string& timeStamp);
    static DateTime SecToDate(std::int64_t timeStamp);
    // Seconds since the epoch, truncated toward zero and held within 32 bits, as decimal text.
    static std::string ConvertDateTime(DateTime time);
    // Seconds since the epoch, rounded to the nearest, a half to the even neighbour.
    static std::int64_t DateTimeSecs(DateTime time);
    // The start (00:00:00) and end (23:59:59) of the day; a time already in the
    // first or last hour of its day is returned as it is.
    static DateTime GetStartDateTime(DateTime d);
    static DateTime GetEndDateTime(DateTime d);
};
