// A way forward from a finished picture whose pass did not lead into the next
// level, and the seconds left of the gap between videos.
#include <functional>
#include <string>
#include <vector>

#include "case_names.h"
#include "data/levels.h"
#include "game/ad_video_screen_sc.h"
#include "game/level_panel.h"
#include "game_test_support.h"
#include "ui/tip_word_sc.h"

namespace gametest {
namespace {

using testsupport::PrintTo;

const std::string kNextLvl = kLevel + "/" + LevelPanel::NEXT_LVL_BTN;
constexpr int kLastFree = levels::FREE_LVL_NUM;

class WayForwardTest : public GameTest {
  protected:
    // The last free level passed and its next button tapped: the gate of the first paid one.
    void PassLastFreeLevel() {
        SaveData::Ins().maxLvl = kLastFree;
        TapAndSettle(kStart + "/StartBtn");
        ASSERT_TRUE(Active(Picture(kLastFree)));
        EXPECT_FALSE(Active(kNextLvl));
        FindAllSpots(kLastFree);
        ASSERT_TRUE(Active(kPass));
        EXPECT_FALSE(Active(kNextLvl)) << "the pass dialog leads on by itself";
        TapAndSettle(kPass + "/NextBtn");
        ASSERT_TRUE(Active(kTip));
        ASSERT_EQ(TextAt(kTip + "/ContentTxt"), kGateContent);
    }
    // Still on the finished picture, with the way forward over it.
    void ExpectWayForward() {
        EXPECT_FALSE(Active(kTip));
        EXPECT_TRUE(Active(kLevel));
        EXPECT_EQ(TextAt(kLevel + "/lvlText"), "第" + std::to_string(kLastFree) + "关");
        EXPECT_TRUE(Active(Picture(kLastFree)));
        ASSERT_TRUE(Active(kNextLvl));
        EXPECT_EQ(TextAt(kNextLvl + "/Txt"), "下一关");
        EXPECT_EQ(Find(kLevel)->Children().back(), Find(kNextLvl)) << "drawn over the picture";
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> texts;
        for (plat::Node* child : Find("Canvas")->Children())
            if (child->name() == TipWordLineSc::NODE_NM)
                texts.push_back(child->GetComponentInChildren<plat::Text>()->text());
        return texts;
    }
};

class WayForward;

struct RefusalCase {
    const char* name;
    std::function<void(WayForward&)> refuse;  // from the gate of the next level
};

class WayForward : public WayForwardTest, public ::testing::WithParamInterface<RefusalCase> {
  public:
    using GameTest::Advance;
    using GameTest::Find;
    using GameTest::PumpUntil;
    using GameTest::Tap;
    using GameTest::TapAndSettle;
    using GameTest::Toasts;
    using GameTest::WaitForVideo;
};

// After each refusal the button goes through the same entry: the gate again, and
// with a rewarded video the next level, without the button.
TEST_P(WayForward, AfterARefusalLeadsThroughTheGateIntoTheNextLevel) {
    PassLastFreeLevel();
    GetParam().refuse(*this);
    if (HasFatalFailure()) return;
    ExpectWayForward();
    if (HasFatalFailure()) return;
    const int adTimes = SaveData::Ins().adTimes;

    TapAndSettle(kNextLvl);
    ASSERT_TRUE(Active(kTip)) << "the gate, as from the pass dialog";
    EXPECT_EQ(TextAt(kTip + "/ContentTxt"), kGateContent);
    AcceptGate();
    const std::string next = "第" + std::to_string(kLastFree + 1) + "关";
    ASSERT_TRUE(PumpUntil([&] { return TextAt(kLevel + "/lvlText") == next; }));
    Advance(0.5);
    EXPECT_TRUE(Active(Picture(kLastFree + 1)));
    EXPECT_FALSE(Find(Picture(kLastFree)));
    EXPECT_FALSE(Active(kNextLvl));
    EXPECT_EQ(SaveData::Ins().adTimes, adTimes + 1);
    EXPECT_EQ(TextAt(kLevel + "/wrongNumTxt"), "0/" + std::to_string(SpotCount(kLastFree + 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, WayForward,
    ::testing::Values(
        RefusalCase{"GateDeclined", [](WayForward& t) { t.TapAndSettle(kTip + "/CloseBtn"); }},
        RefusalCase{"VideoRefused",
                    [](WayForward& t) {
                        SaveData::Ins().adTimes = AdMgr::MAX_AD_TIMES;
                        t.TapAndSettle(kTip + "/OkBtn");
                        EXPECT_EQ(t.Toasts(), std::vector<std::string>{"今日广告次数达上限"});
                        SaveData::Ins().adTimes = 0;  // a new day, say
                    }},
        RefusalCase{"VideoClosedEarly",
                    [](WayForward& t) {
                        AdVideoScreenSc::Install();
                        adsdk::Behaviour slow;
                        slow.loadDelaySeconds = 0;
                        slow.countdownSeconds = 5;
                        adsdk::AdSdk::SetBehaviour(slow);
                        t.WaitForVideo();
                        t.Tap(kTip + "/OkBtn");
                        ASSERT_TRUE(t.PumpUntil(
                            [&t] { return t.Find("Canvas/AdVideo") != nullptr; }, 1.0 / 16));
                        t.Tap("Canvas/AdVideo/CloseBtn");
                        t.Advance(1);
                        ASSERT_EQ(t.Find("Canvas/AdVideo"), nullptr);
                        // The gap of the skipped video over; videos play
                        // out by themselves again.
                        t.Advance(AdMgr::AD_GAP_TIME_MAX);
                        adsdk::AdSdk::SetPresenter(nullptr);
                        adsdk::Behaviour fast;
                        fast.loadDelaySeconds = 0;
                        fast.playSeconds = 0;
                        adsdk::AdSdk::SetBehaviour(fast);
                    }}),
    testsupport::CaseName());

TEST_F(WayForwardTest, NoneWhenThePassLedOnOrTheLevelIsNotDone) {
    TapAndSettle(kStart + "/StartBtn");
    EXPECT_FALSE(Active(kNextLvl)) << "a level in play";
    FindAllSpots(1);
    TapAndSettle(kPass + "/NextBtn");
    EXPECT_EQ(TextAt(kLevel + "/lvlText"), "第2关");
    EXPECT_FALSE(Active(kNextLvl)) << "a free level entered at once";

    // Declined, then back to the title and a level entered afresh: gone.
    Restart();
    PassLastFreeLevel();
    TapAndSettle(kTip + "/CloseBtn");
    ASSERT_TRUE(Active(kNextLvl));
    TapAndSettle(kLevel + "/CloseBtn");
    TapAndSettle(kStart + "/ChooseBtn");
    TapAndSettle(Cell(1));
    EXPECT_FALSE(Active(kNextLvl));
}

// A refusal inside the gap says how long is left, on a line of its own under the
// manager's toast; the seconds are the gap's.
TEST_F(WayForwardTest, TheGapsRefusalTellsTheSecondsLeft) {
    SaveData::Ins().maxLvl = kLastFree + 1;
    TapAndSettle(kStart + "/StartBtn");
    AcceptGate();
    ASSERT_TRUE(PumpUntil([this] { return Active(Picture(kLastFree + 1)); }));
    // A hint's video starts a gap; the next tap, ten seconds on, falls inside it.
    WaitForVideo();
    Tap(kLevel + "/TipBtn");
    ASSERT_FALSE(AdMgr::Ins().allowPlay);
    Advance(10);

    Tap(kLevel + "/TipBtn");
    EXPECT_EQ(Toasts(), std::vector<std::string>{"广告还没准备好!"}) << "the toast as ever";
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = "请在 ", suffix = " 秒后再看下一段广告";
    ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    const int left = std::stoi(lines[0].substr(prefix.size()));
    EXPECT_GE(left, AdMgr::AD_GAP_TIME_MIN - 10);
    EXPECT_LE(left, AdMgr::AD_GAP_TIME_MAX - 10);
    EXPECT_EQ(lines[0], prefix + std::to_string(left) + suffix);
    // Beside the toast, rising with it, and gone with it.
    const plat::Node* line = Find("Canvas/" + std::string(TipWordLineSc::NODE_NM));
    const plat::Node* toast = Find("Canvas/TipWordText");
    EXPECT_LT(line->WorldRect().Center().y, toast->WorldRect().Center().y);
    Advance(2.5);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Toasts().empty());

    // True to the second: still refused a second before, allowed at the time told.
    Advance(left - 2.5 - 1, 1.0 / 16);
    EXPECT_FALSE(AdMgr::Ins().allowPlay);
    Advance(1.1, 1.0 / 16);
    EXPECT_TRUE(AdMgr::Ins().allowPlay);

    // Refused for no gap (the day's cap): no line.
    SaveData::Ins().adTimes = AdMgr::MAX_AD_TIMES;
    Tap(kLevel + "/TipBtn");
    EXPECT_EQ(Toasts(), std::vector<std::string>{"今日广告次数达上限"});
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace gametest
