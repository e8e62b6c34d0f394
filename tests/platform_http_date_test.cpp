/*
 * Runs plat::ParseHttpDate once per table row and compares its result with the row's expected
 * seconds, or with nullopt where the text must be refused.
 */
#include "platform/http_date.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "case_names.h"

namespace {
using testsupport::PrintTo;

struct DateCase {
    const char* name;
    std::string_view text;
    // An empty optional means refused, which keeps a failure distinct from the Epoch row's valid
    // 0.
    std::optional<std::int64_t> seconds;  // since 1970, UTC
};

// The leap second 23:59:60 on 31 Dec 2016 must give 1483228800, the same as 00:00:00 on 1 Jan
// 2017. The 2053 row, 2619345600, exceeds a signed 32-bit count's 2147483647.
const DateCase kDateCases[] = {
    {"Rfc9110Example", "Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
    {"Epoch", "Thu, 01 Jan 1970 00:00:00 GMT", 0},
    {"LeapDay", "Thu, 29 Feb 2024 23:59:59 GMT", 1709251199},
    {"After2038", "Wed, 01 Jan 2053 12:00:00 GMT", 2619345600},
    {"LeapSecondReadsAsTheNext", "Sat, 31 Dec 2016 23:59:60 GMT", 1483228800},
    {"WrongWeekday", "Mon, 06 Nov 1994 08:49:37 GMT", std::nullopt},
    {"NoSuchDay", "Fri, 29 Feb 2019 10:00:00 GMT", std::nullopt},
    {"Hour24", "Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
    {"Minute60", "Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
    {"LowerCaseMonth", "Sun, 06 nov 1994 08:49:37 GMT", std::nullopt},
    {"NotGmt", "Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},
    {"ObsoleteRfc850", "Sunday, 06-Nov-94 08:49:37 GMT", std::nullopt},
    {"ObsoleteAsctime", "Sun Nov  6 08:49:37 1994", std::nullopt},
    {"SignInADigitField", "Sun, +6 Nov 1994 08:49:37 GMT", std::nullopt},
    {"TrailingSpace", "Sun, 06 Nov 1994 08:49:37 GMT ", std::nullopt},
    {"Empty", "", std::nullopt},
};

class HttpDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(HttpDateTest, ReadsOnlyTheFixedDateFormat) {
    EXPECT_EQ(plat::ParseHttpDate(GetParam().text), GetParam().seconds) << GetParam().text;
}

// GoogleTest needs the generated names unique within the suite and without spaces.
INSTANTIATE_TEST_SUITE_P(Texts, HttpDateTest, ::testing::ValuesIn(kDateCases),
                         testsupport::CaseName());

}  // namespace
