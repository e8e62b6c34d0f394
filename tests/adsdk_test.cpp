/*
 * Checks the simulated ad SDK and its main-thread dispatcher through the callbacks they make.
 * Recorder listeners turn each callback into a line of text in a shared log, and a test waits for
 * one line, then compares the whole list, so order and absence are checked as well as presence.
 * Callbacks come on the SDK's own thread unless the behaviour asks for the main thread, in which
 * case they run only while the test drains the dispatcher. The SDK and the dispatcher are shared
 * by the whole process, so each fixture puts them back to a known state before and after a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adsdk/ad_sdk.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {

// Real time, used only as an upper bound: a callback that never comes fails the test instead of
// hanging it.
constexpr auto kWaitLimit = std::chrono::seconds(10);

// What the listeners saw, in order, and on which thread; shared between the
// test and the SDK's thread.
class CallLog {
  public:
    void Add(const std::string& event) {
        {
            // Both lists grow under one lock, so entry i of threads_ is the thread that reported
            // entry i of events_.
            std::lock_guard lock(mutex_);
            events_.push_back(event);
            threads_.push_back(std::this_thread::get_id());
        }
        // Notified after the lock is released, so the woken waiter does not at once block on the
        // mutex again.
        changed_.notify_all();
    }
    // Wakes no one: a listener must store the reward before it adds its event, so that whoever
    // waits for the event finds the reward in place.
    void SetReward(const adsdk::RewardInfo& info) {
        std::lock_guard lock(mutex_);
        reward_ = info;
    }
    // Waits for `event` on the SDK's thread; when `drain` is set, keeps the
    // main-thread dispatcher running meanwhile.
    bool WaitFor(const std::string& event, bool drain = false) {
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        std::unique_lock lock(mutex_);
        // Looks before it waits, so an event that came before the call is found at once, and a
        // spurious wake-up just goes round again.
        while (!HasLocked(event)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (drain) {
                // Drained actions may call listeners that end in Add, which takes this same mutex;
                // holding it here would deadlock.
                lock.unlock();
                adsdk::MainThreadDispatcher::Instance().Drain();
                lock.lock();
                // The short wait makes this a poll: callbacks drained on this thread notify before
                // it waits, so a long wait would sleep while the SDK's thread posts more work.
                changed_.wait_for(lock, std::chrono::milliseconds(1));
            } else {
                changed_.wait_until(lock, deadline);
            }
        }
        return true;
    }
    // Returns a copy, because the SDK's thread may append while the test compares.
    std::vector<std::string> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    adsdk::RewardInfo Reward() const {
        std::lock_guard lock(mutex_);
        return reward_;
    }

  private:
    // The caller must hold mutex_. Only the whole text matches, so an event with a code needs that
    // code: "OnAdShowFailed" does not find "OnAdShowFailed(40003)".
    bool HasLocked(const std::string& event) const {
        for (const auto& e : events_) {
            if (e == event) return true;
        }
        return false;
    }
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
    // Keeps its default value unless a detailed reward report arrives.
    adsdk::RewardInfo reward_;
};

// The SDK owns the recorder through a unique_ptr while the recorder only refers to its log, so the
// log must outlive the request.
class LoadRecorder : public adsdk::RewardVideoLoadListener {
  public:
    explicit LoadRecorder(CallLog& log) : log_(log) {}
    // Makes the release of the listener visible as an event. It is the last one a recorder can
    // write, so waiting for it means the list is complete.
    ~LoadRecorder() override { log_.Add("destroyed"); }
    void OnError(int code, const std::string& message) override {
        log_.Add("OnError(" + std::to_string(code) + "," + message + ")");
    }
    void OnRewardVideoAdLoad(const adsdk::RewardVideoAd& ad) override {
        log_.Add("OnRewardVideoAdLoad(" + ad.slotCode + ")");
    }
    void OnRewardVideoAdCached() override {
        // Calls back into the SDK, as the game's listener may.
        const bool ready = adsdk::AdSdk::IsRewardVideoReady();
        log_.Add(std::string("OnRewardVideoAdCached ready=") + (ready ? "true" : "false"));
    }

  private:
    CallLog& log_;
};

// Same scheme as LoadRecorder, but without an event for its destruction, so tests wait for the
// last callback they expect instead.
class ShowRecorder : public adsdk::RewardVideoInteractionListener {
  public:
    explicit ShowRecorder(CallLog& log) : log_(log) {}
    void OnViewRenderFail(int code, const std::string&) override {
        log_.Add("OnViewRenderFail(" + std::to_string(code) + ")");
    }
    void OnAdShow() override {
        // The details are asked for during the callback, so this line also shows that they are
        // available as soon as the video is on screen.
        log_.Add("OnAdShow network=" + adsdk::AdSdk::GetShowingAdDetails().adNetworkName);
    }
    void OnAdVideoBarClick() override { log_.Add("OnAdVideoBarClick"); }
    void OnAdClose() override { log_.Add("OnAdClose"); }
    void OnVideoComplete() override { log_.Add("OnVideoComplete"); }
    void OnVideoError(int code, const std::string&) override {
        log_.Add("OnVideoError(" + std::to_string(code) + ")");
    }
    void OnRewardVerify(bool rewardVerify) override {
        log_.Add(std::string("OnRewardVerify(") + (rewardVerify ? "true" : "false") + ")");
    }
    // The ",info" ending tells this overload from the simple one; with both reports switched on, a
    // test sees which came first.
    void OnRewardVerify(bool rewardVerify, const adsdk::RewardInfo& info) override {
        log_.SetReward(info);
        log_.Add(std::string("OnRewardVerify(") + (rewardVerify ? "true" : "false") + ",info)");
    }
    void OnSkippedVideo() override { log_.Add("OnSkippedVideo"); }
    void OnWaterfallRitFillFail(const adsdk::WaterfallFillFailInfo& info) override {
        log_.Add("OnWaterfallRitFillFail(" + std::to_string(info.errorCode) + ")");
    }
    void OnAdShowFailed(int code, const std::string&) override {
        log_.Add("OnAdShowFailed(" + std::to_string(code) + ")");
    }

  private:
    CallLog& log_;
};

// Stands in for the game's video screen: remembers how to close the video.
class FakePresenter : public adsdk::VideoPresenter {
  public:
    // Runs no countdown: the video stays up until the test calls the stored function, so the test
    // alone decides when and how it ends.
    void PresentVideo(float countdownSeconds, adsdk::CloseVideo close) override {
        countdown = countdownSeconds;
        thread = std::this_thread::get_id();
        // The parameter hides the member of the same name, hence this->.
        this->close = std::move(close);
    }
    float countdown = 0;
    std::thread::id thread;
    // Empty until PresentVideo has run, which is how PresenterUp knows that the video is on
    // screen.
    adsdk::CloseVideo close;
};

const std::string kShown = "OnAdShow network=house";
const std::string kCached = "OnRewardVideoAdCached ready=true";

class AdSdkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With the manual clock, dispatcher delays do not run out on their own during a test.
        plat::Time::UseManualClock(true);
        plat::Time::Reset();
        dispatcher().Clear();
        // Without delays a load or a video finishes as soon as the SDK's thread gets to it, so
        // tests wait for events and not for time.
        adsdk::Behaviour fast;
        fast.loadDelaySeconds = 0;
        fast.playSeconds = 0;
        adsdk::AdSdk::SetBehaviour(fast);
        adsdk::AdSdk::Setup("1234567", "Quillon_android", adsdk::UserConfig{true});
    }
    void TearDown() override {
        // Comes before the Clear, so that nothing the SDK posts up to its end is left in the
        // shared dispatcher for the next test.
        adsdk::AdSdk::Shutdown();
        dispatcher().Clear();
        plat::Time::UseManualClock(false);
        plat::Time::Reset();
    }
    static adsdk::MainThreadDispatcher& dispatcher() {
        return adsdk::MainThreadDispatcher::Instance();
    }
    // Edits a copy of the current behaviour and writes it back, so fields set by earlier calls
    // keep their values.
    void Change(const std::function<void(adsdk::Behaviour&)>& change) {
        adsdk::Behaviour b = adsdk::AdSdk::GetBehaviour();
        change(b);
        adsdk::AdSdk::SetBehaviour(b);
    }
    void Load(CallLog& log, const std::string& slotCode = "901234567") {
        adsdk::AdSdk::LoadRewardVideo(adsdk::AdSlot{slotCode}, std::make_unique<LoadRecorder>(log));
    }
    // Works only while callbacks come on the SDK's thread, since it waits without draining. The
    // log is new each time, so an earlier load's event cannot satisfy the wait.
    void LoadAndWait() {
        CallLog& loadLog = NewLog();
        Load(loadLog);
        ASSERT_TRUE(loadLog.WaitFor(kCached));
    }
    // Writes to the fixture's one showLog. A test that shows more than once gives the later shows
    // a log of their own, or old events would satisfy the wait.
    void Show() { adsdk::AdSdk::ShowRewardVideo(std::make_unique<ShowRecorder>(showLog)); }
    // Runs the frames until the video is on the presenter's screen.
    static bool PresenterUp(const FakePresenter& presenter) {
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        while (!presenter.close && std::chrono::steady_clock::now() < deadline) {
            // The presenter is called from a drained action on this thread, so reading its fields
            // here needs no lock.
            dispatcher().Drain();
            std::this_thread::yield();
        }
        return static_cast<bool>(presenter.close);
    }

    // Logs live as long as the fixture, past the Shutdown that ends every
    // listener still writing to them.
    std::deque<CallLog> logs;
    // Adding at the end of a deque leaves references to its elements valid, so logs handed out
    // earlier stay usable; a vector would move its elements as it grows.
    CallLog& NewLog() { return logs.emplace_back(); }
    // Must be declared after logs: members are initialised in order of declaration, and this one
    // adds the first log.
    CallLog& showLog = NewLog();
};

TEST_F(AdSdkTest, LoadCallsBackOnTheSdkThreadAndLeavesAVideoReady) {
    CallLog& log = NewLog();
    Load(log);
    ASSERT_TRUE(log.WaitFor("destroyed"));
    ASSERT_EQ(log.Events(),
              (std::vector<std::string>{"OnRewardVideoAdLoad(901234567)", kCached, "destroyed"}));
    const auto threads = log.Threads();
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_NE(threads[1], std::this_thread::get_id());
    EXPECT_TRUE(adsdk::AdSdk::IsRewardVideoReady());
}

TEST_F(AdSdkTest, FailedLoadsReportOnlyTheError) {
    struct Case {
        const char* name;
        std::function<void(adsdk::Behaviour&)> change;
        bool setUp;
        std::string slotCode;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no fill", [](auto& b) { b.loadResult = adsdk::LoadResult::NoFill; }, true, "901234567",
         "OnError(20001,no ad to fill the slot)"},
        {"load error",
         [](auto& b) {
             b.loadResult = adsdk::LoadResult::Error;
             b.loadErrorCode = 777;
             b.loadErrorMessage = "timed out";
         },
         true, "901234567", "OnError(777,timed out)"},
        {"empty slot code", [](auto&) {}, true, "", "OnError(40002,the slot has no slot code)"},
        {"not set up", [](auto&) {}, false, "901234567", "OnError(40001,the SDK is not set up)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the Setup done by the fixture or the previous case, so that the "not set up" case
        // really starts without one.
        adsdk::AdSdk::Shutdown();
        Change([](auto& b) { b.loadDelaySeconds = 0; });
        Change(c.change);
        if (c.setUp) adsdk::AdSdk::Setup("1234567", "Quillon_android", adsdk::UserConfig{true});
        CallLog& log = NewLog();
        Load(log, c.slotCode);
        // The listener is released once its request is over.
        ASSERT_TRUE(log.WaitFor("destroyed"));
        // Nothing but the error may come before the release: a failed load reports neither a
        // loaded nor a cached video.
        EXPECT_EQ(log.Events(), (std::vector<std::string>{c.error, "destroyed"}));
        EXPECT_FALSE(adsdk::AdSdk::IsRewardVideoReady());
    }
}

TEST_F(AdSdkTest, ShowPlaysTheVideoOnceInOrder) {
    LoadAndWait();
    Show();
    ASSERT_TRUE(showLog.WaitFor("OnAdClose"));
    EXPECT_EQ(showLog.Events(),
              (std::vector<std::string>{kShown, "OnVideoComplete", "OnRewardVerify(true,info)",
                                        "OnAdClose"}));
    const adsdk::RewardInfo reward = showLog.Reward();
    EXPECT_TRUE(reward.networkServerVerified);
    EXPECT_EQ(reward.errorCode, 0);
    EXPECT_FALSE(reward.tradeId.empty());
    EXPECT_FALSE(adsdk::AdSdk::IsRewardVideoReady());

    // No load lies between the two shows, so this one finds no video and must fail with 40003,
    // without a close after it.
    CallLog& again = NewLog();
    adsdk::AdSdk::ShowRewardVideo(std::make_unique<ShowRecorder>(again));
    ASSERT_TRUE(again.WaitFor("OnAdShowFailed(40003)"));
    EXPECT_EQ(again.Events().size(), 1u);
}

TEST_F(AdSdkTest, ShowOutcomesFollowTheBehaviour) {
    struct Case {
        const char* name;
        std::function<void(adsdk::Behaviour&)> change;
        std::vector<std::string> events;
        // True only where the detailed report itself carries the not-verified error; a simple
        // report has no RewardInfo to carry it.
        bool rewardErrorReported = false;
    };
    const std::vector<Case> cases = {
        {"skip", [](auto& b) { b.skip = true; }, {kShown, "OnSkippedVideo", "OnAdClose"}},
        {"reward twice",
         [](auto& b) { b.rewardCallbacks = adsdk::RewardCallbacks::Both; },
         {kShown, "OnVideoComplete", "OnRewardVerify(true)", "OnRewardVerify(true,info)",
          "OnAdClose"}},
        {"simple reward, not verified",
         [](auto& b) {
             b.rewardCallbacks = adsdk::RewardCallbacks::Simple;
             b.rewardVerified = false;
         },
         {kShown, "OnVideoComplete", "OnRewardVerify(false)", "OnAdClose"}},
        {"detailed reward, not verified",
         [](auto& b) { b.rewardVerified = false; },
         {kShown, "OnVideoComplete", "OnRewardVerify(false,info)", "OnAdClose"},
         true},
        {"show failure", [](auto& b) { b.showFails = true; }, {"OnAdShowFailed(40005)"}},
        {"video error",
         [](auto& b) { b.videoError = true; },
         {kShown, "OnVideoError(40006)", "OnAdClose"}},
        {"render failure, bar click, waterfall",
         [](auto& b) {
             // None of these three stops the video: each adds its own event, and the show still
             // ends with a reward and a close.
             b.renderFails = true;
             b.barClick = true;
             b.waterfallFillFail = true;
         },
         {"OnViewRenderFail(40007)", "OnWaterfallRitFillFail(40009)", kShown, "OnAdVideoBarClick",
          "OnVideoComplete", "OnRewardVerify(true,info)", "OnAdClose"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Change([](auto& b) {
            // Starts again from the defaults, since a flag such as skip would otherwise stay set
            // for the cases that follow.
            b = adsdk::Behaviour{};
            b.loadDelaySeconds = 0;
            b.playSeconds = 0;
        });
        Change(c.change);
        LoadAndWait();
        CallLog& log = NewLog();
        adsdk::AdSdk::ShowRewardVideo(std::make_unique<ShowRecorder>(log));
        // Waits for the last expected event, then compares the whole list, so an extra or
        // misplaced event before it fails the case too.
        ASSERT_TRUE(log.WaitFor(c.events.back()));
        EXPECT_EQ(log.Events(), c.events);
        // Shown or not, the video is used up.
        EXPECT_FALSE(adsdk::AdSdk::IsRewardVideoReady());
        // Compares two truths: the error must be there when the case expects it and absent when
        // not. Where no detailed report came, the log's default RewardInfo is what is read.
        EXPECT_EQ(log.Reward().errorCode == adsdk::kRewardNotVerifiedError, c.rewardErrorReported);
    }
}

TEST_F(AdSdkTest, MainThreadModeCallsBackInsideDrain) {
    Change([](auto& b) { b.callbackThread = adsdk::CallbackThread::Main; });
    CallLog& loadLog = NewLog();
    Load(loadLog);
    // In this mode the callbacks sit in the dispatcher until this thread drains it; without
    // draining, the wait would run into its limit.
    ASSERT_TRUE(loadLog.WaitFor(kCached, /*drain=*/true));
    Show();
    ASSERT_TRUE(showLog.WaitFor("OnAdClose", /*drain=*/true));
    EXPECT_EQ(showLog.Events().front(), kShown);
    const auto loadThreads = loadLog.Threads();
    EXPECT_EQ(loadThreads[0], std::this_thread::get_id());
    EXPECT_EQ(loadThreads[1], std::this_thread::get_id());
    for (const auto& thread : showLog.Threads()) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(AdSdkTest, PresenterDecidesBetweenRewardAndSkip) {
    struct Case {
        adsdk::VideoClose how;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {adsdk::VideoClose::AfterCountdown,
         {kShown, "OnVideoComplete", "OnRewardVerify(true,info)", "OnAdClose"}},
        {adsdk::VideoClose::Early, {kShown, "OnSkippedVideo", "OnAdClose"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        // A new presenter for each case, because a close function kept from the previous one would
        // make PresenterUp return at once.
        auto presenter = std::make_shared<FakePresenter>();
        adsdk::AdSdk::SetPresenter(presenter);
        Change([](auto& b) { b.countdownSeconds = 3; });
        LoadAndWait();
        CallLog& log = NewLog();
        adsdk::AdSdk::ShowRewardVideo(std::make_unique<ShowRecorder>(log));
        // OnAdShow comes on the SDK's thread and needs no draining, while the presenter is called
        // on the main thread, so PresenterUp drains for it.
        ASSERT_TRUE(log.WaitFor(kShown));
        ASSERT_TRUE(PresenterUp(*presenter));
        EXPECT_EQ(presenter->thread, std::this_thread::get_id());
        EXPECT_EQ(presenter->countdown, 3);
        EXPECT_FALSE(adsdk::AdSdk::IsRewardVideoReady());

        presenter->close(c.how);
        // In the Early case this close would earn the reward if it counted, yet the expected
        // events hold only the skip.
        presenter->close(adsdk::VideoClose::AfterCountdown);  // a second close is ignored
        ASSERT_TRUE(log.WaitFor("OnAdClose"));
        EXPECT_EQ(log.Events(), c.events);
    }
}

TEST_F(AdSdkTest, ListenerMayReloadFromItsCallback) {
    // A listener that starts the next load from OnAdClose, on the SDK's thread.
    class Reloader : public ShowRecorder {
      public:
        Reloader(CallLog& showLog, CallLog& loadLog) : ShowRecorder(showLog), loadLog_(loadLog) {}
        void OnAdClose() override {
            // The load is requested from inside a callback, so the SDK must accept calls while it
            // is calling a listener.
            adsdk::AdSdk::LoadRewardVideo(adsdk::AdSlot{"901234567"},
                                          std::make_unique<LoadRecorder>(loadLog_));
            ShowRecorder::OnAdClose();
        }

      private:
        CallLog& loadLog_;
    };
    LoadAndWait();
    CallLog& reloadLog = NewLog();
    adsdk::AdSdk::ShowRewardVideo(std::make_unique<Reloader>(showLog, reloadLog));
    // The text says ready=true, so the video just closed no longer counts as on screen when the
    // new one is cached.
    ASSERT_TRUE(reloadLog.WaitFor(kCached));
    EXPECT_TRUE(adsdk::AdSdk::IsRewardVideoReady());
}

TEST_F(AdSdkTest, ShutdownEndsPendingWorkWithoutCallbacks) {
    // A video on screen whose close comes after the shutdown.
    auto presenter = std::make_shared<FakePresenter>();
    adsdk::AdSdk::SetPresenter(presenter);
    LoadAndWait();
    Show();
    ASSERT_TRUE(showLog.WaitFor(kShown));
    ASSERT_TRUE(PresenterUp(*presenter));

    // A load still waiting for its delay.
    Change([](auto& b) { b.loadDelaySeconds = 3600; });
    CallLog& pending = NewLog();
    // Due only in an hour, so within the test nothing but the shutdown can end this request.
    Load(pending);

    // A load whose callbacks already wait in the dispatcher: the SDK's thread
    // runs due requests in order, so once the later one has called back, the
    // earlier one has posted.
    Change([](auto& b) {
        // Applies to the loads made from here on; the pending one keeps its long delay, as its
        // lone "destroyed" event shows later.
        b.loadDelaySeconds = 0;
        b.callbackThread = adsdk::CallbackThread::Main;
    });
    CallLog& posted = NewLog();
    Load(posted);
    // The setting flips back right after the request, so the test relies on a request keeping the
    // callback thread it was made with.
    Change([](auto& b) { b.callbackThread = adsdk::CallbackThread::Sdk; });
    CallLog& marker = NewLog();
    Load(marker);
    // The video still on screen leaves no video ready to show.
    ASSERT_TRUE(marker.WaitFor("OnRewardVideoAdCached ready=false"));

    adsdk::AdSdk::Shutdown();
    // Checked without a wait: the listener must already be released when Shutdown returns.
    EXPECT_EQ(pending.Events(), (std::vector<std::string>{"destroyed"}));
    presenter->close(adsdk::VideoClose::AfterCountdown);
    // Gives callbacks left in the dispatcher their chance to run, so the checks below show that
    // they no longer reach a listener.
    dispatcher().Drain();
    EXPECT_EQ(posted.Events(), (std::vector<std::string>{"destroyed"}));
    EXPECT_EQ(showLog.Events(), (std::vector<std::string>{kShown}));
    EXPECT_FALSE(adsdk::AdSdk::IsRewardVideoReady());
}

TEST_F(AdSdkTest, DebugLogFollowsTheLoggingSetting) {
    plat::LogCapture capture;
    adsdk::AdSdk::LogDebug("with logging");
    // The logging choice is passed to Setup, so changing it takes a shutdown and a new Setup.
    adsdk::AdSdk::Shutdown();
    adsdk::AdSdk::Setup("1234567", "Quillon_android", adsdk::UserConfig{false});
    adsdk::AdSdk::LogDebug("without logging");
    const auto lines = capture.Lines();
    // Fatal on a wrong count, because the next checks index the first line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, plat::LogLevel::Debug);
    EXPECT_EQ(lines[0].text, "with logging");
}

class DispatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::Time::UseManualClock(true);
        plat::Time::Reset();
        dispatcher.Clear();
    }
    void TearDown() override {
        dispatcher.Clear();
        plat::Time::UseManualClock(false);
        plat::Time::Reset();
    }
    adsdk::MainThreadDispatcher& dispatcher = adsdk::MainThreadDispatcher::Instance();
    // Needs no lock: actions add to it only while a test drains, on the test's own thread.
    std::vector<std::string> ran;
};

