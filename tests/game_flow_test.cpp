// The game end to end: the title panel, levels entered and passed, the ad gate,
// hints, the chooser and the record on disk.
#include "data/levels.h"
#include "game_test_support.h"

#include "game/level_panel.h"
#include "game/pass_lvl_dlg.h"

namespace gametest {
namespace {

class GameFlowTest : public GameTest {};

TEST_F(GameFlowTest, AFreshPlayerPlaysOneToThreeAndEntersFourThroughTheGate) {
    EXPECT_EQ(SaveData::Ins().maxLvl, 1);
    Tap(kStart + "/StartBtn");
    Advance(0.25);
    ASSERT_TRUE(Active(kLevel));
    EXPECT_FALSE(Active(kTip));
    EXPECT_EQ(TextAt(kLevel + "/lvlText"), "第1关");
    EXPECT_EQ(TextAt(kLevel + "/wrongNumTxt"), "0/" + std::to_string(SpotCount(1)));
    EXPECT_FALSE(Active(kLevel + "/TipBtn/videoIco"));

    for (int lvl = 1; lvl <= 3; ++lvl) {
        SCOPED_TRACE("level " + std::to_string(lvl));
        FindAllSpots(lvl);
        const std::string total = std::to_string(SpotCount(lvl));
        EXPECT_EQ(TextAt(kLevel + "/wrongNumTxt"), total + "/" + total);
        ASSERT_TRUE(Active(kPass));
        // Passing writes the raised level at once, not at the next pause.
        EXPECT_EQ(Stored()["maxLvl"], lvl + 1);
        EXPECT_EQ(SaveData::Ins().maxLvl, lvl + 1);

        // The pass dialog stands over the picture without darkening it.
        const plat::Ref<plat::Node> mask = UIMgr::GU<PassLvlDlg>()->backGround;
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->GetComponent<plat::Image>()->color().a, 0);
        Tap(kPass + "/NextBtn");
        EXPECT_FALSE(Active(kPass));  // at once, no closing animation
        // Back in the pool as other dialogs expect it; after level 3 the gate takes it up again.
        EXPECT_EQ(mask->activeSelf(), lvl == 3);
        EXPECT_EQ(mask->GetComponent<plat::Image>()->color().a, 0.6f);
        Advance(0.25);
        EXPECT_TRUE(Active(kLevel));
    }

