// The daily puzzle's record: days solved, the streak and the best streak over network
// days, the day's best time; kept beside the save record and read as far as it goes
// when damaged.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "case_names.h"
#include "game/daily_record.h"
#include "game/level_bests.h"
#include "game_test_support.h"
#include "platform/log.h"

// Failures name the fields.
void PrintTo(const DailyState& s, std::ostream* out) {
    *out << "{daysSolved " << s.daysSolved << ", streak " << s.streak << ", bestStreak "
         << s.bestStreak << ", lastDay " << (s.lastDay ? s.lastDay->ToString("yyyy-MM-dd") : "none")
         << ", lastDaySeconds " << s.lastDaySeconds << "}";
}

namespace gametest {
namespace {

using testsupport::PrintTo;

// The tables use this with and without a time of day. Expected states use the bare date, because
// the record keeps the day of a solve and drops its hour.
DateTime Day(const char* text) {
    return DateTime::Parse(text);
}

class DailyRecordTest : public GameTest {
  protected:
    // Reads the file again on each call, so a check sees what is on disk and not what the record
    // holds in memory. Text that is not JSON makes the parse throw, which fails the test.
    nlohmann::json StoredDaily() const {
        return nlohmann::json::parse(testsupport::ReadFile(saveFolder_.path() / "daily.json"));
    }
    std::filesystem::path DailyFile() const { return saveFolder_.path() / "daily.json"; }
};

struct Solve {
    const char* day;  // when, as the network clock has it
    double seconds;
};
// One row: the solves in the order they are recorded, then the state they must lead to. The
// state's values stand in the order daysSolved, streak, bestStreak, lastDay, lastDaySeconds.
struct StreakCase {
    const char* name;
    std::vector<Solve> solves;
    DailyState after;
    bool lastCounted;  // the last solve was its day's first
};

class Streaks : public DailyRecordTest, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(Streaks, FollowTheNetworkDays) {
    const StreakCase& c = GetParam();
    DailySolve last;
    // Only the last solve's answer is kept; the earlier ones are checked through what they leave
    // in the counts.
    for (const Solve& s : c.solves) last = DailyRecord::Ins().Record(Day(s.day), s.seconds);
    // The state handed back by the solve and the one the record holds must agree, so both are
    // compared with the same row.
    EXPECT_EQ(last.state, c.after);
    EXPECT_EQ(DailyRecord::Ins().state(), c.after);
    EXPECT_EQ(last.firstToday, c.lastCounted);
    // Written at once, and read back the same by the next run.
    EXPECT_EQ(StoredDaily(), DailyRecord::ToJson(c.after));
    // The state in memory goes with the old run, so the same values afterwards can only come from
    // daily.json.
    Restart();
    EXPECT_EQ(DailyRecord::Ins().state(), c.after);
}

// Days are calendar days, not spans of 24 hours: 23:59:59 and 00:00:00 one second later make a
// streak of 2. In the missed-day row the 23rd and 24th give 2, then the 26th starts again at 1
// while the best stays 2. A solve dated before the last one, the 20th after the 26th, still adds a
// day solved, but it restarts the streak and moves lastDay back. In the leap year row February
// 28th, 29th and March 1st follow each other, which gives the streak of 3.
INSTANTIATE_TEST_SUITE_P(
    Days, Streaks,
    ::testing::Values(
        StreakCase{"OneDay", {{"2026-12-26 09:00:00", 40}}, {1, 1, 1, Day("2026-12-26"), 40}, true},
        StreakCase{"ThreeDaysInARow",
                   {{"2026-12-24 23:59:59", 50}, {"2026-12-25 00:00:00", 45}, {"2026-12-26", 30}},
                   {3, 3, 3, Day("2026-12-26"), 30},
                   true},
        StreakCase{"AMissedDayEndsTheStreak",
                   {{"2026-12-23", 50}, {"2026-12-24", 50}, {"2026-12-26", 20}},
                   {3, 1, 2, Day("2026-12-26"), 20},
                   true},
        StreakCase{"TwoSolvesOnOneDayCountOnce",
                   {{"2026-12-25", 50}, {"2026-12-26 08:00:00", 40}, {"2026-12-26 21:00:00", 55}},
                   {2, 2, 2, Day("2026-12-26"), 40},
                   false},
        StreakCase{"ALaterFasterSolveIsTheDaysBest",
                   {{"2026-12-26 08:00:00", 40}, {"2026-12-26 08:05:00", 25}},
                   {1, 1, 1, Day("2026-12-26"), 25},
                   false},
        StreakCase{"OverTheYearsEndAndALeapDay",
                   {{"2027-12-31", 30},
                    {"2028-01-01", 30},
                    {"2028-02-28", 30},
                    {"2028-02-29", 30},
                    {"2028-03-01", 30}},
                   {5, 3, 3, Day("2028-03-01"), 30},
                   true},
        StreakCase{"ADayBeforeTheLastStartsAgain",
                   {{"2026-12-25", 30}, {"2026-12-26", 30}, {"2026-12-20", 30}},
                   {3, 1, 2, Day("2026-12-20"), 30},
                   true},
        StreakCase{"TheBestStreakStaysAfterAShorterOne",
                   {{"2026-12-01", 9},
                    {"2026-12-02", 9},
                    {"2026-12-03", 9},
                    {"2026-12-10", 9},
                    {"2026-12-11", 9}},
                   {5, 2, 3, Day("2026-12-11"), 9},
                   true}),
    testsupport::CaseName());

TEST_F(DailyRecordTest, TheStreakStandsUntilADayIsMissed) {
    DailyRecord::Ins().Record(Day("2026-12-25"), 30);
    DailyRecord::Ins().Record(Day("2026-12-26"), 30);
    EXPECT_EQ(DailyRecord::Ins().StreakOn(Day("2026-12-26 23:00:00")), 2);
    // The 27th has no solve yet, but the day is not over, so the streak ending on the 26th holds
    // up to its last second.
    EXPECT_EQ(DailyRecord::Ins().StreakOn(Day("2026-12-27 23:59:59")), 2)
        << "still today's to keep";
    // By the 28th the whole 27th has passed without a solve, so the answer is 0 although nothing
    // new was recorded.
    EXPECT_EQ(DailyRecord::Ins().StreakOn(Day("2026-12-28")), 0);
    EXPECT_EQ(DailyRecord::Ins().BestTimeOn(Day("2026-12-26 12:00:00")), 30);
    // A best time belongs to the last solved day alone; another day gets no value rather than 0.
    EXPECT_EQ(DailyRecord::Ins().BestTimeOn(Day("2026-12-27")), std::nullopt);
}

// Three records write to the same folder here, each to its own file, and each file must hold its
// own data only.
TEST_F(DailyRecordTest, LivesBesideTheSaveRecordAndTheBests) {
    DailyRecord::Ins().Record(Day("2026-12-26"), 30);
    LevelBests::Ins().Record(1, false, 0, 12);
    SaveData::Ins().Save();
    EXPECT_EQ(Stored().size(), 3u) << "the save record keeps its own fields";
    EXPECT_EQ(
        nlohmann::json::parse(testsupport::ReadFile(saveFolder_.path() / "bests.json")).size(), 1u);
    EXPECT_EQ(StoredDaily()["daysSolved"], 1);
    // Stored as a bare date. The damaged rows below show that a lastDay with a time of day is
    // refused on reading.
    EXPECT_EQ(StoredDaily()["lastDay"], "2026-12-26");
}

// The text put in daily.json and the state that must be read from it; an empty state stands for a
// fresh record.
struct DamageCase {
    const char* name;
    std::string stored;
    DailyState read;
};

class DamagedDailyRecord : public DailyRecordTest,
                           public ::testing::WithParamInterface<DamageCase> {};

// Read as far as it goes; the save record is never touched, the damaged file is kept
// aside and what was read is written in its place.
TEST_P(DamagedDailyRecord, IsReadAsFarAsItGoes) {
    const DamageCase& c = GetParam();
    const std::string saveText =
        R"({"adTimes": 2, "maxLvl": 6, "saveTime": "2026-01-01 00:00:00"})";
    testsupport::WriteFile(saveFolder_.path() / "save.json", saveText);
    testsupport::WriteFile(DailyFile(), c.stored);
    // Must be in place before the restart, because the damage is reported while the record is
    // being created.
    const plat::LogCapture log;
    Restart();
    EXPECT_EQ(DailyRecord::Ins().state(), c.read);
    EXPECT_TRUE(log.Contains("DailyRecord/OnCreated()/ 每日挑战记录有损坏"));
    // The copy kept aside holds the damaged text byte for byte, so rewriting daily.json loses
    // nothing.
    EXPECT_EQ(testsupport::ReadFile(saveFolder_.path() / "daily.unreadable-1.json"), c.stored);
    EXPECT_EQ(StoredDaily(), DailyRecord::ToJson(c.read));
    EXPECT_EQ(Stored()["maxLvl"], 6);
    EXPECT_EQ(Stored()["adTimes"], 2);

    // A solve afterwards goes on from what was read.
    DailyRecord::Ins().Record(Day("2026-12-26"), 20);
    // No row reads a lastDay of the 26th, only the 24th or none, so this solve is a new day in
    // each of them: 9 days solved become 10 in the first row.
    EXPECT_EQ(StoredDaily()["daysSolved"], c.read.daysSolved + 1);
}

// A field that cannot be used falls back alone and the rest are kept. In the row of mixed fields,
// -3 is dropped and the later daysSolved of 8 is taken, 2.5 is no whole count and gives 0, and
// 2026-13-40 is no date; without a day its 31 seconds go too. The counts must also fit together: 2
// solved, streak 4 and best 3 all become 4, as a streak of 4 needs at least 4 days. In the last
// row the streak of 1 falls to 0 because no last day is left to carry it.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedDailyRecord,
    ::testing::Values(
        DamageCase{
            "CutShort",
            R"({"daysSolved": 9, "streak": 4, "bestStreak": 6, "lastDay": "2026-12-24", "la)",
            {9, 4, 6, Day("2026-12-24"), 0}},
        DamageCase{"CutInsideTheFirst", R"({"daysSol)", {}},
        DamageCase{"NotJsonAtAll", "\x01\x02garbage", {}}, DamageCase{"AnArray", "[1, 2, 3]", {}},
        DamageCase{"BadFieldsAmongGoodOnes",
                   R"({"daysSolved": -3, "streak": 2.5, "bestStreak": 5, "lastDay": "2026-13-40",
                       "lastDaySeconds": 31, "daysSolved": 8})",
                   {8, 0, 5, std::nullopt, 0}},
        DamageCase{"ANegativeStreak",
                   R"({"daysSolved": 5, "streak": -1, "bestStreak": 2, "lastDay": "2026-12-24",
                       "lastDaySeconds": 31})",
                   {5, 0, 2, Day("2026-12-24"), 31}},
        DamageCase{"AStreakLongerThanTheBest",
                   R"({"daysSolved": 2, "streak": 4, "bestStreak": 3, "lastDay": "2026-12-24",
                       "lastDaySeconds": 31})",
                   {4, 4, 4, Day("2026-12-24"), 31}},
        DamageCase{"ADayWithATime",
                   R"({"daysSolved": 2, "streak": 1, "bestStreak": 1,
                       "lastDay": "2026-12-24 10:00:00", "lastDaySeconds": [31]})",
                   {2, 0, 1, std::nullopt, 0}}),
    testsupport::CaseName());

TEST_F(DailyRecordTest, AnUnreadableRecordFileIsLeftAsItIs) {
    // A directory under the file's name makes the read itself fail, which is a different case from
    // text that reads but is damaged: nothing is moved aside and nothing is rewritten.
    std::filesystem::create_directory(DailyFile());  // there, but no file to read
    const plat::LogCapture log;
    Restart();
    DailyRecord::Ins().Record(Day("2026-12-26"), 20);
    EXPECT_TRUE(log.Contains("DailyRecord/OnCreated()/ 每日挑战记录无法读取，本次运行不写入"));
    EXPECT_EQ(DailyRecord::Ins().state().daysSolved, 1) << "this run's solve is kept in memory";
    EXPECT_TRUE(std::filesystem::is_directory(DailyFile())) << "and nothing written over it";
    // The log capture covers the solve as well, so a write that was tried and failed would show up
    // here.
    EXPECT_FALSE(log.Contains("DailyRecord/Save()/")) << "not even tried";
}

}  // namespace
}  // namespace gametest
