#pragma once
// The whole game, headless: the real start-up scene on the manual clock, a
// time server on 127.0.0.1, the ad SDK stand-in playing its videos out by
// itself, a save folder of the test's own, and taps through the input system.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ads/ad_mgr.h"
#include "adsdk/ad_sdk.h"
#include "app/start_game.h"
#include "data/network_time.h"
#include "data/save_data.h"
#include "data_test_support.h"
#include "end_game_run.h"
#include "game/lvl_pic_sc.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/sntp_responder.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "ui/ui_mgr.h"

namespace gametest {

inline const std::string kStart = "Canvas/UINormal/StartPanel";
inline const std::string kLevel = "Canvas/UINormal/LevelPanel";
inline const std::string kChooser = "Canvas/UINormal/ChoosePanel";
inline const std::string kPass = "Canvas/DialogUI/PassLvlDlg";
inline const std::string kTip = "Canvas/DialogUI/TipDlg";
inline const std::string kGateTitle = "提示";
inline const std::string kGateContent = "开启新的一关，需要观看一段广告，是否观看？";

inline std::string Picture(int lvl) {
    return kLevel + "/Lvl-" + std::to_string(lvl);
}
inline std::string Spot(int lvl, int k) {
    return Picture(lvl) + "/Bottom/Spot" + std::to_string(k);
}
inline std::string Twin(int lvl, int k) {
    return Picture(lvl) + "/Top/Twin" + std::to_string(k);
}
inline std::string Cell(int lvl) {
    const std::string content = kChooser + "/Scroll View/Viewport/Content/";
    return lvl == 1 ? content + "Cell" : content + "Cell[" + std::to_string(lvl - 1) + "]";
}

class GameTest : public ::testing::Test {
  protected:
    static constexpr auto kWaitLimit = std::chrono::seconds(10);

    void SetUp() override {
        plat::Random::Seed(11);
        Start();
    }
    void TearDown() override { Stop(); }

    // Where the game's resources are read from.
    virtual std::string ResRoot() const { return SPOTDIFF_SOURCE_DIR "/res"; }

    // A fresh process, as far as the game can tell: new engine, singletons and
    // SDK, the same save folder. Returns with the title panel up.
    void Start() {
        Launch();
        Advance(0.25, 0.125);  // the delayed time query, then the title panel
        ASSERT_TRUE(Active(kStart));
    }
    // The game started on a new engine, its clock on the time server here.
    void Launch() {
        plat::SaveStore::SetFolder(saveFolder_.path());  // a new run's first call of the store
        adsdk::Behaviour fast;
        fast.loadDelaySeconds = 0;
        fast.playSeconds = 0;
        adsdk::AdSdk::SetBehaviour(fast);
        engine_ = std::make_unique<plat::Engine>(ResRoot(), true);
        SetTimeServer("127.0.0.1", timeServer_.port());
        NetworkTime::Ins().receiveTimeoutMs = receiveTimeoutMs_;
        ASSERT_TRUE(app::StartGame(*engine_, {.waitForThreads = true}));
    }
    // The SDK first: its thread must be gone before the manager it calls.
    void Stop() { testsupport::EndGameRun(engine_); }
    void Restart() {
        Stop();
        Start();
    }

    // Game time in frames of `frame` seconds; where timing does not matter, big ones.
    void Advance(double seconds, double frame = 0.25) {
        for (double done = 0; done < seconds - 1e-9; done += frame) engine_->Step(frame);
    }
    // Frames, with game time moving, until `done` holds: for the SDK's own thread.
    bool PumpUntil(const std::function<bool()>& done, double frame = 0.25) {
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine_->Step(frame);
            std::this_thread::yield();
        }
        return true;
    }
    // Until the ad manager would show a video: gap over and one loaded.
    void WaitForVideo() {
        ASSERT_TRUE(PumpUntil([] {
            return AdMgr::Ins().allowPlay && AdMgr::Ins().rewardVideo->rewardVideoAdLoadSuccess;
        })) << "no video became ready";
    }

    plat::Node* Find(const std::string& path) const { return engine_->FindByPath(path); }
    bool Active(const std::string& path) const {
        const plat::Node* node = Find(path);
        return node && node->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) const {
        const plat::Node* node = Find(path);
        const plat::Text* text = node ? node->GetComponent<plat::Text>() : nullptr;
        return text ? text->text() : "<no text at " + path + ">";
    }
    float AlphaAt(const std::string& path) const {
        const plat::Node* node = Find(path);
        const plat::Image* image = node ? node->GetComponent<plat::Image>() : nullptr;
        return image ? image->color().a : -1;
    }
    // A finger on the node's world centre, through hit testing and tap dispatch.
    void Tap(const std::string& path) {
        plat::Node* node = Find(path);
        ASSERT_TRUE(node) << path;
        ASSERT_TRUE(node->activeInHierarchy()) << path;
        engine_->input().Tap(node->WorldRect().Center());
    }
    // A tap, then time for the press effect and any dialog animation.
    void TapAndSettle(const std::string& path) {
        Tap(path);
        Advance(0.5);
    }

    int SpotCount(int lvl) const {
        const plat::Node* bottom = Find(Picture(lvl) + "/Bottom");
        if (!bottom) return -1;
        int spots = 0;  // the copy also holds its picture and any miss marks
        for (const plat::Node* child : bottom->Children())
            spots += child->GetComponent<CirclePreSc>() ? 1 : 0;
        return spots;
    }
    // Taps every spot of the level shown, every other one in the top copy; a
    // found spot bounces over its neighbours for half a second.
    void FindAllSpots(int lvl) {
        const int count = SpotCount(lvl);
        ASSERT_GT(count, 0);
        for (int k = 1; k <= count; ++k) TapAndSettle(k % 2 ? Spot(lvl, k) : Twin(lvl, k));
    }
    // From the pass dialog of the level before, through the gate when there is one.
    void AcceptGate() {
        ASSERT_TRUE(Active(kTip));
        WaitForVideo();
        Tap(kTip + "/OkBtn");
    }

    std::vector<std::string> Toasts() const {
        std::vector<std::string> texts;
        for (plat::Node* child : Find("Canvas")->Children())
            if (child->name() == "TipWordText" && child->activeInHierarchy())
                texts.push_back(child->GetComponent<plat::Text>()->text());
        return texts;
    }

    // The record as stored.
    nlohmann::json Stored() const {
        return nlohmann::json::parse(testsupport::ReadFile(saveFolder_.path() / "save.json"));
    }

    testsupport::TempSaveFolder saveFolder_;
    plat::SntpResponder timeServer_;
    int receiveTimeoutMs_ = NetworkTime::RECEIVE_TIMEOUT_MS;  // for the next start
    std::unique_ptr<plat::Engine> engine_;
};

}  // namespace gametest
