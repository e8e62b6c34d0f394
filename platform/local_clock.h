#pragma once
// The device's clock and time zone, as the C library sees them (TZ honoured,
// re-read on every call). Unlike the engine's monotonic clock the player can
// set this one.
#include <cstdint>
#include <optional>

namespace plat {

class LocalClock {
  public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;  // ticks of 100 ns
    // Ticks from 0001-01-01 00:00:00 to 1970-01-01 00:00:00.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    // Universal time now, in ticks since the Unix epoch.
    static std::int64_t UnixTicksNow();
    // Local wall-clock time now, in ticks since 0001-01-01 00:00:00 of the local calendar.
    static std::int64_t LocalTicksNow();
    // Offset of the device's zone from universal time at that Unix second, in seconds
    // (28800 for UTC+8).
    static std::int32_t UtcOffsetSeconds(std::int64_t unixSeconds);

    // Tests: make "now" a fixed universal time in ticks since the Unix epoch, or
    // follow the real clock again with nothing.
    static void SetFakeUnixTicks(std::optional<std::int64_t> unixTicks);
};

}  // namespace plat
