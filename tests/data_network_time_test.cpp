#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "case_names.h"
#include "data/network_time.h"
#include "data/time_helper.h"
#include "data_test_support.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/local_clock.h"
#include "platform/log.h"
#include "platform/sntp_responder.h"
#include "platform/time.h"
#include "temp_folder.h"

namespace {
using namespace std::chrono_literals;
using plat::SntpResponder;
using testsupport::ScopedTimeZone;

constexpr std::uint64_t kNtp2020 = 0xE1B65F80;  // 2020-01-01 00:00:00 universal time
constexpr std::int64_t kUnix2020 = 1577836800;

std::uint64_t NtpStamp(std::uint64_t seconds, std::uint64_t fraction) {
    return (seconds << 32) | fraction;
}

std::string Text(DateTime time) {
    return time.ToString("yyyy-MM-dd HH:mm:ss.fff");
}

// The clock pointed at a loopback responder, on an engine of its own that takes
// the query's outcome at the start of a frame; every test starts from the unset values.
class NetworkTimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetTimeServer("127.0.0.1", responder.port());
        clock.receiveTimeoutMs =
            5000;  // generous: a loopback answer takes well under a millisecond
        clock.initTime = DateTime();
        clock.initLocalTime = DateTime();
        clock.initTimeSec = 0;
        clock.succCall = [this] { calls.push_back("succ"); };
        clock.failCall = [this] { calls.push_back("fail"); };
        manualBefore = plat::Time::IsManualClock();
        plat::Time::UseManualClock(true);
        plat::Time::Reset();
    }
    void TearDown() override {
        clock.DropQuery();
        SetTimeServer(NetworkTime::DEFAULT_TIME_SERVER);
        clock.receiveTimeoutMs = NetworkTime::RECEIVE_TIMEOUT_MS;
        clock.succCall = nullptr;
        clock.failCall = nullptr;
        plat::LocalClock::SetFakeUnixTicks(std::nullopt);
        plat::Time::UseManualClock(manualBefore);
        plat::Time::Reset();
    }

    // The query's outcome, taken by the next frame.
    void TakeAnswer() {
        ASSERT_TRUE(clock.WaitForAnswer(30));
        engine.Step(kFrame);
    }
    void Query() {
        clock.GetNetworkTime();
        TakeAnswer();
    }

    static constexpr double kFrame = 1.0 / 60;
    plat::Engine engine{SPOTDIFF_SOURCE_DIR "/res", true};
    SntpResponder responder;
    NetworkTime& clock = NetworkTime::Ins();
    std::vector<std::string> calls;
    plat::LogCapture log;
    bool manualBefore = false;
};

TEST_F(NetworkTimeTest, InsIsOneObject) {
    EXPECT_EQ(&NetworkTime::Ins(), &clock);
}

TEST_F(NetworkTimeTest, DefaultServerIsAPublicHostOnPort123) {
    SetTimeServer(NetworkTime::DEFAULT_TIME_SERVER);
    EXPECT_EQ(clock.TIME_SERVER_URL, "pool.ntp.org");
    EXPECT_EQ(clock.timeServerPort, 123);
}

using testsupport::PrintTo;  // a case prints as its name

struct DecodeCase {
    const char* name;
    const char* zone;
    std::uint64_t seconds;
    std::uint64_t fraction;
    const char* initTime;
    std::int64_t initTimeSec;
};

class NetworkTimeDecoding : public NetworkTimeTest,
                            public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(NetworkTimeDecoding, TransmitTimeBecomesWallClockTimeAtUtcPlus8) {
    const DecodeCase& c = GetParam();
    ScopedTimeZone zone(c.zone);
    plat::LocalClock::SetFakeUnixTicks((kUnix2020 + 42) * DateTime::TICKS_PER_SECOND);
    responder.SetFixedTransmit(NtpStamp(c.seconds, c.fraction));

    Query();

    EXPECT_EQ(calls, std::vector<std::string>{"succ"});
    EXPECT_EQ(Text(clock.initTime), c.initTime);
    EXPECT_EQ(clock.initTimeSec, c.initTimeSec);
    EXPECT_EQ(clock.initLocalTime, DateTime::Now()) << "the device clock, read after the answer";
}

