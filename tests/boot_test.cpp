// The real start-up scene, headless on the manual clock, against a time server
// on 127.0.0.1 that answers properly or in one of the wrong ways.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ad_mgr.h"
#include "adsdk/ad_sdk.h"
#include "app/start_game.h"
#include "case_names.h"
#include "data/network_time.h"
#include "data/save_data.h"
#include "data_test_support.h"
#include "end_game_run.h"
#include "game/main_sc.h"
#include "game/on_app_sc.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sntp_responder.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "ui/tip_dlg.h"
#include "ui/ui_mgr.h"
#include "ui_test_support.h"

// Throws when its node is shown a second time: the title panel's first showing
// after its creation, so that the start-up's success step fails.
class BootFailOnShowSc : public plat::Component {
    SPOT_COMPONENT(BootFailOnShowSc)
  public:
    void OnEnabled() override {
        if (++enables == 2) throw std::runtime_error("title panel broke");
    }
    int enables = 0;
};
REGISTER_COMPONENT(BootFailOnShowSc);

namespace {

using Answer = plat::SntpResponder::Answer;
using namespace std::chrono_literals;

const std::string kStart = "Canvas/UINormal/StartPanel";
const std::string kTip = "Canvas/DialogUI/TipDlg";

class BootTest : public ::testing::Test {
  protected:
    void TearDown() override { Stop(); }

    // The game on the manual clock. `waitForThreads`: each frame first waits for
    // the time query's outcome (and the ad SDK), as headless runs of the game do.
    void Load(const std::string& resRoot = uitest::SourceRes().string(),
              bool waitForThreads = true) {
        engine_ = std::make_unique<plat::Engine>(resRoot, true);
        SetTimeServer("127.0.0.1", timeServer_.port());
        NetworkTime::Ins().receiveTimeoutMs = receiveTimeoutMs_;
        ASSERT_TRUE(app::StartGame(*engine_, {.waitForThreads = waitForThreads}));
    }
    // A fresh run: the 0.06 s delay, the time query, then time for the pop-up.
    void Boot(const std::string& resRoot = uitest::SourceRes().string()) {
        Load(resRoot);
        for (int i = 0; i < 32; ++i) engine_->Step(1.0 / 64);
    }
    // Host frames until the time server has the request.
    void RunUntilAsked(plat::Host& host) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (timeServer_.requestsSeen() == 0 && std::chrono::steady_clock::now() < deadline)
            host.RunFrame();
        ASSERT_EQ(timeServer_.requestsSeen(), 1);
    }
    void Stop() { testsupport::EndGameRun(engine_); }

    plat::Node& Entry() { return *engine_->FindByPath("Main"); }
    plat::Node* Find(const std::string& path) { return engine_->FindByPath(path); }
    bool Active(const std::string& path) {
        plat::Node* node = Find(path);
        return node && node->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) {
        plat::Node* node = Find(path);
        plat::Text* text = node ? node->GetComponentInChildren<plat::Text>() : nullptr;
        return text ? text->text() : "<no text at " + path + ">";
    }
    std::filesystem::path SaveFile() const { return saveFolder_.path() / "save.json"; }
    int Saves(const plat::LogCapture& log) {
        int n = 0;
        for (const auto& text : log.Texts()) n += text == "存档！！";
        return n;
    }

    void ExpectNetworkErrorDialog() {
        ExpectErrorDialog("请求网络失败，请检查网络连接");
        EXPECT_EQ(Entry().GetComponent<MainSc>(), nullptr);
    }
    // The tip dialog up with "错误", the content and no button.
    void ExpectErrorDialog(const std::string& content) {
        ASSERT_TRUE(Active(kTip));
        EXPECT_EQ(TextAt(kTip + "/TitleTxt"), "错误");
        EXPECT_EQ(TextAt(kTip + "/ContentTxt"), content);
        EXPECT_FALSE(Find(kTip + "/CloseBtn")->activeSelf());
        EXPECT_EQ(Find(kTip + "/OkBtn")->localScale(), plat::Vec3::All(0));
        plat::Node& tip = *Find(kTip);
        EXPECT_EQ(tip.localScale(), plat::Vec3::One());  // popped up
        ASSERT_GT(tip.siblingIndex(), 0);
        plat::Node* mask = tip.parent()->child(tip.siblingIndex() - 1);
        EXPECT_EQ(mask->name(), "BlackMask");
        EXPECT_TRUE(mask->activeSelf());
    }