TEST_F(DispatcherTest, DelaysCountInRealTimeFromTheNextDrain) {
    // Worked through: the first drain starts the count at 0 s, the second comes at 0.5 s and is
    // too early, the third at 1.0 s runs it. The action posted after it has no delay and overtakes
    // it.
    dispatcher.Post([&] { ran.push_back("later"); }, 1.0f);
    dispatcher.Post([&] { ran.push_back("now"); });
    dispatcher.Drain();
    EXPECT_EQ(ran, std::vector<std::string>{"now"});
    plat::Time::BeginFrame(0.5);
    dispatcher.Drain();
    EXPECT_EQ(ran, std::vector<std::string>{"now"});
    plat::Time::BeginFrame(0.5);
    dispatcher.Drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "later"}));
}

TEST_F(DispatcherTest, ActionsPostedWhileDrainingWaitForTheNextFrame) {
    dispatcher.Post([&] {
        ran.push_back("first");
        // If a drain also took actions posted during it, one that keeps posting itself would never
        // let the frame end.
        dispatcher.Post([&] { ran.push_back("second"); });
    });
    dispatcher.Drain();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    dispatcher.Drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(DispatcherTest, PostsFromAnotherThreadRunOnTheMainThreadInOrder) {
    std::vector<std::thread::id> threads;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) {
            // Captures i by value, since the loop is long over when the action runs; the
            // references stay valid because the test drains before it returns.
            dispatcher.Post([&, i] {
                ran.push_back(std::to_string(i));
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    // Joined before the checks, so all three posts are in the queue and the empty list shows that
    // posting alone runs nothing.
    poster.join();
    EXPECT_TRUE(ran.empty());
    dispatcher.Drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"0", "1", "2"}));
    for (const auto& thread : threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(DispatcherTest, AFailingActionIsLoggedAndTheOthersStillRun) {
    plat::LogCapture capture;
    dispatcher.Post([] { throw std::runtime_error("boom"); });
    dispatcher.Post([] { throw 42; });  // not a std::exception
    // Posted last, so it runs only if neither failure before it ended the drain.
    dispatcher.Post([&] { ran.push_back("after"); });
    dispatcher.Drain();
    EXPECT_EQ(ran, std::vector<std::string>{"after"});
    EXPECT_TRUE(capture.Contains("MainThreadDispatcher: a posted action failed: boom"));
    EXPECT_TRUE(
        capture.Contains("MainThreadDispatcher: a posted action failed: a non-standard exception"));
}

TEST_F(DispatcherTest, DrainOffTheMainThreadRunsNothing) {
    plat::LogCapture capture;
    dispatcher.Post([&] { ran.push_back("ran"); });
    std::thread other([&] { dispatcher.Drain(); });
    other.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(capture.Contains("MainThreadDispatcher: Drain off the thread"));
    // The refused drain must leave the action in the queue, so this one on the main thread still
    // runs it, exactly once.
    dispatcher.Drain();
    EXPECT_EQ(ran, std::vector<std::string>{"ran"});
}

}  // namespace
