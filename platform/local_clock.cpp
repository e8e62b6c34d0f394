/*
 * Reads the time in 100 ns ticks, from the system clock or from one process-wide fixed value that
 * replaces it. Local time is that universal time plus the zone offset at the same second, so a
 * faked time still goes through the device's zone rules.
 */
#include "platform/local_clock.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <string>

namespace plat {
namespace {
// Marks that no time is faked, so this one value cannot itself be used as a fake.
constexpr std::int64_t kNoFake = std::numeric_limits<std::int64_t>::min();
std::atomic<std::int64_t> g_fakeUnixTicks{kNoFake};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    // Plain division truncates towards zero: one tick before 1970, -1 / 10,000,000 gives second 0,
    // corrected here to -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

std::int64_t LocalClock::UnixTicksNow() {
    const std::int64_t fake = g_fakeUnixTicks.load();
    if (fake != kNoFake) return fake;
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t LocalClock::LocalTicksNow() {
    const std::int64_t unixTicks = UnixTicksNow();
    const std::int64_t offset = UtcOffsetSeconds(FloorDiv(unixTicks, kTicksPerSecond));
    return kUnixEpochTicks + unixTicks + offset * kTicksPerSecond;
}

std::int32_t LocalClock::UtcOffsetSeconds(std::int64_t unixSeconds) {
    ::tzset();  // a TZ changed since the last call must count
    const time_t when = static_cast<time_t>(unixSeconds);
    tm local{};
    if (!::localtime_r(&when, &local))
        throw std::runtime_error("local clock: no local time for Unix second " +
                                 std::to_string(unixSeconds));
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

void LocalClock::SetFakeUnixTicks(std::optional<std::int64_t> unixTicks) {
    g_fakeUnixTicks.store(unixTicks.value_or(kNoFake));
}

}  // namespace plat