    testsupport::TempSaveFolder saveFolder_;
    plat::SntpResponder timeServer_;
    int receiveTimeoutMs_ = 300;  // the silent server: a real wait, kept short
    std::unique_ptr<plat::Engine> engine_;
};

TEST_F(BootTest, WithTheTimeTheTitlePanelComesUpAndPausesSave) {
    Boot();
    ASSERT_TRUE(Active(kStart));
    EXPECT_EQ(TextAt(kStart + "/TitleTxt"), "找不同");
    EXPECT_NE(Find(kStart + "/StartBtn"), nullptr);
    EXPECT_NE(Find(kStart + "/ChooseBtn"), nullptr);
    EXPECT_EQ(Find(kTip), nullptr);
    EXPECT_NE(Entry().GetComponent<OnAppSc>(), nullptr);
    EXPECT_EQ(timeServer_.requestsSeen(), 1);

    // First run: a fresh record was written at once.
    const auto stored = nlohmann::json::parse(testsupport::ReadFile(SaveFile()));
    EXPECT_EQ(stored["maxLvl"], 1);
    EXPECT_EQ(stored["adTimes"], 0);

    plat::LogCapture log;
    engine_->NotifyPause(true);
    EXPECT_EQ(Saves(log), 1);
    engine_->NotifyPause(false);
    EXPECT_EQ(Saves(log), 1);
    engine_->NotifyQuit();
    EXPECT_EQ(Saves(log), 2);
}

TEST_F(BootTest, NothingHappensBeforeTheDelayedFrame) {
    Load();
    engine_->Step(1.0 / 64);
    EXPECT_EQ(timeServer_.requestsSeen(), 0);
    plat::LogCapture log;
    engine_->NotifyPause(true);  // during the wait: nothing is saved
    EXPECT_EQ(Saves(log), 0);
    for (int i = 0; i < 4; ++i) engine_->Step(1.0 / 64);
    EXPECT_TRUE(Active(kStart));
}

using testsupport::PrintTo;  // a case prints as its name

struct FailureCase {
    const char* name;
    Answer answer;
};

class BootFailureTest : public BootTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BootFailureTest, ShowsTheNetworkErrorAndGoesNoFurther) {
    timeServer_.SetAnswer(GetParam().answer);
    Boot();
    ExpectNetworkErrorDialog();
    EXPECT_EQ(Find(kStart), nullptr);
    EXPECT_EQ(Entry().GetComponent<OnAppSc>(), nullptr);

    const std::string before = testsupport::ReadFile(SaveFile());
    plat::LogCapture log;
    engine_->NotifyPause(true);
    engine_->NotifyPause(false);
    engine_->NotifyQuit();
    EXPECT_EQ(Saves(log), 0);
    EXPECT_EQ(testsupport::ReadFile(SaveFile()), before);

    // The dialog cannot be closed: taps where its buttons are do nothing.
    engine_->input().Tap(Find(kTip + "/OkBtn")->WorldRect().Center());
    engine_->input().Tap(Find(kTip + "/CloseBtn")->WorldRect().Center());
    for (int i = 0; i < 32; ++i) engine_->Step(1.0 / 64);
    EXPECT_TRUE(Active(kTip));
}

INSTANTIATE_TEST_SUITE_P(Answers, BootFailureTest,
                         ::testing::Values(FailureCase{"Silent", Answer::Silent},
                                           FailureCase{"ShortDatagram", Answer::ShortDatagram},
                                           FailureCase{"WrongMode", Answer::WrongMode},
                                           FailureCase{"StratumZero", Answer::StratumZero},
                                           FailureCase{"Unsynchronised", Answer::Unsynchronised},
                                           FailureCase{"ZeroTransmit", Answer::ZeroTransmit},
                                           FailureCase{"WrongOriginate", Answer::WrongOriginate}),
                         testsupport::CaseName());