    // Level 4 waits behind the gate, over the finished level 3.
    ASSERT_TRUE(Active(kTip));
    EXPECT_EQ(TextAt(kTip + "/TitleTxt"), kGateTitle);
    EXPECT_EQ(TextAt(kTip + "/ContentTxt"), kGateContent);
    EXPECT_EQ(TextAt(kLevel + "/lvlText"), "第3关");
    EXPECT_TRUE(Active(Picture(3)));
    AcceptGate();
    ASSERT_TRUE(PumpUntil([this] { return TextAt(kLevel + "/lvlText") == "第4关"; }));
    Advance(0.5);
    EXPECT_TRUE(Active(kLevel));
    EXPECT_FALSE(Find(Picture(3)));
    EXPECT_EQ(TextAt(kLevel + "/wrongNumTxt"), "0/" + std::to_string(SpotCount(4)));
    EXPECT_TRUE(Active(kLevel + "/TipBtn/videoIco"));
    EXPECT_FALSE(Active(kTip));
    EXPECT_EQ(SaveData::Ins().adTimes, 1);
    EXPECT_EQ(Stored()["maxLvl"], 4);
}

TEST_F(GameFlowTest, DeclinedOrRefusedGateLeavesTheTitleAsItWas) {
    SaveData::Ins().maxLvl = 5;
    WaitForVideo();
    Tap(kStart + "/StartBtn");
    Advance(0.5);
    ASSERT_TRUE(Active(kTip));
    EXPECT_EQ(TextAt(kTip + "/CloseBtn/Txt"), "取消");
    TapAndSettle(kTip + "/CloseBtn");
    EXPECT_FALSE(Active(kTip));
    EXPECT_FALSE(Active(kLevel));
    EXPECT_TRUE(Active(kStart));
    EXPECT_EQ(SaveData::Ins().adTimes, 0);

    // The day's videos used up: the gate's ok shows the manager's toast, nothing more.
    SaveData::Ins().adTimes = AdMgr::MAX_AD_TIMES;
    Tap(kStart + "/StartBtn");
    Advance(0.5);
    TapAndSettle(kTip + "/OkBtn");
    EXPECT_EQ(Toasts(), std::vector<std::string>{"今日广告次数达上限"});
    EXPECT_FALSE(Active(kTip));
    EXPECT_FALSE(Active(kLevel));
    EXPECT_EQ(SaveData::Ins().adTimes, AdMgr::MAX_AD_TIMES);
    EXPECT_EQ(SaveData::Ins().maxLvl, 5);
}

TEST_F(GameFlowTest, HintIsFreeOnLevelThreeAndCostsAVideoOnLevelFour) {
    // Level 3 from the chooser with a fresh record: open, free, no video icon.
    Tap(kStart + "/ChooseBtn");
    Advance(0.5);
    TapAndSettle(Cell(3));
    ASSERT_EQ(TextAt(kLevel + "/lvlText"), "第3关");
    EXPECT_FALSE(Active(kLevel + "/TipBtn/videoIco"));
    TapAndSettle(Spot(3, 1));
    TapAndSettle(kLevel + "/TipBtn");
    EXPECT_EQ(AlphaAt(Spot(3, 1)), 1);
    for (int k = 2; k <= SpotCount(3); ++k) {
        EXPECT_EQ(AlphaAt(Spot(3, k)), 0.3f) << k;
        EXPECT_EQ(AlphaAt(Twin(3, k)), 0.3f) << k;
    }
    EXPECT_EQ(SaveData::Ins().adTimes, 0);

    // A hinted spot is found as usual: full alpha, the bounce from 5, counted.
    Tap(Twin(3, 2));
    EXPECT_EQ(AlphaAt(Spot(3, 2)), 1);
    EXPECT_EQ(Find(Spot(3, 2))->localScale().x, 5);
    EXPECT_EQ(TextAt(kLevel + "/wrongNumTxt"), "2/" + std::to_string(SpotCount(3)));
    Advance(0.75);
    EXPECT_EQ(Find(Spot(3, 2))->localScale().x, 1);
    EXPECT_EQ(Find(Twin(3, 2))->localScale().x, 1);

    // Level 4: the hint waits for a video's reward.
    SaveData::Ins().maxLvl = 4;
    TapAndSettle(kLevel + "/CloseBtn");
    Tap(kStart + "/StartBtn");
    Advance(0.5);
    AcceptGate();
    ASSERT_TRUE(PumpUntil([this] { return Active(Picture(4)); }));
    EXPECT_TRUE(Active(kLevel + "/TipBtn/videoIco"));
    WaitForVideo();
    Tap(kLevel + "/TipBtn");
    EXPECT_EQ(SaveData::Ins().adTimes, 2);
    EXPECT_EQ(AlphaAt(Spot(4, 1)), 0);  // not before the reward
    ASSERT_TRUE(PumpUntil([this] { return AlphaAt(Spot(4, 1)) == 0.3f; }));
    for (int k = 1; k <= SpotCount(4); ++k) EXPECT_EQ(AlphaAt(Spot(4, k)), 0.3f) << k;
}

TEST_F(GameFlowTest, ARefusedHintVideoLeavesTheLevelAsItWas) {
    SaveData::Ins().maxLvl = 4;
    Tap(kStart + "/StartBtn");
    Advance(0.5);
    AcceptGate();
    ASSERT_TRUE(PumpUntil([this] { return Active(Picture(4)); }));
    TapAndSettle(Spot(4, 1));
    WaitForVideo();
    SaveData::Ins().adTimes = AdMgr::MAX_AD_TIMES;

    TapAndSettle(kLevel + "/TipBtn");
    EXPECT_EQ(Toasts(), std::vector<std::string>{"今日广告次数达上限"});
    Advance(3);
    EXPECT_EQ(AlphaAt(Spot(4, 1)), 1);
    for (int k = 2; k <= SpotCount(4); ++k) EXPECT_EQ(AlphaAt(Spot(4, k)), 0) << k;
    EXPECT_EQ(TextAt(kLevel + "/wrongNumTxt"), "1/" + std::to_string(SpotCount(4)));
    EXPECT_EQ(SaveData::Ins().adTimes, AdMgr::MAX_AD_TIMES);
    EXPECT_EQ(SaveData::Ins().maxLvl, 4);
}

TEST_F(GameFlowTest, TheChooserLocksLevelsAboveThreeAndAboveMaxLvl) {
    struct Case {
        int maxLvl;
        int firstLocked;  // 11: none
    };
    const Case cases[] = {{1, 4}, {4, 5}, {10, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE("maxLvl " + std::to_string(c.maxLvl));
        SaveData::Ins().maxLvl = c.maxLvl;
        Tap(kStart + "/ChooseBtn");
        Advance(0.5);
        ASSERT_TRUE(Active(kChooser));
        for (int lvl = 1; lvl <= 10; ++lvl) {
            EXPECT_EQ(TextAt(Cell(lvl) + "/lvlNumTxt"), "第" + std::to_string(lvl) + "关");
            EXPECT_EQ(Active(Cell(lvl) + "/up"), lvl >= c.firstLocked) << "level " << lvl;
        }
        TapAndSettle(kChooser + "/CloseBtn");
        EXPECT_FALSE(Active(kChooser));
    }
}

TEST_F(GameFlowTest, ALockedCellOnlyShowsTheToast) {
    Tap(kStart + "/ChooseBtn");
    Advance(0.5);
    TapAndSettle(Cell(5));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"通过上个关卡解锁"});
    EXPECT_TRUE(Active(kChooser));
    EXPECT_FALSE(Active(kLevel));
    EXPECT_FALSE(Active(kTip));
    Advance(2.5);
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(GameFlowTest, EnteringFromTheChooserClosesItWithoutSliding) {
    Tap(kStart + "/ChooseBtn");
    Advance(0.5);
    Tap(Cell(2));
    EXPECT_TRUE(Active(kLevel));
    EXPECT_FALSE(Active(kChooser));
    EXPECT_EQ(Find(kChooser)->localPosition().x, 0);  // deactivated where it stood
    EXPECT_EQ(TextAt(kLevel + "/lvlText"), "第2关");

    // A gate declined over the chooser keeps it open.
    SaveData::Ins().maxLvl = 6;
    TapAndSettle(kLevel + "/CloseBtn");
    Tap(kStart + "/ChooseBtn");
    Advance(0.5);
    TapAndSettle(Cell(6));
    ASSERT_TRUE(Active(kTip));
    TapAndSettle(kTip + "/CloseBtn");
    EXPECT_TRUE(Active(kChooser));
    EXPECT_FALSE(Active(kLevel));
}

TEST_F(GameFlowTest, NextBeforeTheLastLevelLeadsToTheGateAndAfterTheLastToTheTitle) {
    constexpr int kLast = levels::MAX_LVL_NUM;
    static_assert(kLast - 1 > levels::FREE_LVL_NUM, "both levels sit behind a gate");
    for (const int lvl : {kLast - 1, kLast}) {
        SCOPED_TRACE("level " + std::to_string(lvl));
        Restart();
        SaveData::Ins().maxLvl = lvl;
        Tap(kStart + "/StartBtn");
        Advance(0.5);
        AcceptGate();
        ASSERT_TRUE(PumpUntil([this, lvl] { return Active(Picture(lvl)); }));
        Advance(0.5);
        FindAllSpots(lvl);
        ASSERT_TRUE(Active(kPass));
        Tap(kPass + "/NextBtn");
        Advance(0.25);
        // The last level waits behind its gate over the finished one before; after it, the title.
        const bool last = lvl == kLast;
        EXPECT_EQ(Active(kLevel), !last);
        EXPECT_EQ(Active(kTip), !last);
        if (last) {
            EXPECT_TRUE(Active(kStart));
        } else {
            EXPECT_EQ(TextAt(kTip + "/ContentTxt"), kGateContent);
            EXPECT_EQ(TextAt(kLevel + "/lvlText"), "第" + std::to_string(kLast - 1) + "关");
        }
        EXPECT_EQ(SaveData::Ins().maxLvl, kLast);
    }
}

TEST_F(GameFlowTest, ReplayingAnOpenLevelKeepsTheHigherMaxLvl) {
    SaveData::Ins().maxLvl = 6;
    Tap(kStart + "/ChooseBtn");
    Advance(0.5);
    TapAndSettle(Cell(2));
    FindAllSpots(2);
    ASSERT_TRUE(Active(kPass));
    EXPECT_EQ(SaveData::Ins().maxLvl, 6);
    EXPECT_EQ(Stored()["maxLvl"], 1);  // nothing rose, nothing written
}

TEST_F(GameFlowTest, ARestartKeepsTheProgressOfAPassWithoutAPause) {
    Tap(kStart + "/StartBtn");
    Advance(0.25);
    FindAllSpots(1);
    ASSERT_TRUE(Active(kPass));
    Restart();  // killed: no pause, no quit
    EXPECT_EQ(SaveData::Ins().maxLvl, 2);
    Tap(kStart + "/StartBtn");
    Advance(0.25);
    EXPECT_EQ(TextAt(kLevel + "/lvlText"), "第2关");
}

// The gate's dialog is shared and outlives the panel that asked: the video then plays for
// nothing, and no level is entered.
TEST_F(GameFlowTest, AGateAcceptedAfterTheLevelPanelIsGoneEntersNothing) {
    SaveData::Ins().maxLvl = 5;
    int entered = 0;
    UIMgr::GU<LevelPanel>()->EnterLvl(
        5, [&] { ++entered; }, nullptr);
    Advance(0.5);
    Find(kLevel)->DestroyImmediate();
    AcceptGate();
    ASSERT_TRUE(PumpUntil([] { return SaveData::Ins().adTimes == 1 && !AdMgr::Ins().rewardSucc; }));
    Advance(0.5);
    EXPECT_EQ(entered, 0);
    EXPECT_FALSE(Find(Picture(5)));
}

}  // namespace
}  // namespace gametest