INSTANTIATE_TEST_SUITE_P(
    Examples, NetworkTimeDecoding,
    ::testing::Values(
        // Half a second: initTimeSec rounds it to the even neighbour, downwards here.
        DecodeCase{"HalfASecondAtUtcPlus8", "CST-8", kNtp2020, 0x80000000,
                   "2020-01-01 08:00:00.500", kUnix2020},
        DecodeCase{"HalfASecondAtUtc", "UTC0", kNtp2020, 0x80000000, "2020-01-01 08:00:00.500",
                   kUnix2020 + 8 * 3600},
        // The largest fraction adds 999 ms, never a whole second.
        DecodeCase{"LargestFraction", "CST-8", kNtp2020, 0xFFFFFFFF, "2020-01-01 08:00:00.999",
                   kUnix2020 + 1},
        DecodeCase{"SmallestFraction", "CST-8", kNtp2020, 0x00000001, "2020-01-01 08:00:00.000",
                   kUnix2020},
        // Eras: seconds with the top bit set count from 1900, the others from
        // 2036-02-07 06:28:16 universal time, when the 32-bit count wraps.
        DecodeCase{"FirstSecondOfTheTopBitEra", "CST-8", 0x80000000, 0, "1968-01-20 11:14:08.000",
                   -61505152},
        DecodeCase{"LastSecondBefore2036", "CST-8", 0xFFFFFFFF, 0, "2036-02-07 14:28:15.000",
                   2085978495},
        DecodeCase{"First2036Second", "CST-8", 0x00000000, 0x80000000, "2036-02-07 14:28:16.500",
                   2085978496},
        DecodeCase{"SecondAfter2036", "CST-8", 0x00000001, 0, "2036-02-07 14:28:17.000",
                   2085978497}),
    testsupport::CaseName());

struct RejectCase {
    const char* name;
    SntpResponder::Answer answer;
    const char* reason;  // in the log line
};

class NetworkTimeRejects : public NetworkTimeTest,
                           public ::testing::WithParamInterface<RejectCase> {};

// An answer that fails any check is skipped; with no other answer by the
// deadline the query ends in failCall and changes none of the three values.
TEST_P(NetworkTimeRejects, BadAnswersEndInFailCall) {
    const RejectCase& c = GetParam();
    responder.SetAnswer(c.answer);
    responder.SetFixedTransmit(NtpStamp(kNtp2020, 0));
    clock.receiveTimeoutMs = 200;
    const DateTime before(2000, 1, 2, 3, 4, 5);
    clock.initTime = before;
    clock.initLocalTime = before;
    clock.initTimeSec = 77;

    Query();

    EXPECT_EQ(calls, std::vector<std::string>{"fail"});
    EXPECT_EQ(responder.requestsSeen(), 1) << "the request itself was well formed";
    EXPECT_EQ(clock.initTime, before);
    EXPECT_EQ(clock.initLocalTime, before);
    EXPECT_EQ(clock.initTimeSec, 77);
    EXPECT_TRUE(log.Contains(c.reason)) << "log: " << testing::PrintToString(log.Texts());
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, NetworkTimeRejects,
    ::testing::Values(
        RejectCase{"Short", SntpResponder::Answer::ShortDatagram, "47 bytes, fewer than 48"},
        RejectCase{"WrongMode", SntpResponder::Answer::WrongMode, "mode 5, not 4"},
        RejectCase{"KissOfDeath", SntpResponder::Answer::StratumZero, "stratum 0"},
        RejectCase{"Unsynchronised", SntpResponder::Answer::Unsynchronised, "leap indicator 3"},
        RejectCase{"ZeroTransmit", SntpResponder::Answer::ZeroTransmit,
                   "transmit time stamp is zero"},
        RejectCase{"WrongOriginate", SntpResponder::Answer::WrongOriginate, "originate"},
        RejectCase{"NoAnswer", SntpResponder::Answer::Silent, "within 200 ms"}),
    testsupport::CaseName());

// Stray datagrams before the answer: the right answer from another port,
// two runts and an answer to another request. Each kind is logged once.
TEST_F(NetworkTimeTest, DatagramsBeforeTheAnswerAreSkipped) {
    ScopedTimeZone zone("CST-8");
    responder.SetAnswer(SntpResponder::Answer::AfterJunk);
    responder.SetFixedTransmit(NtpStamp(kNtp2020, 0));

    Query();

    EXPECT_EQ(calls, std::vector<std::string>{"succ"});
    EXPECT_EQ(clock.initTimeSec, kUnix2020);
    const auto texts = log.Texts();
    const auto lines = [&texts](const std::string& fragment) {
        return std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.find(fragment) != std::string::npos;
        });
    };
    EXPECT_EQ(lines("5 bytes, fewer than 48"), 1) << testing::PrintToString(texts);
    EXPECT_EQ(lines("originate time stamp is not ours"), 1) << testing::PrintToString(texts);
}

