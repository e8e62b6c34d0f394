// The --ads option of the executable, and the ad gate of a level played by a
// script through the real start-up, the video screen included.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "adsdk/ad_sdk.h"
#include "app/ad_modes.h"
#include "app/options.h"
#include "data_test_support.h"

namespace {

// Runs each mode name through both AdModeNamed and the option parser, so a name known to just one
// of them fails here.
TEST(AdModes, EachNameSetsItsOutcome) {
    struct Case {
        const char* name;
        // A predicate instead of an expected Behaviour, so a row checks only the fields its mode
        // is about.
        std::function<bool(const adsdk::Behaviour&)> holds;
        bool videoScreen;
    };
    const std::vector<Case> cases = {
        {"fill",
         [](const auto& b) {
             // The default mode is checked on several fields, since the other rows each depart
             // from it in one respect.
             return b.loadResult == adsdk::LoadResult::Fill && !b.showFails && b.rewardVerified &&
                    b.rewardCallbacks == adsdk::RewardCallbacks::Detailed && !b.skip;
         },
         true},
        {"nofill", [](const auto& b) { return b.loadResult == adsdk::LoadResult::NoFill; }, true},
        {"loaderror", [](const auto& b) { return b.loadResult == adsdk::LoadResult::Error; }, true},
        {"showfail", [](const auto& b) { return b.showFails; }, true},
        {"noreward", [](const auto& b) { return !b.rewardVerified; }, true},
        {"twice", [](const auto& b) { return b.rewardCallbacks == adsdk::RewardCallbacks::Both; },
         true},
        {"skip", [](const auto& b) { return b.skip; }, false},
    };
    for (const Case& c : cases) {
        // Adds the mode name to failure messages, which otherwise would not tell the rows apart.
        SCOPED_TRACE(c.name);
        const auto mode = app::AdModeNamed(c.name);
        // ASSERT and not EXPECT, because the next lines dereference mode.
        ASSERT_TRUE(mode);
        EXPECT_TRUE(c.holds(mode->behaviour));
        EXPECT_EQ(mode->videoScreen, c.videoScreen);
        EXPECT_EQ(app::ParseOptions({"--ads", c.name}).ads, c.name);
    }
    // Names are case-sensitive, a missing option means "fill", and an unknown name or an absent
    // value is a usage error.
    EXPECT_FALSE(app::AdModeNamed("Fill"));
    EXPECT_EQ(app::ParseOptions({}).ads, "fill");
    EXPECT_THROW(app::ParseOptions({"--ads", "sometimes"}), app::UsageError);
    EXPECT_THROW(app::ParseOptions({"--ads"}), app::UsageError);
}

// What makes headless runs repeatable: once the SDK is idle, every callback of
// the work that was due has run; work waiting for its delay does not hold it up.
TEST(AdSdkWaitUntilIdle, ReturnsOnceDueWorkHasCalledBack) {
    // Counts callbacks of every kind, errors included, in a counter owned by the test. The counter
    // is atomic so that counting stays well defined if the SDK calls from another thread.
    class Counter : public adsdk::RewardVideoLoadListener {
      public:
        explicit Counter(std::atomic<int>& calls) : calls_(calls) {}
        void OnError(int, const std::string&) override { ++calls_; }
        void OnRewardVideoAdLoad(const adsdk::RewardVideoAd&) override { ++calls_; }
        void OnRewardVideoAdCached() override { ++calls_; }

      private:
        std::atomic<int>& calls_;
    };
    adsdk::Behaviour b;
    // With no delay the load is due at once, so the wait below has to cover it.
    b.loadDelaySeconds = 0;
    adsdk::AdSdk::SetBehaviour(b);
    adsdk::AdSdk::Setup("5123456", "Quillon_android", adsdk::UserConfig{});
    std::atomic<int> now{0};
    std::atomic<int> later{0};
    // Repeated because a wait that returns too early might still pass a single round by luck of
    // timing.
    for (int i = 0; i < 20; ++i) {
        now = 0;
        adsdk::AdSdk::LoadRewardVideo(adsdk::AdSlot{"951234567"}, std::make_unique<Counter>(now));
        ASSERT_TRUE(adsdk::AdSdk::WaitUntilIdle(10));
        EXPECT_EQ(now, 2);  // loaded and cached
    }
    // An hour's delay keeps this load pending for the whole test: the wait must still report idle,
    // with no callback counted.
    b.loadDelaySeconds = 3600;
    adsdk::AdSdk::SetBehaviour(b);
    adsdk::AdSdk::LoadRewardVideo(adsdk::AdSlot{"951234567"}, std::make_unique<Counter>(later));
    EXPECT_TRUE(adsdk::AdSdk::WaitUntilIdle(10));
    EXPECT_EQ(later, 0);
    // Comes while later is still in scope, as the pending listener holds a reference to it.
    adsdk::AdSdk::Shutdown();
}

// The executable on the real start-up scene, answering the time itself.
class AdGateInTheGame : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so each one starts with its own folder and
    // this save. The folder has to exist before the file is written.
    AdGateInTheGame() {
        std::filesystem::create_directories(save_.path());
        // Level 5 is open: entering it costs a video.
        testsupport::WriteFile(save_.path() / "save.json",
                               R"({"maxLvl": 5, "adTimes": 0, "saveTime": "2024-05-01 10:00:00"})");
    }
    // Writes the script, runs the game on it to the end and returns its exit code. The dummy video
    // driver lets it run without a display, and stderr goes to a file that Stderr() reads back for
    // failure messages.
    int Run(const std::string& adMode, const std::string& script) {
        const auto scriptFile = save_.path() / "gate.txt";
        testsupport::WriteFile(scriptFile, script);
        const std::string command = "SDL_VIDEODRIVER=dummy " SPOTDIFF_BINARY_DIR
                                    "/spotdiff --headless --offline --res-dir " SPOTDIFF_SOURCE_DIR
                                    "/res --save-dir " +
                                    save_.path().string() + " --ads " + adMode + " --script " +
                                    scriptFile.string() + " 2>" + (save_.path() / "err").string();
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code itself. A run ended by a signal
        // becomes -1, so a crash cannot pass for the expected 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Stderr() const { return testsupport::ReadFile(save_.path() / "err"); }
    // Meaningful after Run has returned; before that it gives the save the test itself wrote.
    std::string Saved() const { return testsupport::ReadFile(save_.path() / "save.json"); }

    testsupport::TempSaveFolder save_;
};

// Up to the video's start: title panel, start button, the dialog's consent.
const std::string kAskForTheVideo =
    "wait 3\n"
    "tap Canvas/UINormal/StartPanel/StartBtn\n"
    "wait 0.5\n"
    "tap Canvas/DialogUI/TipDlg/OkBtn\n"
    "wait 0.5\n";

// The level panel must stay closed while the video is up and open only after the close button. The
// script lets 0.5 + 5 seconds pass from the consent before closing.
TEST_F(AdGateInTheGame, AVideoWatchedToTheEndOpensTheLevel) {
    const std::string script = kAskForTheVideo +
                               "expect Canvas/AdVideo/AdLabel 广告\n"
                               "expect-inactive Canvas/UINormal/LevelPanel\n"
                               "wait 5\n"
                               "tap Canvas/AdVideo/CloseBtn\n"
                               "wait 0.5\n"
                               "expect-active Canvas/UINormal/LevelPanel\n"
                               "expect Canvas/UINormal/LevelPanel/lvlText 第5关\n";
    EXPECT_EQ(Run("fill", script), 0) << Stderr();
    // The save started at 0, so a 1 here shows that this run counted the video and wrote the file.
    EXPECT_NE(Saved().find("\"adTimes\": 1"), std::string::npos) << Saved();
}

// Closes the video 0.5 + 2 seconds after the consent, while the label still shows 3 seconds left,
// so the level stays shut.
TEST_F(AdGateInTheGame, AVideoClosedEarlyOpensNothing) {
    const std::string script = kAskForTheVideo +
                               "wait 2\n"
                               "expect Canvas/AdVideo/CountdownTxt 剩余 3 秒\n"
                               "tap Canvas/AdVideo/CloseBtn\n"
                               "wait 0.5\n"
                               "expect-inactive Canvas/UINormal/LevelPanel\n";
    EXPECT_EQ(Run("fill", script), 0) << Stderr();
    // The count rises as in the full viewing: it follows the video being shown, not the level
    // being opened.
    EXPECT_NE(Saved().find("\"adTimes\": 1"), std::string::npos) << Saved();
}

// Neither mode opens the level, but they differ in the count: no fill leaves adTimes at 0, while a
// failed show still raises it to 1.
TEST_F(AdGateInTheGame, RefusedVideosToastAndCountOnlyWhenShown) {
    struct Case {
        const char* mode;
        const char* toast;
        int adTimes;
    };
    const std::vector<Case> cases = {
        {"nofill", "广告还没准备好", 0},
        {"showfail", "无广告可放", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both cases share one fixture and so one folder; resetting the save makes each count
        // start from 0 whatever the order.
        testsupport::WriteFile(save_.path() / "save.json",
                               R"({"maxLvl": 5, "adTimes": 0, "saveTime": "2024-05-01 10:00:00"})");
        // The toast is checked straight after the shared steps, and the panel a second later, so a
        // level that opened late would be caught too.
        const std::string script = kAskForTheVideo + "expect Canvas/TipWordText " + c.toast + "\n" +
                                   "wait 1\n" + "expect-inactive Canvas/UINormal/LevelPanel\n";
        EXPECT_EQ(Run(c.mode, script), 0) << Stderr();
        EXPECT_NE(Saved().find("\"adTimes\": " + std::to_string(c.adTimes)), std::string::npos)
            << Saved();
    }
}

}  // namespace
