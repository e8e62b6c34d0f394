/*
 * Checks the stamina service on a hand-moved clock: what it credits for time away, how it spends
 * and refills, and what it counts each second. The fixture prepares a record, a network time and a
 * view listener, then tests call InitOnce and move time either by whole frames, which run the
 * per-second routine, or outside frames, which only lengthen a gap. Results are read from the
 * service, the record's stored numbers and write count, and the number of view events. The network
 * clock and the listener list outlive a test, so the fixture's destructor restores the one and
 * clears the other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "case_names.h"
#include "data/date_time.h"
#include "data/network_time.h"
#include "data/time_helper.h"
#include "engine_test_support.h"
#include "framework/event_bus.h"
#include "framework/strength_go_sc.h"
#include "platform/time.h"

namespace {

// A save record holding the stamina numbers; counts its writes.
struct StaminaRecord : IStrnthData {
    // Both setters raise writes, so saving the two numbers once adds 2; tests therefore compare
    // writes before and after instead of expecting a fixed total.
    std::int32_t count = 0;
    std::int32_t points = 0;
    std::optional<std::string> saveTime;
    int writes = 0;

    std::int32_t strenCountTime() const override { return count; }
    void strenCountTime(std::int32_t value) override {
        count = value;
        ++writes;
    }
    std::int32_t currStrenNum() const override { return points; }
    void currStrenNum(std::int32_t value) override {
        points = value;
        ++writes;
    }
    std::optional<std::string> getSaveTime() const override { return saveTime; }
};

struct ViewEvents {
    int count = 0;
    void OnUpdate(const EventMsg&) { ++count; }
};

const DateTime kSaved(2020, 1, 1, 8, 0, 0);

// An engine on the manual clock, the network clock set by hand, a record
// saved at kSaved with 2 points and 100 s counted, and a count of view events.
class StaminaTest : public testsupport::EngineTest {
  protected:
    // Seconds of counting that earn one point.
    static constexpr std::int32_t kInterval = 300;
    static constexpr std::int32_t kMax = 5;

    // savedClock_ is filled in the initialiser list, before SetNetworkNow changes the clock; taken
    // later it would keep the test's own time. Listeners are cleared before this one is added, so
    // events reach views alone.
    StaminaTest() : savedClock_(NetworkTime::Ins()) {
        record.points = 2;
        record.count = 100;
        record.saveTime = kSaved.ToString(TimeHelper::TIME_FORMAT);
        SetNetworkNow(kSaved);
        EventManager::RemoveAllListener();
        EventManager::AddListener(StrengthGOSc::UPDATE_VIEW_EVT,
                                  EventManager::Handler(&views, &ViewEvents::OnUpdate));
    }
    // The listener points at views, a member, so it must be gone before the members are destroyed.
    ~StaminaTest() override {
        EventManager::RemoveAllListener();
        NetworkTime& clock = NetworkTime::Ins();
        clock.initTime = savedClock_.initTime;
        clock.initTimeSec = savedClock_.initTimeSec;
    }

    // The network now at this moment of real time (the manual clock's).
    static void SetNetworkNow(DateTime now) {
        NetworkTime& clock = NetworkTime::Ins();
        // The start values are set back by the real time already elapsed, so start plus elapsed
        // gives the wanted time. With 3 s elapsed and 08:00:00 wanted, initTime becomes 07:59:57.
        // Fractions of a second are dropped.
        const auto elapsed = static_cast<std::int64_t>(plat::Time::realtimeSinceStartup());
        clock.initTime = now - std::chrono::seconds(elapsed);
        clock.initTimeSec = TimeHelper::DateTimeSecs(now) - elapsed;
    }
    // Real time passing outside any frame, as while the application is away.
    static void Away(double seconds) { plat::Time::BeginFrame(seconds); }
    // One frame per second, so the routine gets one tick for each.
    void Seconds(int count) { Frames(count, 1.0); }

    StrengthGOSc& Stamina() { return StrengthGOSc::Ins(); }
    void ExpectNumbers(std::int32_t points, std::int32_t counted) {
        EXPECT_EQ(Stamina().CurrStrenNum(), points);
        EXPECT_EQ(Stamina().StrenCountTime(), counted);
    }

    StaminaRecord record;
    ViewEvents views;

  private:
    struct ClockValues {
        explicit ClockValues(const NetworkTime& clock)
            : initTime(clock.initTime), initTimeSec(clock.initTimeSec) {}
        DateTime initTime;
        std::int64_t initTimeSec;
    } savedClock_;
};

using testsupport::PrintTo;  // a case prints as its name

// Expected numbers after a gap, starting from 2 points and 100 s counted. Both tests below use the
// same rows, so loading and resuming must credit a gap alike.
struct TimeAwayCase {
    const char* name;
    std::int64_t secondsAway;
    std::int32_t points;
    std::int32_t counted;
};

class StaminaTimeAwayTest : public StaminaTest,
                            public ::testing::WithParamInterface<TimeAwayCase> {};

TEST_P(StaminaTimeAwayTest, InitOnceCreditsTheTimeSinceTheSave) {
    SetNetworkNow(kSaved + std::chrono::seconds(GetParam().secondsAway));
    Stamina().InitOnce(kInterval, kMax, record);
    ExpectNumbers(GetParam().points, GetParam().counted);
    EXPECT_EQ(record.points, GetParam().points);
    EXPECT_EQ(record.count, GetParam().counted);
    EXPECT_EQ(views.count, 1);
}

TEST_P(StaminaTimeAwayTest, ResumeCreditsTheTimeSinceThePause) {
    Stamina().InitOnce(kInterval, kMax, record);
    engine().NotifyPause(true);
    // The manual clock is only moved forward, so a negative gap is made by setting the network
    // time back instead.
    if (GetParam().secondsAway >= 0)
        Away(static_cast<double>(GetParam().secondsAway));
    else
        SetNetworkNow(kSaved + std::chrono::seconds(GetParam().secondsAway));
    const int writesBefore = record.writes;
    engine().NotifyPause(false);

    ExpectNumbers(GetParam().points, GetParam().counted);
    EXPECT_EQ(record.writes, writesBefore) << "the next tick writes, not the resume";
    // One event from InitOnce, one from the resume.
    EXPECT_EQ(views.count, 2);
}

// The gap is added to the 100 s already counted, then divided by 300: 450 gives 550, one point and
// 250 left; 500 gives 600, two points and nothing left. 1000 gives 1100, three points, and the 200
// left is dropped because the maximum is reached.
INSTANTIATE_TEST_SUITE_P(Cases, StaminaTimeAwayTest,
                         ::testing::Values(TimeAwayCase{"OnePointAndTheRest", 450, 3, 250},
                                           TimeAwayCase{"ExactlyTwoPoints", 500, 4, 0},
                                           TimeAwayCase{"PastTheMaximum", 1000, 5, 0},
                                           TimeAwayCase{"NegativeGapCreditsNothing", -100, 2, 100}),
                         testsupport::CaseName());

TEST_F(StaminaTest, NeverSavedRecordCountsFromZeroAndStartsFull) {
    // With no save time the gap runs from time zero, far more than the three missing points need.
    record.saveTime.reset();
    Stamina().InitOnce(kInterval, kMax, record);
    ExpectNumbers(kMax, 0);
    EXPECT_EQ(record.points, kMax);
}

TEST_F(StaminaTest, ResumeBeforeAnyPauseMeasuresFromZero) {
    Stamina().InitOnce(kInterval, kMax, record);
    engine().NotifyPause(false);
    ExpectNumbers(kMax, 0);
}

TEST_F(StaminaTest, BeforeInitOnceEverythingStaysZeroButTheViewIsTold) {
    // Fetching the instance creates the service, so that it is there to hear the pause and resume.
    Stamina();
    engine().NotifyPause(true);
    Away(1000);
    engine().NotifyPause(false);
    Seconds(3);
    ExpectNumbers(0, 0);
    EXPECT_EQ(Stamina().MaxStrenNum(), 0);
    EXPECT_EQ(views.count, 1) << "the resume only; no routine runs yet";
}

// num is the signed change; points and counted are the numbers expected afterwards, again from 2
// and 100.
struct SpendCase {
    const char* name;
    std::int32_t num;
    bool accepted;
    std::int32_t points;
    std::int32_t counted;
};

class StaminaSpendTest : public StaminaTest, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(StaminaSpendTest, ChangeStrenNum) {
    Stamina().InitOnce(kInterval, kMax, record);  // 2 points, 100 s counted
    const int viewsBefore = views.count;
    const int writesBefore = record.writes;

    EXPECT_EQ(Stamina().changeStrenNum(GetParam().num), GetParam().accepted);
    ExpectNumbers(GetParam().points, GetParam().counted);
    EXPECT_EQ(record.points, GetParam().points);
    EXPECT_EQ(record.count, GetParam().counted);
    const int announced = GetParam().accepted ? 1 : 0;
    EXPECT_EQ(views.count, viewsBefore + announced);
    // A refused change must not touch the record at all, while an accepted one writes at least
    // once.
    EXPECT_EQ(record.writes > writesBefore, GetParam().accepted);
}

// Spending or adding below the maximum keeps the 100 s towards the next point. Reaching 5 clears
// them, and a larger sum is cut: 2 + 10 gives 5.
INSTANTIATE_TEST_SUITE_P(Cases, StaminaSpendTest,
                         ::testing::Values(SpendCase{"OverspendIsRefused", -3, false, 2, 100},
                                           SpendCase{"SpendAll", -2, true, 0, 100},
                                           SpendCase{"AddKeepsTheCount", 1, true, 3, 100},
                                           SpendCase{"AddExactlyToTheMaximum", 3, true, 5, 0},
                                           SpendCase{"AddPastTheMaximum", 10, true, 5, 0}),
                         testsupport::CaseName());

TEST_F(StaminaTest, RoutineCountsEachSecondAndStopsCountingAtTheMaximum) {
    record.points = 4;
    // Two seconds short of a point: the first tick gives 299, the second reaches 300 and turns
    // into the fifth point.
    record.count = 298;
    Stamina().InitOnce(kInterval, kMax, record);
    // Drops the event from InitOnce, so the 5 expected at the end are the 2 + 3 ticks alone.
    views.count = 0;

    Seconds(1);
    ExpectNumbers(4, 299);
    EXPECT_EQ(record.count, 299);
    Seconds(1);
    ExpectNumbers(5, 0);
    EXPECT_EQ(record.points, 5);

    const int writesAtMax = record.writes;
    Seconds(3);
    ExpectNumbers(5, 0);
    EXPECT_EQ(record.writes, writesAtMax);
    EXPECT_EQ(views.count, 5) << "the view is told every second";
}

TEST_F(StaminaTest, RoutineRunsOnRealTime) {
    Stamina().InitOnce(kInterval, kMax, record);
    // Scaled time stands still here, yet two real seconds must still take the count from 100 to
    // 102.
    plat::Time::setTimeScale(0);
    Seconds(2);
    plat::Time::setTimeScale(1);
    ExpectNumbers(2, 102);
}

TEST_F(StaminaTest, SecondInitOnceReplacesSettingsAndCreditsNoTime) {
    Stamina().InitOnce(kInterval, kMax, record);
    StaminaRecord other;
    // The 1000 s would fill the points if a second InitOnce credited time; the numbers must stay
    // at 2 and 100, also ignoring the zeros in the new record.
    SetNetworkNow(kSaved + std::chrono::seconds(1000));
    Stamina().InitOnce(60, 8, other);
    ExpectNumbers(2, 100);
    EXPECT_EQ(Stamina().MaxStrenNum(), 8);
    EXPECT_EQ(views.count, 1);

    // The next tick uses the new interval and writes to the new record.
    const StaminaRecord firstBefore = record;
    Seconds(1);
    // The tick makes 101 s, past the new interval of 60. It earns one point and the count restarts
    // at 0; the 41 s over are not carried on, unlike the rest of a gap.
    ExpectNumbers(3, 0);
    EXPECT_EQ(other.points, 3);
    EXPECT_EQ(record.writes, firstBefore.writes);
}

TEST_F(StaminaTest, LoweredMaximumLeavesPointsAboveItUntilSpent) {
    record.points = 4;
    Stamina().InitOnce(kInterval, kMax, record);
    Stamina().RaiseMaxStrn(3);
    EXPECT_EQ(Stamina().CurrStrenNum(), 4);
    EXPECT_EQ(views.count, 1) << "no event";

    // 4 points are above the new maximum of 3, so the count stands still at 100. Spending down to
    // 2 lets the next tick count again, to 101.
    Seconds(2);
    ExpectNumbers(4, 100);
    ASSERT_TRUE(Stamina().changeStrenNum(-2));
    Seconds(1);
    ExpectNumbers(2, 101);
}

TEST_F(StaminaTest, FullStrenNumFillsAndSavesWithoutAnEvent) {
    Stamina().InitOnce(kInterval, kMax, record);
    Stamina().FullStrenNum();
    ExpectNumbers(kMax, 0);
    EXPECT_EQ(record.points, kMax);
    EXPECT_EQ(record.count, 0);
    // The single event is the one from InitOnce.
    EXPECT_EQ(views.count, 1);
}

TEST_F(StaminaTest, InitOnceRefusesAZeroInterval) {
    EXPECT_THROW(Stamina().InitOnce(0, kMax, record), std::invalid_argument);
    // The refusal must come before the settings are stored, so the maximum is still zero.
    EXPECT_EQ(Stamina().MaxStrenNum(), 0);
}

TEST_F(StaminaTest, UnreadableSaveTimeLeavesTheServiceUninitialised) {
    record.saveTime = "not a date";
    EXPECT_THROW(Stamina().InitOnce(kInterval, kMax, record), std::invalid_argument);
    EXPECT_EQ(views.count, 0);

    // The failed call must not count as the first one: this InitOnce still credits the 450 s,
    // which a second successful call would not.
    record.saveTime = kSaved.ToString(TimeHelper::TIME_FORMAT);
    SetNetworkNow(kSaved + std::chrono::seconds(450));
    Stamina().InitOnce(kInterval, kMax, record);
    ExpectNumbers(3, 250);
}

}  // namespace
