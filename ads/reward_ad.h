#pragma once
// The one rewarded-video slot and the two listeners that take the ad SDK's
// callbacks. The SDK calls the listeners on its own thread: there they only log
// and set or clear the readiness flag; everything else is posted to the main
// thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "adsdk/ad_sdk.h"

class RewardAd : public std::enable_shared_from_this<RewardAd> {
  public:
    // What the slot asks of whoever owns it. Given once, at construction, and
    // called from the SDK's thread too: each must only post its work.
    struct Actions {
        std::function<std::string()> normalSlotCode;  // main thread
        std::function<void()> onClose;                // a video was closed
        std::function<void()> onReward;               // a verified reward
        std::function<void()> reload;                 // a load failed
    };
    explicit RewardAd(Actions actions) : actions(std::move(actions)) {}
    const Actions actions;

    // A video is loaded and cached by the SDK and not yet shown. Written on
    // the SDK's thread, read on the main thread.
    std::atomic<bool> rewardVideoAdLoadSuccess{false};

    // Loads the normal vertical reward video of the slot actions.normalSlotCode names.
    void LoadNormalRewardAdV();
    // getExpress is not used.
    void LoadRewardAd(const std::string& unitID, bool getExpress);
    // Main thread. Without a video ready: a toast and nothing else. Otherwise
    // runs playCall, then shows the video.
    void ShowRewardAd(const std::function<void()>& playCall);
};

// Receives the outcome of one load.
class RewardAdListener : public adsdk::RewardVideoLoadListener {
  public:
    // Shared: the SDK may hold the listener after the manager is gone.
    explicit RewardAdListener(std::shared_ptr<RewardAd> example) : example(std::move(example)) {}
    const std::shared_ptr<RewardAd> example;

    void OnError(int code, const std::string& message) override;
    void OnRewardVideoAdLoad(const adsdk::RewardVideoAd& ad) override;
    void OnRewardVideoAdCached() override;
};

// Receives the events of one show.
class MyRewardAdInteractListener : public adsdk::RewardVideoInteractionListener {
  public:
    explicit MyRewardAdInteractListener(std::shared_ptr<RewardAd> example)
        : example(std::move(example)) {}
    const std::shared_ptr<RewardAd> example;

    void OnViewRenderFail(int code, const std::string& message) override;
    void OnAdShow() override;
    void OnAdVideoBarClick() override;
    void OnAdClose() override;
    void OnVideoComplete() override;
    void OnVideoError(int errCode, const std::string& errMsg) override;
    void OnRewardVerify(bool rewardVerify) override;
    void OnRewardVerify(bool rewardVerify, const adsdk::RewardInfo& rewardInfo) override;
    void OnSkippedVideo() override;
    void OnWaterfallRitFillFail(const adsdk::WaterfallFillFailInfo& fillFailMessageInfo) override;
    void OnAdShowFailed(int errcode, const std::string& errorMsg) override;
};
