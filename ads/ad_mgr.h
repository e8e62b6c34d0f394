#pragma once
// The game's one way to show a rewarded video and pay its reward: the daily
// cap, the gap between videos, one video kept loaded, the reward run on the
// main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/reward_ad.h"
#include "framework/singletons.h"

class AdMgr : public VSingleton<AdMgr> {
  public:
    // Issued by the ad platform; these are placeholders of the issued form.
    static constexpr const char* APP_ID = "5123456";
    static constexpr const char* REWARD_VIDEO_NORMAL_CODE = "951234567";
    static constexpr const char* APP_NAME = "Quillon_android";
    static constexpr int MAX_AD_TIMES = 15;     // videos per day
    static constexpr int AD_GAP_TIME_MIN = 40;  // seconds, included
    static constexpr int AD_GAP_TIME_MAX = 60;  // seconds, excluded

    // The identifiers in use: the constants, unless the host sets others before Init.
    static inline std::string appId = APP_ID;
    static inline std::string rewardVideoNormalCode = REWARD_VIDEO_NORMAL_CODE;

    std::function<void()> rewardSucc;  // reward of the last accepted request, until paid
    // Shared with the listeners the SDK still holds, which may outlive the manager.
    const std::shared_ptr<RewardAd> rewardVideo = std::make_shared<RewardAd>(RewardAd::Actions{
        [] { return rewardVideoNormalCode; }, &AdMgr::OnClose, &AdMgr::OnReward, &AdMgr::Reload});
    bool allowPlay = false;  // false before Init and from a shown video to the end of its gap
    // Whole seconds until a gap timer allows playing again; 0 when none is running.
    int GapSecondsLeft() const;

    // Start-up, on the main thread: sets the SDK up and loads the first video 2 s later.
    // Whoever runs the frames drains the SDK's main-thread dispatcher (app/main.cpp does).
    void Init();
    // Main thread. Refuses with a toast (cap, gap, no video); otherwise counts
    // the video, saves the record and shows it. rewardCall runs later on the
    // main thread, at most once, when the reward is reported.
    void PlayVdAd(std::function<void()> rewardCall);
    // The same, rewarding only while `owner` lives, so `rewardCall` may capture its `this`.
    void PlayVdAd(const plat::Object& owner, std::function<void()> rewardCall);
    // Loads a video now.
    void LoadAd();
    void setupMSDK();
    // Answers the SDK package's menu dispatch: logs the item.
    void FunctionDispatch(const std::string& itemNameId);

    // From any thread: each posts its work to the main thread and touches
    // nothing else, so the SDK's thread may call them.
    // 1 s later, load a video.
    static void OnClose();
    // Run rewardSucc if set, and clear it.
    static void OnReward();
    // 30 s later, load a video.
    static void Reload();

  private:
    std::vector<double> gapEnds_;  // game time at which each armed gap timer ends
};