TEST_F(NetworkTimeTest, NoServerOnThePortEndsInFailCall) {
    responder.Stop();
    Query();
    EXPECT_EQ(calls, std::vector<std::string>{"fail"});
    EXPECT_EQ(clock.initTimeSec, 0);
}

TEST_F(NetworkTimeTest, ThrowingSuccCallIsFollowedByFailCall) {
    clock.succCall = [this] {
        calls.push_back("succ");
        throw std::runtime_error("title panel missing");
    };
    Query();
    EXPECT_EQ(calls, (std::vector<std::string>{"succ", "fail"}));
    EXPECT_NE(clock.initTimeSec, 0) << "the answer was taken before succCall ran";
    EXPECT_TRUE(log.Contains("title panel missing"));
}

TEST_F(NetworkTimeTest, ThrowingFailCallReachesTheCaller) {
    responder.SetAnswer(SntpResponder::Answer::StratumZero);
    clock.failCall = [] { throw std::logic_error("dialog missing"); };
    clock.GetNetworkTime();
    ASSERT_TRUE(clock.WaitForAnswer(30));
    EXPECT_THROW(clock.DeliverAnswer(), std::logic_error);
    EXPECT_FALSE(clock.querying());
}

TEST_F(NetworkTimeTest, UnsetCallbacksAreSkipped) {
    clock.succCall = nullptr;
    clock.failCall = nullptr;
    Query();
    responder.SetAnswer(SntpResponder::Answer::WrongMode);
    EXPECT_NO_THROW(Query());
}

TEST_F(NetworkTimeTest, InitTimeStoresTheCallbacksAndQueries) {
    std::vector<std::string> mine;
    clock.InitTime([&] { mine.push_back("ok"); }, [&] { mine.push_back("bad"); });
    TakeAnswer();
    EXPECT_EQ(mine, std::vector<std::string>{"ok"});
    responder.SetAnswer(SntpResponder::Answer::ZeroTransmit);
    Query();
    EXPECT_EQ(mine, (std::vector<std::string>{"ok", "bad"}));
}

// The query returns at once. Its outcome waits for a frame on the main thread,
// which alone writes the clock's values and runs the callbacks.
TEST_F(NetworkTimeTest, OutcomeWaitsForTheNextFrame) {
    ScopedTimeZone zone("CST-8");
    responder.SetFixedTransmit(NtpStamp(kNtp2020, 0));

    clock.GetNetworkTime();
    EXPECT_TRUE(clock.querying());
    ASSERT_TRUE(clock.WaitForAnswer(30));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(clock.initTimeSec, 0);

    engine.Step(kFrame);
    EXPECT_EQ(calls, std::vector<std::string>{"succ"});
    EXPECT_EQ(clock.initTimeSec, kUnix2020);
    EXPECT_FALSE(clock.querying());
    engine.Step(kFrame);
    EXPECT_FALSE(clock.DeliverAnswer()) << "one outcome, taken once";
    EXPECT_EQ(calls.size(), 1u);
}

// A window asleep with nothing to do takes the outcome as soon as it is in: the query's
// thread leaves a wake-up in SDL's queue, which ends the sleep.
TEST_F(NetworkTimeTest, TheOutcomeWakesTheFrameLoop) {
    plat::Host host(engine, plat::Host::Mode::Headless);
    const auto wakeUpsQueued = [] {
        SDL_Event seen[8];
        return SDL_PeepEvents(seen, 8, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT);
    };
    host.RunFrame();  // takes any wake-up from before
    ASSERT_EQ(wakeUpsQueued(), 0);
    clock.GetNetworkTime();
    ASSERT_TRUE(clock.WaitForAnswer(30));
    EXPECT_EQ(wakeUpsQueued(), 1);
    EXPECT_TRUE(clock.DeliverAnswer());
    EXPECT_EQ(calls, std::vector<std::string>{"succ"});
}

// A callback that asks again gets the second outcome too, a frame later.
TEST_F(NetworkTimeTest, ACallbackMayQueryAgain) {
    clock.succCall = [this] {
        calls.push_back("succ");
        if (calls.size() == 1) clock.GetNetworkTime();
    };
    Query();
    EXPECT_TRUE(clock.querying());
    TakeAnswer();
    EXPECT_EQ(calls, (std::vector<std::string>{"succ", "succ"}));
    EXPECT_EQ(responder.requestsSeen(), 2);
}