// The frame loop goes on while the time server keeps silent (a window repaints and
// answers its close button); the error dialog comes after the query's time-out.
TEST_F(BootTest, FramesGoOnWhileTheTimeServerIsSilent) {
    timeServer_.SetAnswer(Answer::Silent);
    Load(uitest::SourceRes().string(), false);
    plat::Host host(*engine_, plat::Host::Mode::Headless);
    const auto start = std::chrono::steady_clock::now();
    RunUntilAsked(host);
    const int askedAt = engine_->frameCount();
    while (!Find(kTip) && std::chrono::steady_clock::now() < start + 20s) host.RunFrame();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms) << "not before the time-out";
    EXPECT_GT(engine_->frameCount() - askedAt, 2) << "frames ran while the server was silent";
    host.RunFor(1);  // the dialog's pop-in
    ExpectNetworkErrorDialog();
}

// A close request while the server keeps silent quits at once. Nothing is saved:
// the record is saved on quit only once the time is known.
TEST_F(BootTest, QuitDuringTheSilentWaitIsAtOnce) {
    timeServer_.SetAnswer(Answer::Silent);
    receiveTimeoutMs_ = 2000;  // well past the frames before the quit
    Load(uitest::SourceRes().string(), false);
    plat::Host host(*engine_, plat::Host::Mode::Headless);
    RunUntilAsked(host);
    host.RunFor(0.5);
    EXPECT_TRUE(NetworkTime::Ins().querying());
    EXPECT_EQ(Find(kTip), nullptr);
    EXPECT_EQ(Find(kStart), nullptr);

    plat::LogCapture log;
    ASSERT_EQ(std::raise(SIGTERM), 0);  // reaches the frame loop as a close request
    const int frames = engine_->frameCount();
    host.RunFrame();
    EXPECT_TRUE(host.quitRequested());
    EXPECT_EQ(engine_->frameCount(), frames);
    EXPECT_TRUE(log.Contains("host: application quits"));
    EXPECT_EQ(Saves(log), 0);

    // The failure that comes later finds the loop stopped.
    ASSERT_TRUE(NetworkTime::Ins().WaitForAnswer(30));
    host.RunFrame();
    EXPECT_EQ(engine_->frameCount(), frames);
    EXPECT_EQ(Find(kTip), nullptr);
}

TEST_F(BootTest, NobodyListeningShowsTheNetworkError) {
    timeServer_.Stop();
    Boot();
    ExpectNetworkErrorDialog();
    EXPECT_EQ(Find(kStart), nullptr);
}

TEST_F(BootTest, FailingSuccessStepEndsInTheNetworkErrorToo) {
    uitest::ResFolder res;
    const std::string panelFile = "Vantle/Prefab/UIPanel/StartPanel.json";
    auto panel = nlohmann::json::parse(uitest::ReadText(uitest::SourceRes() / panelFile));
    panel["components"].push_back({{"type", "BootFailOnShowSc"}});
    res.Write(panelFile, panel);

    plat::LogCapture log;
    Boot(res.root());
    ExpectNetworkErrorDialog();
    EXPECT_TRUE(log.Contains("title panel broke"));
    EXPECT_NE(Find(kStart), nullptr);  // the dialog stands over what was already shown
    EXPECT_NE(Entry().GetComponent<OnAppSc>(), nullptr);  // attached before the panel was shown
}

// A title panel resource that cannot be built (a switch row short of captions):
// the player is told, instead of being left at the empty background.
TEST_F(BootTest, ABrokenTitlePanelResourceEndsInAClearMessage) {
    uitest::ResFolder res;
    const std::string panelFile = "Vantle/Prefab/UIPanel/StartPanel.json";
    auto panel = nlohmann::json::parse(uitest::ReadText(uitest::SourceRes() / panelFile));
    bool emptied = false;
    for (auto& child : panel["children"])
        for (auto& component : child["components"])
            if (component["type"] == "SwitchBtnGroupSc") {
                component["btnNames"] = nlohmann::json::array();
                emptied = true;
            }
    ASSERT_TRUE(emptied) << "the title has a switch row";
    res.Write(panelFile, panel);

    plat::LogCapture log;
    Boot(res.root());
    ExpectErrorDialog(MainSc::BROKEN_TITLE_TXT);
    EXPECT_TRUE(log.Contains("resource Vantle/Prefab/UIPanel/StartPanel: creation failed: "));
    EXPECT_EQ(Find(kStart), nullptr) << "no half-built title";
}

}  // namespace
