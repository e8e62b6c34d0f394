// The ending: after the last level, before the title's toast, and again from the
// title once it is earned.
#include <string>
#include <vector>

#include "data/levels.h"
#include "game/ending_panel.h"
#include "game/level_bests.h"
#include "game/pass_lvl_dlg.h"
#include "game/start_panel.h"
#include "game_test_support.h"

namespace gametest {
namespace {

const std::string kEnding = "Canvas/UINormal/EndingPanel";
// Whether this button is active is how the tests tell that the ending has been earned.
const std::string kEndingBtn = kStart + "/" + StartPanel::ENDING_BTN;
constexpr int kLast = levels::MAX_LVL_NUM;

class EndingTest : public GameTest {
  protected:
    // The first row is plain "Cell" and the later ones carry an index one below their level, so
    // level 3 is "Cell[2]".
    std::string Row(int lvl) const {
        const std::string list = kEnding + "/" + EndingPanel::LIST_PATH + "/";
        return lvl == 1 ? list + "Cell" : list + "Cell[" + std::to_string(lvl - 1) + "]";
    }
    // The stars a row shows: golden ones first, then grey.
    int RowStars(int lvl) const {
        // Counts the golden stars and returns -1, which matches no expected count, when a star is
        // missing or hidden or a golden one follows a grey one. With star 1 grey and star 2
        // golden, the count is still 0 at k = 2 where 1 is needed, so the answer is -1.
        int on = 0;
        for (int k = 1; k <= LevelBests::MAX_STARS; ++k) {
            const plat::Node* star = Find(Row(lvl) + "/Stars/Star" + std::to_string(k));
            if (!star || !star->activeInHierarchy()) return -1;
            const bool golden =
                star->GetComponent<plat::Image>()->sprite() == PassLvlDlg::STAR_ON_SPRITE;
            if (golden && on != k - 1) return -1;
            on += golden;
        }
        return on;
    }
    // Needs one entry for each level, with level 1 at index 0.
    void ExpectRows(const std::vector<int>& stars) {
        for (int lvl = 1; lvl <= kLast; ++lvl) {
            EXPECT_EQ(TextAt(Row(lvl) + "/lvlNumTxt"), "第" + std::to_string(lvl) + "关");
            EXPECT_EQ(RowStars(lvl), stars[lvl - 1]) << "level " << lvl;
        }
    }
};

TEST_F(EndingTest, TheLastLevelLeadsToTheEndingAndItsButtonToTheTitlesToast) {
    EXPECT_FALSE(Active(kEndingBtn)) << "not earned yet";
    // Raised in memory only, which opens the last level without playing the earlier ones; they
    // keep no best.
    SaveData::Ins().maxLvl = kLast;
    TapAndSettle(kStart + "/StartBtn");
    AcceptGate();
    ASSERT_TRUE(PumpUntil([this] { return Active(Picture(kLast)); }));
    Advance(0.5);
    // The gate has used one video; the hint needs another one ready before its button is tapped.
    WaitForVideo();
    TapAndSettle(kLevel + "/TipBtn");  // a hint: two stars
    // The hint arrives with the video's reward, so the spots are found only once one of them
    // shows. Otherwise the level could be passed without the hint that costs a star.
    ASSERT_TRUE(PumpUntil([this] { return AlphaAt(Spot(kLast, 1)) > 0; }));
    FindAllSpots(kLast);
    TapAndSettle(kPass + "/NextBtn");

    ASSERT_TRUE(Active(kEnding));
    EXPECT_FALSE(Active(kLevel));
    EXPECT_EQ(Find("Canvas/UINormal")->Children().back(), Find(kEnding)) << "over the title";
    EXPECT_TRUE(Toasts().empty()) << "the toast waits for the ending";
    // Levels that were never played must still have a row, with no golden star.
    std::vector<int> stars(kLast, 0);
    stars[kLast - 1] = 2;
    ExpectRows(stars);
    // The celebration keeps moving while the ending is up.
    auto scale = [this] { return Find(kEnding + "/" + EndingPanel::CELEBRATION)->localScale().x; };
    // Each round lets a full SWAY_SECONDS pass and then compares two moments a quarter of it
    // apart. Three rounds catch a movement that runs once and stops.
    for (int swing = 0; swing < 3; ++swing) {
        Advance(EndingPanel::SWAY_SECONDS, 1.0 / 16);
        const float before = scale();
        Advance(EndingPanel::SWAY_SECONDS / 4, 1.0 / 16);
        EXPECT_NE(scale(), before) << "swing " << swing;
    }

    TapAndSettle(kEnding + "/" + EndingPanel::BACK_BTN);
    EXPECT_FALSE(Active(kEnding));
    EXPECT_TRUE(Active(kStart));
    // The toast held back above comes now, once, after the ending is closed.
    EXPECT_EQ(Toasts(), std::vector<std::string>{StartPanel::ENDING_TIP});
    EXPECT_TRUE(Active(kEndingBtn)) << "earned";
}

TEST_F(EndingTest, TheTitleShowsItAgainOnceEarned) {
    // Passed before: every level's best, the last among them.
    nlohmann::json bests = nlohmann::json::object();
    std::vector<int> stars;
    for (int lvl = 1; lvl <= kLast; ++lvl) {
        // Gives 1 to MAX_STARS in turn, so neighbouring rows differ and a row showing another
        // level's stars is noticed. Level 1 gets 2.
        stars.push_back(1 + lvl % LevelBests::MAX_STARS);
        bests[std::to_string(lvl)] = {{"stars", stars.back()}, {"seconds", 30.0 + lvl}};
    }
    testsupport::WriteFile(saveFolder_.path() / "bests.json", bests.dump());
    // The bests must be on disk before this, since the new run reads them from there. maxLvl is
    // not touched, so the button has to come from the last level's best.
    Restart();
    ASSERT_TRUE(Active(kEndingBtn));
    TapAndSettle(kEndingBtn);
    ASSERT_TRUE(Active(kEnding));
    ExpectRows(stars);
    TapAndSettle(kEnding + "/" + EndingPanel::BACK_BTN);
    EXPECT_FALSE(Active(kEnding));
    EXPECT_TRUE(Active(kStart));
    EXPECT_TRUE(Toasts().empty()) << "seen again: no toast";
    // Again, after a panel made later than the ending: still over everything.
    TapAndSettle(kStart + "/ChooseBtn");
    TapAndSettle(kChooser + "/CloseBtn");
    TapAndSettle(kEndingBtn);
    EXPECT_EQ(Find("Canvas/UINormal")->Children().back(), Find(kEnding));

    // Without the last level's best there is nothing to see again.
    bests.erase(std::to_string(kLast));
    // The other levels keep their bests, so the button's absence depends on the last level's entry
    // alone.
    testsupport::WriteFile(saveFolder_.path() / "bests.json", bests.dump());
    Restart();
    EXPECT_FALSE(Active(kEndingBtn));
}

}  // namespace
}  // namespace gametest
