/*
 * Pins down how a DateTime is built, printed, parsed and shifted, how the device clock finds its
 * offset from universal time, and how seconds counted from the local epoch become dates and back.
 * Dates are largely compared as text, so a failure prints a readable time. The checks that depend
 * on a zone hold a ScopedTimeZone while they call the clock or the helper. The faked clock is
 * shared state as well, so the test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <string>

#include "case_names.h"
#include "data/date_time.h"
#include "data/time_helper.h"
#include "data_test_support.h"
#include "platform/local_clock.h"

namespace {
using namespace std::chrono_literals;
using testsupport::ScopedTimeZone;

// The letters are only a label; the number alone sets the offset.
constexpr const char* kUtcPlus8 = "CST-8";
constexpr const char* kUtc = "UTC0";

std::string Text(DateTime time) {
    return time.ToString("yyyy-MM-dd HH:mm:ss.fff");
}

TEST(DateTime, NeverSetIsTheFirstDayOfYearOne) {
    EXPECT_EQ(Text(DateTime()), "0001-01-01 00:00:00.000");
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), plat::LocalClock::kUnixEpochTicks);
    // Digits below the millisecond are cut, not rounded: rounding the last tick up would need the
    // year 10000.
    EXPECT_EQ(Text(DateTime::FromTicks(DateTime::MAX_TICKS)), "9999-12-31 23:59:59.999");
}

TEST(DateTime, FormatsAndTakesApart) {
    // The last argument is milliseconds, so 45 must print as .045, not .45.
    const DateTime time(2024, 5, 2, 9, 5, 7, 45);
    EXPECT_EQ(time.ToString(TimeHelper::TIME_FORMAT), "2024-05-02 09:05:07");
    EXPECT_EQ(time.ToString("yyyy-MM-dd"), "2024-05-02");
    EXPECT_EQ(time.ToString("HH:mm:ss.fff"), "09:05:07.045");
    EXPECT_EQ(DateTime(2024, 5, 2, 23, 0, 0).ToString("HH"), "23");
    EXPECT_EQ(Text(time.Date()), "2024-05-02 00:00:00.000");
    // A letter outside the known fields, here T, is refused rather than copied into the output.
    EXPECT_THROW(time.ToString("yyyy-MM-ddTHH"), std::invalid_argument);
}

TEST(DateTime, ArithmeticStaysWithinTheRangeOfDates) {
    EXPECT_EQ(Text(DateTime(2024, 2, 28, 23, 59, 59) + 1s), "2024-02-29 00:00:00.000");
    EXPECT_EQ(Text(DateTime(2023, 12, 31) + std::chrono::days(1)), "2024-01-01 00:00:00.000");
    EXPECT_EQ(DateTime(2024, 3, 1) - DateTime(2024, 2, 1), TimeSpan(std::chrono::days(29)));
    // One tick past either end throws out_of_range, while fields that name no real date or hour
    // throw invalid_argument.
    EXPECT_THROW(DateTime() - TimeSpan(1), std::out_of_range);
    EXPECT_THROW(DateTime::FromTicks(DateTime::MAX_TICKS) + TimeSpan(1), std::out_of_range);
    // This sum does not fit in 64 bits, so the range must be checked before adding; signed
    // overflow is undefined.
    EXPECT_THROW(DateTime(2024, 1, 1) + TimeSpan(INT64_MAX), std::out_of_range);
    EXPECT_THROW(DateTime(2023, 2, 29), std::invalid_argument);
    EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), std::invalid_argument);
}

TEST(DateTime, ParsesTheDevicesForms) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Slashed dates put the month first. With a 12-hour mark, 12 AM becomes hour 0, 12 PM stays 12
    // and 01 pm becomes 13; hour 00 with AM is accepted too.
    const Case cases[] = {
        {"2024-05-01 21:10:00", "2024-05-01 21:10:00"},
        {"2019-3-5 0:0:0", "2019-03-05 00:00:00"},
        {"2019-3-5 23:59:59", "2019-03-05 23:59:59"},
        {"2019-03-05", "2019-03-05 00:00:00"},
        {"2019-03-05 13:45", "2019-03-05 13:45:00"},
        {"11/30/2018 00:00:00 AM", "2018-11-30 00:00:00"},
        {"11/30/2018 12:00:00 AM", "2018-11-30 00:00:00"},
        {"11/30/2018 12:30:00 PM", "2018-11-30 12:30:00"},
        {"11/30/2018 01:02:03 pm", "2018-11-30 13:02:03"},
        {"11/30/2018 13:02:03", "2018-11-30 13:02:03"},
        {"2/29/2024", "2024-02-29 00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTime::Parse(c.text).ToString(TimeHelper::TIME_FORMAT), c.expected) << c.text;
}

TEST(DateTime, RefusesTextThatIsNoDateTime) {
    // An hour above 12 clashes with PM, a date needs its day, and an hour needs its minutes.
    for (const char* text :
         {"", "hello", "2024-13-01", "2023-02-29", "2024-05-01 24:00:00", "2024-05-01 13:00:00 PM",
          "2024-05-01 10:00:00 extra", "2024/05/01", "2024-05", "2024-05-01 10", "0000-01-01"})
        EXPECT_THROW(DateTime::Parse(text), std::invalid_argument) << text;
}

TEST(LocalClock, OffsetFollowsTheZoneAndTheInstant) {
    {
        ScopedTimeZone zone(kUtcPlus8);
        EXPECT_EQ(plat::LocalClock::UtcOffsetSeconds(0), 8 * 3600);
    }
    {
        ScopedTimeZone zone("UTC-8");  // the POSIX form counts west of Greenwich: this is UTC+8
        EXPECT_EQ(plat::LocalClock::UtcOffsetSeconds(0), 8 * 3600);
    }
    {
        ScopedTimeZone zone(kUtc);
        EXPECT_EQ(plat::LocalClock::UtcOffsetSeconds(0), 0);
    }
    // Summer time runs from the second Sunday in March to the first Sunday in November, so one
    // zone gives two offsets depending on the instant asked about.
    ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(plat::LocalClock::UtcOffsetSeconds(1577836800), -5 * 3600);  // 2020-01-01
    EXPECT_EQ(plat::LocalClock::UtcOffsetSeconds(1593561600), -4 * 3600);  // 2020-07-01
}

TEST(LocalClock, NowIsUniversalTimeMovedIntoTheZone) {
    ScopedTimeZone zone(kUtcPlus8);
    plat::LocalClock::SetFakeUnixTicks(1577836800LL * DateTime::TICKS_PER_SECOND);
    EXPECT_EQ(Text(DateTime::Now()), "2020-01-01 08:00:00.000");
    // A fake left in place would carry over into later tests of the same process.
    plat::LocalClock::SetFakeUnixTicks(std::nullopt);
}

using testsupport::PrintTo;  // a case prints as its name

struct ZoneCase {
    const char* name;
    const char* zone;
    const char* epoch;  // the local epoch in that zone
};

class TimeHelperInZone : public ::testing::TestWithParam<ZoneCase> {
  protected:
    // Built with the fixture, so the zone is already in force when the test body makes its first
    // call.
    ScopedTimeZone zone{GetParam().zone};
};

TEST_P(TimeHelperInZone, CountsFromTheLocalEpoch) {
    const DateTime epoch = TimeHelper::LocalEpoch();
    EXPECT_EQ(Text(epoch), GetParam().epoch);
    EXPECT_EQ(TimeHelper::GetTime(""), epoch);
    // The epoch's own shift is added to the expected date: at UTC+8 that is 8 hours, giving 08:00
    // on 2020-01-01.
    EXPECT_EQ(TimeHelper::GetTime("1577836800"),
              DateTime(2020, 1, 1) + (epoch - DateTime(1970, 1, 1)));
    EXPECT_EQ(TimeHelper::GetTime("-60"), epoch - 60s);
    EXPECT_EQ(TimeHelper::SecToDate(86400), epoch + std::chrono::days(1));

    struct Case {
        TimeSpan afterEpoch;
        const char* converted;  // ConvertDateTime: truncated toward zero
        std::int64_t seconds;   // DateTimeSecs: to the nearest, halves to even
    };
    // 1500ms and 2500ms both round to 2, the even neighbour, while -1600ms truncates to -1 but
    // rounds to -2. The last case is one tick short of half a second.
    const Case cases[] = {
        {-1s, "-1", -1},     {1900ms, "1", 2},    {500ms, "0", 0},
        {1500ms, "1", 2},    {2500ms, "2", 2},    {-500ms, "0", 0},
        {-1500ms, "-1", -2}, {-1600ms, "-1", -2}, {TimeSpan(4'999'999), "0", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeHelper::ConvertDateTime(epoch + c.afterEpoch), c.converted) << c.converted;
        EXPECT_EQ(TimeHelper::DateTimeSecs(epoch + c.afterEpoch), c.seconds) << c.converted;
    }
    // The text is clamped to the 32-bit signed range: 2100 lies about 4.1 billion seconds after
    // the epoch.
    EXPECT_EQ(TimeHelper::ConvertDateTime(DateTime(2100, 1, 1)), "2147483647");
    EXPECT_EQ(TimeHelper::ConvertDateTime(DateTime(1, 1, 1)), "-2147483648");
}

INSTANTIATE_TEST_SUITE_P(Zones, TimeHelperInZone,
                         ::testing::Values(ZoneCase{"UtcPlus8", kUtcPlus8,
                                                    "1970-01-01 08:00:00.000"},
                                           ZoneCase{"Utc", kUtc, "1970-01-01 00:00:00.000"}),
                         testsupport::CaseName());

TEST(TimeHelper, GetTimeOfTheUnixTimeOf2020AtUtcPlus8) {
    ScopedTimeZone zone(kUtcPlus8);
    EXPECT_EQ(Text(TimeHelper::GetTime("1577836800")), "2020-01-01 08:00:00.000");
}

TEST(TimeHelper, GetTimeRefusesTextThatIsNoWholeNumber) {
    EXPECT_THROW(TimeHelper::GetTime("12a"), std::invalid_argument);
    EXPECT_THROW(TimeHelper::GetTime("1.5"), std::invalid_argument);
    // A valid whole number, but over three million years of seconds, far past the last date, hence
    // the different exception.
    EXPECT_THROW(TimeHelper::GetTime("99999999999999"), std::out_of_range);
}

TEST(TimeHelper, StartAndEndOfDay) {
    struct Case {
        DateTime given;
        const char* start;
        const char* end;
    };
    // 00:45 is kept as its own start, milliseconds included, and 23:05 as its own end. The hours
    // between widen to midnight and to 23:59:59.000, the day's last whole second.
    const Case cases[] = {
        {DateTime(2019, 3, 5, 0, 45, 10, 250), "2019-03-05 00:45:10.250",
         "2019-03-05 23:59:59.000"},
        {DateTime(2019, 3, 5, 13, 45, 10), "2019-03-05 00:00:00.000", "2019-03-05 23:59:59.000"},
        {DateTime(2019, 3, 5, 23, 5, 0), "2019-03-05 00:00:00.000", "2019-03-05 23:05:00.000"},
        {DateTime(2019, 3, 5, 8, 0, 0), "2019-03-05 00:00:00.000", "2019-03-05 23:59:59.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(TimeHelper::GetStartDateTime(c.given)), c.start) << Text(c.given);
        EXPECT_EQ(Text(TimeHelper::GetEndDateTime(c.given)), c.end) << Text(c.given);
    }
}

}  // namespace
