// The puzzle of the day in the game: the title's button enters it at once, on the
// network day (the loopback time server answers the dates here); the level panel plays
// it as a level, its hint a video; passing it keeps the streak and nothing of the levels'.
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ad_mgr.h"
#include "game/daily_level.h"
#include "game/daily_record.h"
#include "game/level_bests.h"
#include "game/level_panel.h"
#include "game/pass_lvl_dlg.h"
#include "game/start_panel.h"
#include "game_test_support.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "ui/ui_mgr.h"

namespace gametest {
namespace {

const std::string kDaily = kLevel + "/" + daily::ROOT_NAME;
const std::string kMaking = kLevel + "/" + LevelPanel::MAKING_TXT;

std::string DailySpot(int k) {
    return kDaily + "/Bottom/Spot" + std::to_string(k);
}
std::string DailyTwin(int k) {
    return kDaily + "/Top/Twin" + std::to_string(k);
}

// NTP time stamp of a wall-clock time at UTC+8.
std::uint64_t NtpAtUtcPlus8(DateTime wallClock) {
    const TimeSpan since1900 = wallClock - std::chrono::hours(8) - DateTime(1900, 1, 1);
    return static_cast<std::uint64_t>(
               std::chrono::duration_cast<std::chrono::seconds>(since1900).count())
           << 32;
}

class DailyTest : public GameTest {
  protected:
    // A new run whose network clock reads `networkNow`; the title up.
    void StartOn(DateTime networkNow) {
        timeServer_.SetFixedTransmit(NtpAtUtcPlus8(networkNow));
        Restart();
    }
    // The title's button, the making state's frame, then the frame that makes it.
    void EnterDaily() {
        Tap(kStart + "/" + StartPanel::DAILY_BTN);
        engine_->Step(1.0 / 60);
        ASSERT_TRUE(Active(kMaking)) << "the making state first";
        engine_->Step(1.0 / 60);
        ASSERT_TRUE(Active(kDaily));
        Advance(0.5);
    }
    int DailySpotCount() const {
        const plat::Node* bottom = Find(kDaily + "/Bottom");
        if (!bottom) return -1;
        int spots = 0;
        for (const plat::Node* child : bottom->Children())
            spots += child->GetComponent<CirclePreSc>() ? 1 : 0;
        return spots;
    }
    // Every spot, every other one in the top copy, to the pass dialog.
    void SolveDaily() {
        const int count = DailySpotCount();
        ASSERT_GT(count, 0);
        for (int k = 1; k <= count; ++k) TapAndSettle(k % 2 ? DailySpot(k) : DailyTwin(k));
        ASSERT_TRUE(Active(kPass));
        Advance(PassLvlDlg::STARS_SECONDS);
    }
    // Solves the day's puzzle in a run of its own; the pass dialog's streak line.
    std::string SolveOn(DateTime networkNow) {
        StartOn(networkNow);
        EnterDaily();
        SolveDaily();
        return TextAt(kPass + "/ContentTxt");
    }
    const plat::MemoryPictures& Pictures() const { return engine_->resources().memoryPictures(); }
};

TEST_F(DailyTest, TheTitleButtonEntersTodaysPuzzleAtOnce) {
    StartOn(DateTime(2031, 3, 5, 9, 30, 0));
    const int adTimes = SaveData::Ins().adTimes;
    Tap(kStart + "/" + StartPanel::DAILY_BTN);
    engine_->Step(1.0 / 60);
    // The making state, drawn before the frame that makes the puzzle.
    EXPECT_TRUE(Active(kLevel));
    EXPECT_FALSE(Active(kTip)) << "no gate";
    EXPECT_TRUE(Active(kMaking));
    EXPECT_EQ(TextAt(kMaking), "正在生成今日谜题…");
    EXPECT_EQ(TextAt(kLevel + "/lvlText"), "3月5日 每日挑战") << "the network day's";
    EXPECT_FALSE(Find(kDaily));
    engine_->Step(1.0 / 60);
    EXPECT_TRUE(Active(kDaily));
    EXPECT_FALSE(Active(kMaking));
    const int spots = DailySpotCount();
    EXPECT_GE(spots, 1);
    EXPECT_EQ(TextAt(kLevel + "/wrongNumTxt"), "0/" + std::to_string(spots));
    EXPECT_TRUE(Pictures().Find(daily::TOP_SPRITE));
    EXPECT_TRUE(Pictures().Find(daily::BOTTOM_SPRITE));
    EXPECT_EQ(SaveData::Ins().adTimes, adTimes) << "no video to enter it";

    // Played as a level: a spot found in either copy counts once.
    TapAndSettle(DailySpot(1));
    TapAndSettle(DailyTwin(1));
    EXPECT_EQ(AlphaAt(DailySpot(1)), 1);
    EXPECT_EQ(TextAt(kLevel + "/wrongNumTxt"), "1/" + std::to_string(spots));
}

TEST_F(DailyTest, ItsHintAsksForAVideo) {
    StartOn(DateTime(2031, 3, 5, 9, 30, 0));
    EnterDaily();
    EXPECT_TRUE(Active(kLevel + "/TipBtn/videoIco"));
    TapAndSettle(DailySpot(1));
    WaitForVideo();
    const int adTimes = SaveData::Ins().adTimes;
    Tap(kLevel + "/TipBtn");
    EXPECT_EQ(SaveData::Ins().adTimes, adTimes + 1);
    EXPECT_EQ(AlphaAt(DailySpot(2)), 0) << "not before the reward";
    ASSERT_TRUE(PumpUntil([this] { return AlphaAt(DailySpot(2)) == CirclePreSc::HINT_ALPHA; }));
    EXPECT_EQ(AlphaAt(DailySpot(1)), 1);
    for (int k = 2; k <= DailySpotCount(); ++k)
        EXPECT_EQ(AlphaAt(DailySpot(k)), CirclePreSc::HINT_ALPHA) << k;
}

TEST_F(DailyTest, PassingLeavesTheLevelsProgressAndGoesBackToTheTitle) {
    testsupport::WriteFile(saveFolder_.path() / "save.json",
                           R"({"adTimes": 0, "maxLvl": 3, "saveTime": "2031-03-05 08:00:00"})");
    testsupport::WriteFile(saveFolder_.path() / "bests.json",
                           R"({"2": {"stars": 2, "seconds": 48}})");
    const std::string bests = testsupport::ReadFile(saveFolder_.path() / "bests.json");
    EXPECT_EQ(SolveOn(DateTime(2031, 3, 5, 9, 30, 0)), "连续挑战 1 天");
    EXPECT_EQ(TextAt(kPass + "/NextBtn/Txt"), PassLvlDlg::DAILY_NEXT_TXT);
    EXPECT_EQ(TextAt(kPass + "/BestTxt").rfind("今日最佳 ", 0), 0u) << TextAt(kPass + "/BestTxt");
    EXPECT_EQ(SaveData::Ins().maxLvl, 3);
    EXPECT_EQ(Stored()["maxLvl"], 3);
    EXPECT_EQ(Stored().size(), 3u) << "the save record keeps its own fields";
    EXPECT_EQ(testsupport::ReadFile(saveFolder_.path() / "bests.json"), bests);
    EXPECT_EQ(DailyRecord::Ins().state().daysSolved, 1);

    // Its next button goes back to the title, and lets the day's pictures go.
    TapAndSettle(kPass + "/NextBtn");
    EXPECT_FALSE(Active(kPass));
    EXPECT_FALSE(Active(kLevel));
    EXPECT_TRUE(Active(kStart));
    EXPECT_FALSE(Find(kDaily));
    EXPECT_EQ(Pictures().count(), 0u);
    EXPECT_EQ(SaveData::Ins().maxLvl, 3);

    // A level afterwards is the level as before.
    TapAndSettle(kStart + "/StartBtn");
    EXPECT_EQ(TextAt(kLevel + "/lvlText"), "第3关");
    EXPECT_FALSE(Active(kLevel + "/TipBtn/videoIco"));
    FindAllSpots(3);
    ASSERT_TRUE(Active(kPass));
    EXPECT_EQ(TextAt(kPass + "/NextBtn/Txt"), "下一关");
    EXPECT_EQ(TextAt(kPass + "/ContentTxt"), "所有不同之处都被你找到了");
    EXPECT_EQ(SaveData::Ins().maxLvl, 4);
}

TEST_F(DailyTest, TheBackKeyOnItsPassDialogGoesToTheTitleToo) {
    SolveOn(DateTime(2031, 3, 5, 9, 30, 0));
    engine_->input().Back();
    Advance(0.5);
    EXPECT_TRUE(Active(kStart));
    EXPECT_FALSE(Active(kLevel));
    EXPECT_EQ(SaveData::Ins().maxLvl, 1);
}

// Each row a run of its own on the network day given, solving the day's puzzle.
TEST_F(DailyTest, TheStreakFollowsTheNetworkDays) {
    struct Row {
        DateTime now;
        const char* streakLine;
        int daysSolved;
    };
    const Row rows[] = {
        {DateTime(2031, 3, 5, 9, 0, 0), "连续挑战 1 天", 1},
        {DateTime(2031, 3, 6, 23, 59, 0), "连续挑战 2 天", 2},
        {DateTime(2031, 3, 6, 23, 59, 30), "连续挑战 2 天", 2},  // a second start that day
        {DateTime(2031, 3, 7, 0, 0, 5), "连续挑战 3 天", 3},
        {DateTime(2031, 3, 9, 12, 0, 0), "连续挑战 1 天（最长 3 天）", 4},  // the 8th missed
        {DateTime(2031, 3, 10, 12, 0, 0), "连续挑战 2 天（最长 3 天）", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.now.ToString("yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(SolveOn(row.now), row.streakLine);
        EXPECT_EQ(DailyRecord::Ins().state().daysSolved, row.daysSolved);
        EXPECT_EQ(TextAt(kLevel + "/lvlText"), daily::Title(row.now));
    }
}

TEST_F(DailyTest, TwoSolvesInOneRunCountOnceAndKeepTheFasterTime) {
    StartOn(DateTime(2031, 3, 5, 9, 0, 0));
    EnterDaily();
    Advance(30);
    SolveDaily();
    TapAndSettle(kPass + "/NextBtn");
    const double first = *DailyRecord::Ins().BestTimeOn(DateTime(2031, 3, 5));
    EnterDaily();
    EXPECT_EQ(TextAt(kLevel + "/wrongNumTxt"), "0/" + std::to_string(DailySpotCount()))
        << "made afresh";
    SolveDaily();
    EXPECT_EQ(TextAt(kPass + "/ContentTxt"), "连续挑战 1 天");
    EXPECT_EQ(DailyRecord::Ins().state().daysSolved, 1);
    EXPECT_LT(*DailyRecord::Ins().BestTimeOn(DateTime(2031, 3, 5)), first);
    EXPECT_EQ(TextAt(kPass + "/BestTxt").rfind("今日新纪录 ", 0), 0u) << TextAt(kPass + "/BestTxt");
}

TEST_F(DailyTest, LeavingWhileItIsMadeOrPlayedLetsItGo) {
    StartOn(DateTime(2031, 3, 5, 9, 0, 0));
    // Left in the making frame: nothing is made afterwards.
    Tap(kStart + "/" + StartPanel::DAILY_BTN);
    engine_->Step(1.0 / 60);
    ASSERT_TRUE(Active(kMaking));
    TapAndSettle(kLevel + "/CloseBtn");
    EXPECT_TRUE(Active(kStart));
    EXPECT_FALSE(Find(kDaily));
    EXPECT_EQ(Pictures().count(), 0u);

    // Left in play: the picture and its copies go; a spot found is forgotten.
    EnterDaily();
    TapAndSettle(DailySpot(1));
    TapAndSettle(kLevel + "/CloseBtn");
    EXPECT_TRUE(Active(kStart));
    EXPECT_FALSE(Find(kDaily));
    EXPECT_EQ(Pictures().count(), 0u);
    EnterDaily();
    EXPECT_EQ(AlphaAt(DailySpot(1)), 0);
    EXPECT_EQ(DailyRecord::Ins().state().daysSolved, 0);
}

// A puzzle that cannot be made leaves nothing to hint: the hint is not offered, so no video
// of the day's cap goes on it, the picture's gestures find nothing, and the ways back stay.
TEST_F(DailyTest, WithoutTodaysPuzzleTheHintIsNotOfferedAndTheWayBackStays) {
    struct Row {
        const char* way;
        std::function<void()> leave;
    };
    const Row rows[] = {
        {"back key", [this] { engine_->input().Back(); }},
        {"close button", [this] { Tap(kLevel + "/CloseBtn"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        StartOn(DateTime(2031, 3, 5, 9, 0, 0));
        LevelPanel* panel = UIMgr::GU<LevelPanel>();
        ASSERT_TRUE(panel);
        panel->setDailyMaker([](puzzle::CivilDay) -> puzzle::DailyPuzzle {
            throw std::runtime_error("no drawing");
        });
        const plat::Vec2 hintAt = Find(kLevel + "/TipBtn")->WorldRect().Center();
        const plat::Vec2 pictureAt = Find(kLevel)->WorldRect().Center();
        WaitForVideo();
        const int adTimes = SaveData::Ins().adTimes;
        const plat::LogCapture log;

        Tap(kStart + "/" + StartPanel::DAILY_BTN);
        engine_->Step(1.0 / 60);
        ASSERT_TRUE(Active(kMaking));
        EXPECT_FALSE(Active(kLevel + "/TipBtn")) << "nothing to hint while it is made";
        engine_->input().Tap(hintAt);
        engine_->Step(1.0 / 60);
        EXPECT_EQ(TextAt(kMaking), LevelPanel::MAKING_FAILED);
        EXPECT_FALSE(Find(kDaily));
        EXPECT_TRUE(log.Contains("daily/MakePicture()/ 今日谜题生成失败 2031-03-05：no drawing"));
        EXPECT_FALSE(Active(kLevel + "/TipBtn"));

        engine_->input().Tap(hintAt);
        engine_->input().Tap(pictureAt);
        engine_->input().Zoom(pictureAt, 2);
        Advance(1);
        EXPECT_EQ(SaveData::Ins().adTimes, adTimes) << "no video counted";
        EXPECT_TRUE(AdMgr::Ins().allowPlay) << "no video shown";
        EXPECT_TRUE(Toasts().empty());
        EXPECT_EQ(TextAt(kLevel + "/wrongNumTxt"), "");
        EXPECT_EQ(TextAt(kMaking), LevelPanel::MAKING_FAILED);

        row.leave();
        Advance(0.5);
        EXPECT_TRUE(Active(kStart));
        EXPECT_FALSE(Active(kLevel));
    }
    // A level afterwards offers its hint as before.
    TapAndSettle(kStart + "/StartBtn");
    TapAndSettle(kLevel + "/TipBtn");
    EXPECT_EQ(AlphaAt(Spot(1, 1)), CirclePreSc::HINT_ALPHA);
}

// What the game made and logged is what `spotdiff --print-daily` prints for that day,
// so that another build (the browser's) can be compared with this one.
TEST_F(DailyTest, ThePrintedPuzzleIsTheOneThePanelMade) {
    StartOn(DateTime(2031, 3, 5, 9, 0, 0));
    const plat::LogCapture log;
    EnterDaily();
    std::string logged;
    for (const std::string& line : log.Texts())
        if (line.rfind("daily: ", 0) == 0) logged = line.substr(7, line.rfind(" made in ") - 7);
    ASSERT_FALSE(logged.empty());
    const nlohmann::json made = nlohmann::json::parse(logged);
    EXPECT_EQ(made["day"], "2031-03-05");
    EXPECT_EQ(made["spots"].size(), static_cast<std::size_t>(DailySpotCount()));

    const std::string out = (saveFolder_.path() / "printed.json").string();
    const std::string command = SPOTDIFF_BINARY_DIR "/spotdiff --print-daily 2031-03-05 > " + out;
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(nlohmann::json::parse(testsupport::ReadFile(out)), made);
}

}  // namespace
}  // namespace gametest
