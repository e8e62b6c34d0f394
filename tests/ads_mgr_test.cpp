#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/ad_mgr.h"
#include "adsdk/ad_sdk.h"
#include "data/save_data.h"
#include "data_test_support.h"
#include "engine_test_support.h"
#include "game/ad_video_screen_sc.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/save_store.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "ui/ui_mgr.h"

namespace {

constexpr double kFrame = 1.0 / 64;  // exact in binary: game time sums stay exact
constexpr auto kWaitLimit = std::chrono::seconds(10);

const std::string kLoadLine = "RewardAd/LoadNormalRewardAdV()/";
const std::string kCloseLine = "AdMgr/OnClose()/";
const std::string kReloadLine = "AdMgr/Reload()/";

// Canvas with its layers and the UI pool, as the start-up scene has them, but
// no entry object: nothing asks the network for the time.
const char* const kScene = R"({"name": "AdTest", "children": [
  {"name": "Canvas", "size": [1080, 1920], "children": [
    {"name": "UINormal"}, {"name": "DialogUI"},
    {"name": "UIPool", "components": [{"type": "ObjectPool", "poolName": "UI_POOL_NAME",
      "items": [{"name": "TipWordText", "resource": "Toast/TipWordText"}]}]}]}]})";
const char* const kToast =
    R"({"name": "TipWordText", "size": [600, 100], "components": [{"type": "Text"}]})";

// The ad manager on a fresh engine, save folder and SDK; the SDK calls back on
// its own thread and loads at once.
class AdMgrTest : public ::testing::Test {
  protected:
    void SetUp() override {
        res_.Write("Scenes/AdTest.json", kScene);
        res_.Write("Toast/TipWordText.json", kToast);
        res_.Write("Vantle/Prefab/AdVideo.json",
                   testsupport::ReadFile(std::filesystem::path(SPOTDIFF_SOURCE_DIR) / "res" /
                                         (std::string(AdVideoScreenSc::PREFAB_PATH) + ".json")));
        engine_ = std::make_unique<plat::Engine>(res_.root(), true);
        ASSERT_TRUE(engine_->LoadScene("Scenes/AdTest"));
        // As the game does.
        engine_->AddPreFrameService([] { dispatcher().Drain(); });
        dispatcher().Clear();
        adsdk::AdSdk::SetBehaviour(Fast());
        plat::Random::Seed(7);
    }

    void TearDown() override {
        // The SDK first: its thread and listeners are gone before the manager is.
        adsdk::AdSdk::Shutdown();
        dispatcher().Clear();
        engine_.reset();
        plat::Time::UseManualClock(false);
        plat::Time::Reset();
    }

    // Loads at once and plays a video out at once when there is no screen.
    static adsdk::Behaviour Fast() {
        adsdk::Behaviour fast;
        fast.loadDelaySeconds = 0;
        fast.playSeconds = 0;
        return fast;
    }
    // A fresh SDK and manager on the same engine, for the next case of a table.
    void Restart() {
        adsdk::AdSdk::Shutdown();
        dispatcher().Clear();
        adsdk::AdSdk::SetBehaviour(Fast());
        AdMgr::Ins().Dispose();
    }

    static adsdk::MainThreadDispatcher& dispatcher() {
        return adsdk::MainThreadDispatcher::Instance();
    }
    static AdMgr& ads() { return AdMgr::Ins(); }
    static RewardAd& slot() { return *AdMgr::Ins().rewardVideo; }

    void Change(const std::function<void(adsdk::Behaviour&)>& change) {
        adsdk::Behaviour b = adsdk::AdSdk::GetBehaviour();
        change(b);
        adsdk::AdSdk::SetBehaviour(b);
    }

