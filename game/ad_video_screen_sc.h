#pragma once
// The simulated rewarded video: a full-screen overlay with a "广告" label, a
// moving picture, a countdown and a close button. Closing after the countdown
// earns the reward; closing before it is a skip. The ad SDK stand-in puts a
// shown video on screen through AdVideoPresenter.
#include <memory>

#include "adsdk/ad_sdk.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/widgets.h"

class AdVideoScreenSc : public plat::Component {
    SPOT_COMPONENT(AdVideoScreenSc)
  public:
    static constexpr const char* PREFAB_PATH = "Vantle/Prefab/AdVideo";

    // Makes the screen the SDK's video presenter (the host, at start-up).
    static void Install();

    // Starts the countdown; `close` is called once, when the screen goes.
    void Play(float countdownSeconds, adsdk::CloseVideo close);
    float remainingSeconds() const { return remaining_; }

    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

  private:
    void Close();
    void ShowCountdown();
    void AnimateVideo();

    adsdk::CloseVideo close_;
    float countdown_ = 0;
    float remaining_ = 0;
    float playedSeconds_ = 0;
    plat::Ref<plat::Text> countdownTxt_;
    plat::Ref<plat::Text> hintTxt_;
    plat::Ref<plat::Node> progressFill_;
    plat::Ref<plat::Node> sun_;
    plat::Ref<plat::Node> box_;
};

// Puts each shown video on screen as the last child of "Canvas" (or of the
// scene when there is none), above everything else.
class AdVideoPresenter : public adsdk::VideoPresenter {
  public:
    void PresentVideo(float countdownSeconds, adsdk::CloseVideo close) override;
};