// Taken by hand, the outcome is not taken again by the frame.
TEST_F(NetworkTimeTest, AnOutcomeTakenByHandIsNotDeliveredTwice) {
    clock.GetNetworkTime();
    ASSERT_TRUE(clock.WaitForAnswer(30));
    EXPECT_TRUE(clock.DeliverAnswer());
    engine.Step(kFrame);
    EXPECT_EQ(calls, std::vector<std::string>{"succ"});
}

// A run that ends early drops its query: no callback, even once the answer is in.
TEST_F(NetworkTimeTest, ADroppedQueryIsNeverDelivered) {
    clock.GetNetworkTime();
    ASSERT_TRUE(clock.WaitForAnswer(30));
    clock.DropQuery();
    engine.Step(kFrame);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(clock.querying());
}

// A silent server: nothing to take before the time-out, which is the query's own.
TEST_F(NetworkTimeTest, SilentServerFailsAfterTheTimeOut) {
    responder.SetAnswer(SntpResponder::Answer::Silent);
    clock.receiveTimeoutMs = 1000;
    const auto sent = std::chrono::steady_clock::now();
    clock.GetNetworkTime();
    engine.Step(kFrame);
    EXPECT_FALSE(clock.WaitForAnswer(0.01));
    EXPECT_TRUE(calls.empty());

    TakeAnswer();
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 1000ms);
    EXPECT_EQ(calls, std::vector<std::string>{"fail"});
    EXPECT_TRUE(log.Contains("within 1000 ms"));
}

// Asking again while a query is out: only the second one's outcome is taken.
TEST_F(NetworkTimeTest, ASecondQueryReplacesTheOneOut) {
    responder.SetAnswer(SntpResponder::Answer::Silent);
    clock.receiveTimeoutMs = 400;
    clock.GetNetworkTime();
    while (responder.requestsSeen() < 1) std::this_thread::sleep_for(1ms);
    responder.SetAnswer(SntpResponder::Answer::Proper);
    clock.GetNetworkTime();
    TakeAnswer();
    EXPECT_EQ(calls, std::vector<std::string>{"succ"});
    std::this_thread::sleep_for(600ms);  // the first one's time-out is over
    engine.Step(kFrame);
    EXPECT_EQ(calls, std::vector<std::string>{"succ"});
}

TEST_F(NetworkTimeTest, NowAddsWholeSecondsSinceTheProgramStarted) {
    clock.initTime = DateTime(2020, 1, 1, 8, 0, 0);
    clock.initTimeSec = kUnix2020;
    EXPECT_EQ(clock.Now(), clock.initTime);
    plat::Time::BeginFrame(2.9);
    EXPECT_EQ(Text(clock.Now()), "2020-01-01 08:00:02.000");
    EXPECT_EQ(clock.NowStamp(), kUnix2020 + 2);
}

TEST_F(NetworkTimeTest, CurrentTimeFollowsTheDeviceClock) {
    ScopedTimeZone zone("UTC0");
    plat::LocalClock::SetFakeUnixTicks(kUnix2020 * DateTime::TICKS_PER_SECOND);
    responder.SetFixedTransmit(NtpStamp(kNtp2020 + 10 * 3600, 0));  // the server: 18:00 at UTC+8
    Query();
    ASSERT_EQ(calls, std::vector<std::string>{"succ"});
    EXPECT_EQ(Text(clock.GetCurrentTime()), "2020-01-01 18:00:00.000");

    // The player moves the device clock on by 6 h 30 min: past midnight at UTC+8.
    plat::LocalClock::SetFakeUnixTicks((kUnix2020 + 6 * 3600 + 1800) * DateTime::TICKS_PER_SECOND);
    EXPECT_EQ(Text(clock.GetCurrentTime()), "2020-01-02 00:30:00.000");
    EXPECT_EQ(Text(clock.GetDay(0)), "2020-01-02 00:00:00.000");
    EXPECT_EQ(Text(clock.GetDay(-1)), "2020-01-01 00:00:00.000");
    EXPECT_EQ(Text(clock.GetDay(30)), "2020-02-01 00:00:00.000");
    EXPECT_EQ(Text(clock.Now()), "2020-01-01 18:00:00.000") << "Now ignores the device clock";
}

}  // namespace
