/*
 * Gates requests for rewarded videos and keeps the next one loading. A request passes the daily
 * cap and the gap flag, arms a gap timer, stores its reward and hands over to RewardAd. The SDK's
 * events come back through OnClose, OnReward and Reload, which post to the main thread, where the
 * reward is paid or the next load is timed. Init must run first, since allowPlay starts false.
 */
#include "ads/ad_mgr.h"

#include <algorithm>
#include <cmath>

#include "data/save_data.h"
#include "framework/some_utils.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "ui/tip_word_sc.h"

namespace {
constexpr float FIRST_LOAD_DELAY = 2;
constexpr float LOAD_AFTER_CLOSE_DELAY = 1;
constexpr float LOAD_AFTER_ERROR_DELAY = 30;

void LoadLater(float seconds) {
    // The manager is looked up when the timer fires, so the callback captures nothing.
    SomeUtils::WaitTimeCall(
        seconds, [] { AdMgr::Ins().rewardVideo->LoadNormalRewardAdV(); }, false);
}
}  // namespace

void AdMgr::Init() {
    // Made here, on the main thread, before any callback needs it; it is
    // drained every frame.
    adsdk::MainThreadDispatcher::Instance();
    // Must precede the first load: the SDK answers a load made before set-up with OnError.
    setupMSDK();
    LoadLater(FIRST_LOAD_DELAY);
    allowPlay = true;
}

void AdMgr::PlayVdAd(std::function<void()> rewardCall) {
    if (SaveData::Ins().AdTimesToday() >= MAX_AD_TIMES) {
        TipWordTextSc::Show("今日广告次数达上限", TipWordTextSc::GAME_TOAST_SECONDS);
        return;
    }
    if (!allowPlay) {
        TipWordTextSc::Show("广告还没准备好!", TipWordTextSc::GAME_TOAST_SECONDS);
        // Before Init no gap timer is armed, so only the first toast appears.
        if (const int left = GapSecondsLeft())
            TipWordLineSc::Show("请在 " + std::to_string(left) + " 秒后再看下一段广告",
                                TipWordTextSc::GAME_TOAST_SECONDS);
        return;
    }
    // Armed whether or not the video can be shown.
    const int gap = plat::Random::Range(AD_GAP_TIME_MIN, AD_GAP_TIME_MAX);
    const double gapEnd = plat::Time::time() + gap;
    gapEnds_.push_back(gapEnd);
    SomeUtils::WaitTimeCall(
        static_cast<float>(gap),
        [gapEnd] {
            AdMgr& ads = AdMgr::Ins();
            ads.allowPlay = true;
            std::erase(ads.gapEnds_, gapEnd);
        },
        false);
    rewardSucc = std::move(rewardCall);
    // The callback runs inside ShowRewardAd, and only when a video is ready, so a request without
    // one is not counted against the day's cap.
    rewardVideo->ShowRewardAd([this] {
        allowPlay = false;
        SaveData& save = SaveData::Ins();
        save.CountAdTime();
        // At once: a video counted only in memory would be lost if the game is killed.
        save.Save();
    });
}

void AdMgr::PlayVdAd(const plat::Object& owner, std::function<void()> rewardCall) {
    PlayVdAd([owner = plat::Ref<const plat::Object>(owner), call = std::move(rewardCall)] {
        if (owner && call) call();
    });
}

// The earliest end counts because the first gap timer to fire sets allowPlay. With ends at 140 and
// 150 and the time at 100.5, 39.5 is rounded up to 40.
int AdMgr::GapSecondsLeft() const {
    if (gapEnds_.empty()) return 0;
    const double left = *std::min_element(gapEnds_.begin(), gapEnds_.end()) - plat::Time::time();
    // A timer that is due but has not run yet leaves zero or less; returning 1 keeps 0 free to
    // mean that none is armed.
    return std::max(1, static_cast<int>(std::ceil(left)));
}

void AdMgr::LoadAd() {
    rewardVideo->LoadNormalRewardAdV();
}

void AdMgr::setupMSDK() {
    adsdk::UserConfig config;
    config.loggingEnabled = true;
    adsdk::AdSdk::Setup(appId, APP_NAME, config);
    plat::Log::Error("AdMgr/setupMSDK()/广告SDK初始化：" + appId + "，" + APP_NAME);
}

void AdMgr::FunctionDispatch(const std::string& itemNameId) {
    plat::Log::Info(itemNameId);
}

void AdMgr::OnClose() {
    adsdk::MainThreadDispatcher::Instance().Post([] {
        plat::Log::Info("AdMgr/OnClose()/1 秒后加载下一个激励视频");
        LoadLater(LOAD_AFTER_CLOSE_DELAY);
    });
}

void AdMgr::OnReward() {
    adsdk::MainThreadDispatcher::Instance().Post([] {
        // Taken out before it runs: a second report finds it empty.
        std::function<void()> reward = std::move(AdMgr::Ins().rewardSucc);
        // A moved-from std::function has unspecified content, so it is emptied explicitly. Doing
        // this before the call lets a reward that requests another video keep its new callback.
        AdMgr::Ins().rewardSucc = nullptr;
        if (reward) reward();
    });
}

void AdMgr::Reload() {
    adsdk::MainThreadDispatcher::Instance().Post([] {
        plat::Log::Info("AdMgr/Reload()/30 秒后重新加载激励视频");
        LoadLater(LOAD_AFTER_ERROR_DELAY);
    });
}