    // Game time moves only here, in whole frames.
    void Advance(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) engine_->Step(kFrame);
    }
    // Frames until `done` holds, at most `limit` seconds; returns the seconds run.
    double AdvanceUntil(const std::function<bool()>& done, double limit) {
        int frames = 0;
        while (!done() && frames * kFrame < limit) {
            engine_->Step(kFrame);
            ++frames;
        }
        return frames * kFrame;
    }
    // Runs frames without moving game time until `done` holds: the SDK's thread
    // takes real time, which the game's timers must not see.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine_->Step(0);
            std::this_thread::yield();
        }
        return true;
    }

    int Lines(const std::string& fragment) const {
        const auto texts = log_.Texts();
        return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const auto& t) {
            return t.find(fragment) != std::string::npos;
        }));
    }
    bool PumpUntilLines(const std::string& fragment, int count) {
        return PumpUntil([&] { return Lines(fragment) >= count; });
    }

    // Texts of the toasts on screen.
    std::vector<std::string> Toasts() const {
        std::vector<std::string> texts;
        plat::Node* canvas = engine_->FindByPath("Canvas");
        for (plat::Node* child : canvas->Children()) {
            if (child->name() != "TipWordText" || !child->activeInHierarchy()) continue;
            if (auto* text = child->GetComponentInChildren<plat::Text>())
                texts.push_back(text->text());
        }
        return texts;
    }

    // Init, then the first load 2 s later, up to the video being cached.
    void StartWithVideo() {
        ads().Init();
        Advance(2.0);
        ASSERT_TRUE(PumpUntil([] { return slot().rewardVideoAdLoadSuccess.load(); }));
    }

    // A play request whose reward callback counts its runs.
    void Play() {
        ads().PlayVdAd([this] {
            ++rewards;
            rewardThread = std::this_thread::get_id();
        });
    }

    // The seed whose first gap draw is `gap` seconds.
    static std::uint64_t SeedForGap(int gap) {
        for (std::uint64_t seed = 1; seed < 100000; ++seed) {
            plat::Random::Seed(seed);
            if (plat::Random::Range(AdMgr::AD_GAP_TIME_MIN, AdMgr::AD_GAP_TIME_MAX) == gap)
                return seed;
        }
        ADD_FAILURE() << "no seed draws a gap of " << gap;
        return 0;
    }

    testsupport::TempSaveFolder saveFolder_;
    testsupport::TempResourceFolder res_;
    std::unique_ptr<plat::Engine> engine_;
    plat::LogCapture log_;
    int rewards = 0;
    std::thread::id rewardThread;
};

TEST_F(AdMgrTest, InitSetsUpAndLoadsTwoSecondsLater) {
    EXPECT_FALSE(ads().allowPlay);
    ads().Init();
    EXPECT_TRUE(ads().allowPlay);
    EXPECT_TRUE(log_.Contains("AdMgr/setupMSDK()/"));
    EXPECT_EQ(AdvanceUntil([this] { return Lines(kLoadLine) > 0; }, 5), 2.0);
    EXPECT_TRUE(log_.Contains(AdMgr::REWARD_VIDEO_NORMAL_CODE));
    ASSERT_TRUE(PumpUntil([] { return slot().rewardVideoAdLoadSuccess.load(); }));
    EXPECT_TRUE(adsdk::AdSdk::IsRewardVideoReady());
}

TEST_F(AdMgrTest, AWatchedVideoCountsPaysOnceOnTheMainThreadAndReloadsAfterOneSecond) {
    StartWithVideo();
    SaveData::Ins().adTimes = 3;
    Play();
    EXPECT_FALSE(ads().allowPlay);
    EXPECT_EQ(SaveData::Ins().adTimes, 4);
    EXPECT_FALSE(slot().rewardVideoAdLoadSuccess);
    EXPECT_EQ(rewards, 0);  // the reward comes later, from the SDK

    ASSERT_TRUE(PumpUntilLines(kCloseLine, 1));
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(rewardThread, std::this_thread::get_id());
    EXPECT_FALSE(ads().rewardSucc);
    EXPECT_TRUE(Toasts().empty());

    const int loads = Lines(kLoadLine);
    EXPECT_EQ(AdvanceUntil([&] { return Lines(kLoadLine) > loads; }, 5), 1.0);
    ASSERT_TRUE(PumpUntil([] { return slot().rewardVideoAdLoadSuccess.load(); }));
}

