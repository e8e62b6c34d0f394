/*
 * Shows an animated video advert with a countdown and reports how it was closed. AdVideoPresenter,
 * registered by Install, instantiates the prefab and gives Play the length and the close callback.
 * OnFrame then runs the countdown and the animation, and either Close or OnDestroyed reports the
 * result. close_ is emptied before it is called, so each video is reported once.
 */
#include "game/ad_video_screen_sc.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "game/game_sound.h"
#include "platform/audio.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/time.h"

namespace {
constexpr float PROGRESS_WIDTH = 960;
}

void AdVideoScreenSc::Install() {
    adsdk::AdSdk::SetPresenter(std::make_shared<AdVideoPresenter>());
}

void AdVideoScreenSc::Play(float countdownSeconds, adsdk::CloseVideo close) {
    close_ = std::move(close);
    // A negative length counts as 0: the video is done at once, any close is AfterCountdown, and
    // the end sound in OnFrame never plays.
    countdown_ = countdownSeconds > 0 ? countdownSeconds : 0;
    remaining_ = countdown_;
    playedSeconds_ = 0;
    ShowCountdown();
}

void AdVideoScreenSc::OnCreated() {
    // A video has the sound to itself, as an SDK's own player would.
    if (plat::Audio* audio = plat::Audio::Current()) audio->SetTuneHeld(true);
    plat::Node& self = node();
    countdownTxt_ = self.GetComponentAt<plat::Text>("CountdownTxt");
    hintTxt_ = self.GetComponentAt<plat::Text>("HintTxt");
    progressFill_ = self.Find("Progress/Fill");
    sun_ = self.Find("Video/Sun");
    box_ = self.Find("Video/Box");
    plat::Node* closeNode = self.Find("CloseBtn");
    plat::Button* closeBtn = closeNode ? closeNode->GetComponent<plat::Button>() : nullptr;
    // The button is the one part whose absence is logged; the texts, bar and figures are tested
    // where they are used and may be missing.
    if (!closeBtn) {
        plat::Log::Error("AdVideoScreenSc/OnCreated()/广告画面缺少关闭按钮 CloseBtn");
        return;
    }
    closeBtn->onClick.AddListener(*this, [this] { Close(); });
}

void AdVideoScreenSc::OnFrame() {
    // Playback stops while the application is in the background, as a real SDK's does.
    if (tree().engine().paused()) return;
    // The video plays in real time, whatever the game's time scale.
    const float dt = plat::Time::unscaledDeltaTime();
    playedSeconds_ += dt;
    if (remaining_ > 0) {
        // Clamping makes the last step land on exactly 0 (0.01 left and a 0.016 s frame give 0),
        // so the test below holds on one frame only and the sound plays once.
        remaining_ = std::max(0.0f, remaining_ - dt);
        if (remaining_ == 0) plat::PlaySound(sound::VIDEO);
    }
    ShowCountdown();
    AnimateVideo();
}

void AdVideoScreenSc::OnDestroyed() {
    if (plat::Audio* audio = plat::Audio::Current()) audio->SetTuneHeld(false);
    // Gone without the close button (a scene change): the video ends unwatched.
    if (close_) std::exchange(close_, nullptr)(adsdk::VideoClose::Early);
}

void AdVideoScreenSc::Close() {
    // A further click before the node is gone finds the callback already used and does nothing.
    if (!close_) return;
    const auto how = remaining_ <= 0 ? adsdk::VideoClose::AfterCountdown : adsdk::VideoClose::Early;
    // Emptied before Destroy(), so that OnDestroyed does not report the same video again as Early.
    std::exchange(close_, nullptr)(how);
    node().Destroy();
}

void AdVideoScreenSc::ShowCountdown() {
    const bool done = remaining_ <= 0;
    if (countdownTxt_) {
        // Rounded up: 4.2 s left shows 5, and the text never shows 0 while the countdown runs.
        const int seconds = static_cast<int>(std::ceil(remaining_));
        countdownTxt_->SetText(done ? "奖励已到手" : "剩余 " + std::to_string(seconds) + " 秒");
    }
    if (hintTxt_) hintTxt_->SetText(done ? "点击关闭领取奖励" : "提前关闭将无法获得奖励");
    if (progressFill_) {
        // A zero length would divide by zero, so it shows a full bar instead.
        const float share = countdown_ > 0 ? 1 - remaining_ / countdown_ : 1;
        const float width = PROGRESS_WIDTH * share;
        progressFill_->SetSize({width, progressFill_->size().y});
        // Shifts the bar by half the missing width to keep its left edge still when it is placed
        // by its centre: at a share of 0.25 the width is 240 and x is -360, leaving the edge at
        // -480.
        progressFill_->SetLocalPosition({(width - PROGRESS_WIDTH) / 2, 0, 0});
    }
}

void AdVideoScreenSc::AnimateVideo() {
    const float t = playedSeconds_;
    if (sun_) sun_->SetLocalPosition({300 * std::sin(t * 0.9f), 260 + 60 * std::cos(t * 1.3f), 0});
    if (box_) {
        // The absolute sine stays within 0 to 1, so the box drops to -240, rebounds sharply there
        // and rises to 20 at most.
        const float bounce = std::abs(std::sin(t * 3.0f));
        box_->SetLocalPosition({-280 + 120 * std::sin(t * 0.7f), -240 + 260 * bounce, 0});
    }
}

void AdVideoPresenter::PresentVideo(float countdownSeconds, adsdk::CloseVideo close) {
    // With no scene to show the video in, the caller still gets its answer, as an early close.
    if (!plat::Context::Exists() || !plat::Context::Current().HasTree()) {
        close(adsdk::VideoClose::Early);
        return;
    }
    plat::SceneTree& tree = plat::Context::Current().tree();
    plat::Node* parent = tree.FindByPath("Canvas");
    if (!parent) parent = &tree.sceneRoot();
    plat::Node* screenNode = tree.resources().Instantiate(AdVideoScreenSc::PREFAB_PATH, *parent);
    AdVideoScreenSc* screen = screenNode ? screenNode->GetComponent<AdVideoScreenSc>() : nullptr;
    if (!screen) {
        plat::Log::Error(std::string("AdVideoPresenter/PresentVideo()/无法显示广告画面 ") +
                         AdVideoScreenSc::PREFAB_PATH);
        // A prefab without the screen component has already put a node in the scene, which must be
        // removed before giving up. Every path here either calls close once or hands it on to
        // Play.
        if (screenNode) screenNode->Destroy();
        close(adsdk::VideoClose::Early);
        return;
    }
    screen->Play(countdownSeconds, std::move(close));
}
