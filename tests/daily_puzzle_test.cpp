// The puzzle of the day: the same day gives the same puzzle on every build, and every day's
// puzzle passes the level checker's rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "case_names.h"
#include "puzzle/daily_puzzle.h"
#include "puzzle/day_random.h"
#include "puzzle/level_check.h"

namespace {

using puzzle::CivilDay;
using puzzle::DailyPuzzle;

// A Monday: four differences.
constexpr CivilDay kPinnedDay{2027, 1, 4};

std::string Text(CivilDay d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

CivilDay DayAfter(CivilDay d, int days) {
    return puzzle::DayOfNumber(puzzle::DayNumber(d) + days);
}

// The level checker's verdict on the puzzle as the level panel gets it.
std::vector<std::string> Problems(const DailyPuzzle& p) {
    const nlohmann::json tree = puzzle::DailyLevelTree(p, "Daily", "T", "B");
    return levelcheck::CheckLevelTree(
               tree, "Daily",
               [&](const std::string& sprite) {
                   return sprite == "T" ? &p.top : sprite == "B" ? &p.bottom : nullptr;
               })
        .problems;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(DayRandom, DrawsTheFixedSplitMixSequence) {
    // SplitMix64's published first outputs for seed 0.
    puzzle::DayRandom random(0);
    EXPECT_EQ(random.Next(), 0xE220A8397B1DCDAFu);
    EXPECT_EQ(random.Next(), 0x6E789E6AA1B965F4u);
    EXPECT_EQ(random.Next(), 0x06C45D188009454Fu);
    puzzle::DayRandom a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        const int drawn = a.Between(-3, 3);
        ASSERT_GE(drawn, -3);
        ASSERT_LE(drawn, 3);
        ASSERT_EQ(drawn, b.Between(-3, 3));
    }
    EXPECT_EQ(a.Between(5, 5), 5);
}

TEST(DailyPuzzleCalendar, DayNumbersAndTheWeeksDifferenceCounts) {
    EXPECT_EQ(puzzle::DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(puzzle::DayNumber({1969, 12, 31}), -1);
    EXPECT_EQ(puzzle::DayNumber({2000, 2, 29}) + 1, puzzle::DayNumber({2000, 3, 1}));
    EXPECT_EQ(puzzle::DayNumber({2100, 3, 1}) - puzzle::DayNumber({2100, 2, 28}), 1);
    EXPECT_EQ(puzzle::DayNumber({2027, 1, 4}), 20822);
    for (int n : {-800000, -1, 0, 59, 60, 11016, 20822, 47541, 800000}) {
        EXPECT_EQ(puzzle::DayNumber(puzzle::DayOfNumber(n)), n);
    }
    // From Monday 2027-01-04 to Sunday 2027-01-10.
    const int expected[7] = {4, 5, 5, 6, 6, 7, 7};
    for (int i = 0; i < 7; ++i) {
        const CivilDay day = DayAfter(kPinnedDay, i);
        EXPECT_EQ(puzzle::DifferenceCount(day), expected[i]) << Text(day);
    }
    EXPECT_EQ(Text(DayAfter({2027, 12, 30}, 3)), "2028-01-02");
    EXPECT_EQ(Text(DayAfter({2028, 2, 28}, 1)), "2028-02-29");
}

TEST(DailyPuzzle, TheSameDayGivesTheSamePuzzleAndAnotherDayAnother) {
    const DailyPuzzle a = puzzle::MakeDailyPuzzle(kPinnedDay);
    const DailyPuzzle b = puzzle::MakeDailyPuzzle(kPinnedDay);
    EXPECT_EQ(a.theme, b.theme);
    EXPECT_EQ(a.redraws, b.redraws);
    ASSERT_EQ(a.spots.size(), b.spots.size());
    for (size_t i = 0; i < a.spots.size(); ++i) {
        EXPECT_EQ(a.spots[i].x0, b.spots[i].x0);
        EXPECT_EQ(a.spots[i].y0, b.spots[i].y0);
        EXPECT_EQ(a.spots[i].x1, b.spots[i].x1);
        EXPECT_EQ(a.spots[i].y1, b.spots[i].y1);
    }
    EXPECT_TRUE(a.top.rgba == b.top.rgba);
    EXPECT_TRUE(a.bottom.rgba == b.bottom.rgba);

    const DailyPuzzle next = puzzle::MakeDailyPuzzle(DayAfter(kPinnedDay, 7));
    EXPECT_NE(puzzle::PictureChecksum(next.top), puzzle::PictureChecksum(a.top));
}

// Pinned so that a change of the drawing, of the random sequence or a difference between
// compilers (g++ here, clang in the thread sanitizer's build) shows. A deliberate change of
// the drawing updates these figures.
TEST(DailyPuzzle, APinnedDayKeepsItsPicturesAndSpots) {
    const DailyPuzzle p = puzzle::MakeDailyPuzzle(kPinnedDay);
    EXPECT_EQ(p.theme, "winter");
    EXPECT_EQ(p.top.w, 1000);
    EXPECT_EQ(p.top.h, 700);
    EXPECT_EQ(puzzle::PictureChecksum(p.top), 0x60DB417E0E077330u);
    EXPECT_EQ(puzzle::PictureChecksum(p.bottom), 0x816312067D947FF2u);
    const std::vector<std::array<int, 4>> spots = {
        {68, 48, 198, 224}, {623, 314, 783, 520}, {47, 379, 197, 509}, {223, 118, 357, 248}};
    ASSERT_EQ(p.spots.size(), spots.size());
    for (size_t i = 0; i < spots.size(); ++i) {
        const auto& s = p.spots[i];
        EXPECT_EQ((std::array<int, 4>{s.x0, s.y0, s.x1, s.y1}), spots[i]) << "spot " << i + 1;
    }
}

// A day of each of the other themes, pinned as the one above: each theme draws in code of
// its own.
TEST(DailyPuzzle, ADayOfEachThemeKeepsItsPictures) {
    struct Pinned {
        CivilDay day;
        const char* theme;
        std::uint64_t top, bottom;
    };
    const Pinned days[] = {
        {{2027, 1, 1}, "night town", 0x2508AE8D934151DAu, 0xFCFEC0D14FC2C39Eu},
        {{2027, 1, 2}, "meadow", 0x7796B307B4FC9E09u, 0x877BE5EC8AA62483u},
        {{2027, 1, 3}, "under the sea", 0x81C4212977B4CBF6u, 0xDBDE9F3A8219525Bu},
        {{2027, 1, 5}, "garden", 0xD698ADB142D28150u, 0x5E66BBE69D258BB2u},
    };
    for (const Pinned& d : days) {
        SCOPED_TRACE(Text(d.day));
        const DailyPuzzle p = puzzle::MakeDailyPuzzle(d.day);
        EXPECT_EQ(p.theme, d.theme);
        EXPECT_EQ(puzzle::PictureChecksum(p.top), d.top);
        EXPECT_EQ(puzzle::PictureChecksum(p.bottom), d.bottom);
    }
}

TEST(DailyPuzzle, TheLevelTreeHasTheStoredLevelsShape) {
    DailyPuzzle p;
    p.spots = {{100, 200, 240, 340}, {0, 0, 130, 130}};
    const nlohmann::json tree = puzzle::DailyLevelTree(p, "Daily-2027-1-4", "D/top", "D/bottom");
    EXPECT_EQ(tree["name"], "Daily-2027-1-4");
    EXPECT_EQ(tree["components"][0]["type"], "LvlPicSc");
    const nlohmann::json& top = tree["children"][0];
    const nlohmann::json& bottom = tree["children"][1];
    EXPECT_EQ(top["components"][0]["sprite"], "D/top");
    EXPECT_EQ(bottom["components"][0]["sprite"], "D/bottom");
    ASSERT_EQ(bottom["children"].size(), 2u);
    // Picture pixels (y down, from the corner) to the copy's frame (y up, from its centre).
    EXPECT_EQ(bottom["children"][0]["pos"], nlohmann::json({-330, 80, 0}));
    EXPECT_EQ(bottom["children"][0]["size"], nlohmann::json({140, 140}));
    EXPECT_EQ(bottom["children"][1]["pos"], nlohmann::json({-435, 285, 0}));
    EXPECT_EQ(top["children"][1]["components"][1]["spot"], "Bottom/Spot2");
}

// The checker reads the puzzle's pictures from memory: a change left outside every spot, a
// spot dropped or a spot moved off its change is refused.
TEST(DailyPuzzle, TheCheckerRefusesASpoiltPuzzle) {
    const DailyPuzzle intact = puzzle::MakeDailyPuzzle(kPinnedDay);
    ASSERT_EQ(Problems(intact), std::vector<std::string>{});
    struct Case {
        const char* name;
        void (*spoil)(DailyPuzzle&);
        const char* problem;
    };
    const Case cases[] = {
        {"a stray change",
         [](DailyPuzzle& p) {
             for (int y = 640; y < 660; ++y) {
                 for (int x = 480; x < 500; ++x) p.bottom.Pixel(x, y)[0] ^= 0x80;
             }
         },
         "outside every spot"},
        {"a spot dropped", [](DailyPuzzle& p) { p.spots.pop_back(); }, "outside every spot"},
        {"a spot moved off its change",
         [](DailyPuzzle& p) {
             p.spots[0].x0 -= 60;
             p.spots[0].x1 -= 60;
         },
         "not centred"},
        {"a spot too small", [](DailyPuzzle& p) { p.spots[1].x1 = p.spots[1].x0 + 100; },
         "smaller than the minimum tap area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DailyPuzzle p = intact;
        c.spoil(p);
        const std::vector<std::string> problems = Problems(p);
        EXPECT_NE(Joined(problems).find(c.problem), std::string::npos) << Joined(problems);
    }
}

// A year of puzzles from a fixed date, in twelve blocks run side by side. Under a sanitizer
// each block keeps only its first days (SPOTDIFF_DAILY_DAYS_PER_BLOCK), as one puzzle costs
// several times as much there; the plain build runs the whole year.
struct YearBlock {
    const char* name;
    int first;  // days after 2027-01-01
};
using testsupport::PrintTo;

class DailyPuzzleYear : public ::testing::TestWithParam<YearBlock> {};

TEST_P(DailyPuzzleYear, EveryDayPassesTheLevelChecker) {
    constexpr int kBlock = 31;  // twelve blocks of 31 cover 365 days
    constexpr int kDays =
        SPOTDIFF_DAILY_DAYS_PER_BLOCK < kBlock ? SPOTDIFF_DAILY_DAYS_PER_BLOCK : kBlock;
    int redrawn = 0, redraws = 0;
    for (int i = 0; i < kDays && GetParam().first + i < 365; ++i) {
        const CivilDay day = DayAfter({2027, 1, 1}, GetParam().first + i);
        SCOPED_TRACE(Text(day));
        const DailyPuzzle p = puzzle::MakeDailyPuzzle(day);
        EXPECT_EQ(static_cast<int>(p.spots.size()), puzzle::DifferenceCount(day));
        EXPECT_EQ(Problems(p), std::vector<std::string>{});
        redrawn += p.redraws > 0 ? 1 : 0;
        redraws += p.redraws;
    }
    // Each redraw is another drawing the player waits for (about 0.4 s in a phone's browser):
    // the composition keeps them rare, at most one for every two days.
    EXPECT_LE(redraws, kDays / 2 + 1);
    RecordProperty("redrawn_days", redrawn);
    RecordProperty("redraws", redraws);
    std::printf("%s: %d days redrawn, %d redraws\n", GetParam().name, redrawn, redraws);
}

INSTANTIATE_TEST_SUITE_P(Blocks, DailyPuzzleYear,
                         ::testing::Values(YearBlock{"Jan", 0}, YearBlock{"Feb", 31},
                                           YearBlock{"Mar", 62}, YearBlock{"Apr", 93},
                                           YearBlock{"May", 124}, YearBlock{"Jun", 155},
                                           YearBlock{"Jul", 186}, YearBlock{"Aug", 217},
                                           YearBlock{"Sep", 248}, YearBlock{"Oct", 279},
                                           YearBlock{"Nov", 310}, YearBlock{"Dec", 341}),
                         testsupport::CaseName());

}  // namespace