// The panel that asked for the video may be gone when its reward arrives.
TEST_F(AdMgrTest, AnOwnedRewardIsPaidOnlyWhileItsOwnerLives) {
    for (const bool ownerGone : {false, true}) {
        SCOPED_TRACE(ownerGone ? "owner gone" : "owner alive");
        rewards = 0;
        log_.Clear();
        StartWithVideo();
        const int watched = SaveData::Ins().adTimes;
        plat::Node& owner = engine_->sceneRoot().AddChild("Owner");
        ads().PlayVdAd(owner.AddComponent<plat::Image>(), [this] { ++rewards; });
        if (ownerGone) owner.DestroyImmediate();
        ASSERT_TRUE(PumpUntilLines(kCloseLine, 1));
        EXPECT_EQ(rewards, ownerGone ? 0 : 1);
        EXPECT_EQ(SaveData::Ins().adTimes, watched + 1);  // watched either way
        EXPECT_FALSE(ads().rewardSucc);
        if (!ownerGone) owner.DestroyImmediate();
        Restart();
    }
}

TEST_F(AdMgrTest, TheCountReachesTheDiskAsSoonAsItRises) {
    StartWithVideo();
    SaveData::Ins().adTimes = 6;
    Play();
    // Before any frame: a kill right now keeps the count.
    EXPECT_EQ(plat::SaveStore::Read<SaveData>(SaveData::SAVE_LBL).adTimes, 7);
}

TEST_F(AdMgrTest, TheVideoThatReachesTheDailyCapIsTheLast) {
    StartWithVideo();
    SaveData::Ins().adTimes = AdMgr::MAX_AD_TIMES - 1;
    Play();
    EXPECT_EQ(SaveData::Ins().adTimes, AdMgr::MAX_AD_TIMES);
    ASSERT_TRUE(PumpUntilLines(kCloseLine, 1));
    EXPECT_EQ(rewards, 1);

    // Gap over and a new video loaded: only the cap is left to refuse.
    Advance(60);
    ASSERT_TRUE(PumpUntil([] { return slot().rewardVideoAdLoadSuccess.load(); }));
    ASSERT_TRUE(ads().allowPlay);
    bool laterRan = false;
    ads().PlayVdAd([&] { laterRan = true; });
    EXPECT_EQ(Toasts(), std::vector<std::string>{"今日广告次数达上限"});
    EXPECT_EQ(SaveData::Ins().adTimes, AdMgr::MAX_AD_TIMES);
    EXPECT_FALSE(ads().rewardSucc);  // the refused call was not stored
    EXPECT_TRUE(slot().rewardVideoAdLoadSuccess);
    Advance(0.5);
    EXPECT_FALSE(laterRan);
}

TEST_F(AdMgrTest, RefusalsShowTheirToastAndKeepTheStoredReward) {
    struct Case {
        const char* name;
        int adTimes;
        bool allowPlay;
        std::string toast;
    };
    const std::vector<Case> cases = {
        {"cap", 15, true, "今日广告次数达上限"},
        {"cap and gap: the cap wins", 20, false, "今日广告次数达上限"},
        {"gap", 2, false, "广告还没准备好!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithVideo();
        SaveData::Ins().adTimes = c.adTimes;
        ads().allowPlay = c.allowPlay;
        int stored = 0;
        ads().rewardSucc = [&] { ++stored; };
        Play();
        EXPECT_EQ(Toasts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(SaveData::Ins().adTimes, c.adTimes);
        EXPECT_TRUE(slot().rewardVideoAdLoadSuccess);  // nothing was shown
        ASSERT_TRUE(ads().rewardSucc);
        ads().rewardSucc();
        EXPECT_EQ(stored, 1);
        // Toasts rise for 2.2 s and leave.
        Advance(2.25);
        EXPECT_TRUE(Toasts().empty());
        EXPECT_EQ(rewards, 0);
        Restart();
    }
}

TEST_F(AdMgrTest, TheGapRunsFromFortyUpToFiftyNineSeconds) {
    for (const int gap : {AdMgr::AD_GAP_TIME_MIN, AdMgr::AD_GAP_TIME_MAX - 1}) {
        SCOPED_TRACE(gap);
        StartWithVideo();
        plat::Random::Seed(SeedForGap(gap));
        Play();
        ASSERT_TRUE(PumpUntilLines(kCloseLine, 1));
        // Counted from the request; the frame that made the timer does not count.
        Advance(gap - 0.05);
        EXPECT_FALSE(ads().allowPlay);
        Play();
        EXPECT_EQ(Toasts(), std::vector<std::string>{"广告还没准备好!"});
        Advance(0.1);
        EXPECT_TRUE(ads().allowPlay);
        Restart();
        log_.Clear();
        Advance(3);  // the toast leaves
    }
}

TEST_F(AdMgrTest, NoVideoReadyRefusesWithoutCountingButArmsAGap) {
    // Before the first load: a request replaces the stored reward and arms a
    // gap, and that gap may end inside the gap of a video shown later.
    ads().Init();
    const std::uint64_t seed = SeedForGap(40);
    plat::Random::Seed(seed);
    ads().rewardSucc = [] {};
    Play();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"广告还没准备好"});
    EXPECT_TRUE(log_.Contains("RewardAd/ShowRewardAd()/"));
    EXPECT_EQ(SaveData::Ins().adTimes, 0);
    EXPECT_TRUE(ads().allowPlay);
    ASSERT_TRUE(ads().rewardSucc);
    ads().rewardSucc();
    EXPECT_EQ(rewards, 1);  // the new call replaced the old one
    rewards = 0;

    // 10 s later a video shows with a gap of 59 s; the first gap ends 30 s after that.
    Advance(10);
    ASSERT_TRUE(PumpUntil([] { return slot().rewardVideoAdLoadSuccess.load(); }));
    plat::Random::Seed(SeedForGap(59));
    Play();
    EXPECT_EQ(SaveData::Ins().adTimes, 1);
    EXPECT_NEAR(ads().GapSecondsLeft(), 30, 1) << "the gap that ends first is the one told";
    ASSERT_TRUE(PumpUntilLines(kCloseLine, 1));
    EXPECT_EQ(rewards, 1);
    Advance(29.95);
    EXPECT_FALSE(ads().allowPlay);
    Advance(0.1);
    EXPECT_TRUE(ads().allowPlay);
}

// The SDK holds a video, but no cached callback has set the flag: the SDK is
// not asked for it, nothing is counted and the video stays for later.
TEST_F(AdMgrTest, AVideoTheManagerWasNotToldOfIsNotShown) {
    StartWithVideo();
    slot().rewardVideoAdLoadSuccess = false;
    Play();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"广告还没准备好"});
    EXPECT_EQ(SaveData::Ins().adTimes, 0);
    EXPECT_TRUE(ads().allowPlay);
    EXPECT_TRUE(adsdk::AdSdk::IsRewardVideoReady());
    Advance(1);
    EXPECT_EQ(Lines("MyRewardAdInteractListener/OnAdShow()/"), 0);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdMgrTest, AFailedShowStillCountsAndLoadsAtOnce) {
    StartWithVideo();
    Change([](auto& b) { b.showFails = true; });
    Play();
    EXPECT_EQ(SaveData::Ins().adTimes, 1);
    EXPECT_EQ(plat::SaveStore::Read<SaveData>(SaveData::SAVE_LBL).adTimes, 1);
    const int loads = Lines(kLoadLine);
    ASSERT_TRUE(PumpUntil([this] { return !Toasts().empty(); }));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"无广告可放"});
    EXPECT_EQ(Lines(kLoadLine), loads + 1);  // in the same action as the toast
    EXPECT_TRUE(log_.Contains("MyRewardAdInteractListener/OnAdShowFailed()/"));
    EXPECT_FALSE(ads().allowPlay);
    EXPECT_TRUE(ads().rewardSucc);
    ASSERT_TRUE(PumpUntil([] { return slot().rewardVideoAdLoadSuccess.load(); }));
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdMgrTest, ShowOutcomesPayOnlyAVerifiedRewardAndOnlyOnce) {
    struct Case {
        const char* name;
        std::function<void(adsdk::Behaviour&)> change;
        int rewards;
        std::vector<std::string> logged;
    };
    const std::vector<Case> cases = {
        {"simple report",
         [](auto& b) { b.rewardCallbacks = adsdk::RewardCallbacks::Simple; },
         1,
         {"奖励验证：true"}},
        {"simple report, not verified",
         [](auto& b) {
             b.rewardCallbacks = adsdk::RewardCallbacks::Simple;
             b.rewardVerified = false;
         },
         0,
         {"奖励验证：false"}},
        {"reward reported twice",
         [](auto& b) { b.rewardCallbacks = adsdk::RewardCallbacks::Both; },
         1,
         {"奖励验证：true"}},
        {"reward not verified, both reports",
         [](auto& b) {
             b.rewardCallbacks = adsdk::RewardCallbacks::Both;
             b.rewardVerified = false;
         },
         0,
         {"奖励验证：false", "交易号：trade-"}},
        {"skipped",
         [](auto& b) { b.skip = true; },
         0,
         {"MyRewardAdInteractListener/OnSkippedVideo()/"}},
        {"video error",
         [](auto& b) { b.videoError = true; },
         0,
         {"MyRewardAdInteractListener/OnVideoError()/激励视频播放出错：code=40006"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rewards = 0;
        log_.Clear();
        StartWithVideo();
        Change(c.change);
        Play();
        ASSERT_TRUE(PumpUntilLines(kCloseLine, 1));
        // Every reward report is posted before the close.
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(static_cast<bool>(ads().rewardSucc), c.rewards == 0);
        for (const auto& line : c.logged) EXPECT_TRUE(log_.Contains(line)) << line;
        EXPECT_TRUE(Toasts().empty());
        EXPECT_EQ(SaveData::Ins().adTimes, 1);
        // The close reloads in every case.
        const int loads = Lines(kLoadLine);
        Advance(1.05);
        EXPECT_EQ(Lines(kLoadLine), loads + 1);

        Restart();
        SaveData::Ins().adTimes = 0;
    }
}

TEST_F(AdMgrTest, ALoadErrorRetriesEveryThirtySeconds) {
    Change([](auto& b) {
        b.loadResult = adsdk::LoadResult::Error;
        b.loadErrorCode = 777;
        b.loadErrorMessage = "timed out";
    });
    ads().Init();
    Advance(2);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(Lines(kLoadLine), attempt);
        // Time stands still from the load until its error has been taken in.
        ASSERT_TRUE(PumpUntilLines(kReloadLine, attempt));
        EXPECT_EQ(AdvanceUntil([&] { return Lines(kLoadLine) > attempt; }, 60), 30.0);
    }
    EXPECT_TRUE(
        log_.Contains("RewardAdListener/OnError()/激励视频加载失败：code=777，message=timed out"));
    EXPECT_TRUE(Toasts().empty());
    EXPECT_FALSE(slot().rewardVideoAdLoadSuccess);
}

// The simulated video on screen, closed with the player's tap.
TEST_F(AdMgrTest, TheVideoScreenRewardsOnlyAfterItsCountdown) {
    struct Case {
        const char* name;
        double watchSeconds;
        double pausedSeconds;  // then paused for this long, and watched on
        double watchOnSeconds;
        std::string countdownText;
        int rewards;
    };
    const std::vector<Case> cases = {
        {"closed early", 2.0, 0, 0, "剩余 3 秒", 0},
        {"closed after the countdown", 5.05, 0, 0, "奖励已到手", 1},
        // The countdown stands still in the background.
        {"paused 1.5 s in for 4 s", 1.5, 4, 0, "剩余 4 秒", 0},
        {"paused, then watched to the end", 1.5, 4, 3.55, "奖励已到手", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rewards = 0;
        log_.Clear();
        AdVideoScreenSc::Install();
        Change([](auto& b) { b.countdownSeconds = 5; });
        StartWithVideo();
        Play();
        ASSERT_TRUE(PumpUntil([this] { return engine_->FindByPath("Canvas/AdVideo"); }));
        plat::Node* screen = engine_->FindByPath("Canvas/AdVideo");
        EXPECT_EQ(screen, engine_->FindByPath("Canvas")->Children().back());
        EXPECT_EQ(screen->Find("AdLabel")->GetComponent<plat::Text>()->text(), "广告");
        plat::Text* countdown = screen->Find("CountdownTxt")->GetComponent<plat::Text>();
        EXPECT_EQ(countdown->text(), "剩余 5 秒");
        Advance(c.watchSeconds);
        if (c.pausedSeconds > 0) {
            engine_->NotifyPause(true);
            Advance(c.pausedSeconds);
            engine_->NotifyPause(false);
            Advance(c.watchOnSeconds);
        }
        EXPECT_EQ(countdown->text(), c.countdownText);

        plat::Node* close = engine_->FindByPath("Canvas/AdVideo/CloseBtn");
        ASSERT_NE(close, nullptr);
        engine_->input().Tap(close->WorldRect().Center());
        ASSERT_TRUE(PumpUntilLines(kCloseLine, 1));
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(engine_->FindByPath("Canvas/AdVideo"), nullptr);

        Restart();
    }
}

}  // namespace
