// Spots in play: counting, the twin in the other copy, a fresh picture on
// every entry, and a picture without spots.
#include <filesystem>

#include "engine_test_support.h"
#include "game_test_support.h"

namespace gametest {
namespace {

class GameSpotTest : public GameTest {
  protected:
    // Level 1, shown, with nothing found.
    void SetUp() override {
        GameTest::SetUp();
        Tap(kStart + "/StartBtn");
        Advance(0.25);
        ASSERT_EQ(SpotCount(1), 3);
    }
    std::string Counter() const { return TextAt(kLevel + "/wrongNumTxt"); }
};

TEST_F(GameSpotTest, ASpotTappedTwiceCountsOnce) {
    EXPECT_EQ(Counter(), "0/3");
    TapAndSettle(Spot(1, 1));
    EXPECT_EQ(Counter(), "1/3");
    Tap(Spot(1, 1));
    EXPECT_EQ(Find(Spot(1, 1))->localScale().x, 1);  // no second bounce
    TapAndSettle(Twin(1, 1));
    EXPECT_EQ(Counter(), "1/3");
    EXPECT_FALSE(Active(kPass));
}

TEST_F(GameSpotTest, ATapOnTheTwinCountsAndShowsBothCircles) {
    EXPECT_EQ(AlphaAt(Spot(1, 2)), 0);
    EXPECT_EQ(AlphaAt(Twin(1, 2)), 0);
    Tap(Twin(1, 2));
    EXPECT_EQ(Counter(), "1/3");
    EXPECT_EQ(AlphaAt(Spot(1, 2)), 1);
    EXPECT_EQ(AlphaAt(Twin(1, 2)), 1);
    // The twin follows the spot's bounce frame by frame.
    for (int i = 0; i < 8; ++i) {
        Advance(1.0 / 64, 1.0 / 64);
        EXPECT_GT(Find(Twin(1, 2))->localScale().x, 1);
    }
    Advance(0.75);  // the twin copies at the start of a frame, one frame behind
    EXPECT_EQ(Find(Spot(1, 2))->localScale().x, 1);
    EXPECT_EQ(Find(Twin(1, 2))->localScale().x, 1);
    // Taps outside every spot cost nothing.
    engine_->input().Tap(Find(Picture(1) + "/Top")->WorldRect().Center());
    EXPECT_EQ(Counter(), "1/3");
}

TEST_F(GameSpotTest, ClosingMidLevelForgetsTheFoundSpots) {
    TapAndSettle(Spot(1, 1));
    TapAndSettle(Spot(1, 2));
    ASSERT_EQ(Counter(), "2/3");
    TapAndSettle(kLevel + "/CloseBtn");
    EXPECT_FALSE(Active(kLevel));
    EXPECT_TRUE(Active(kStart));
    TapAndSettle(kStart + "/StartBtn");
    EXPECT_EQ(Counter(), "0/3");
    EXPECT_EQ(AlphaAt(Spot(1, 1)), 0);
    EXPECT_EQ(AlphaAt(Twin(1, 1)), 0);
    int pictures = 0;
    for (const plat::Node* child : Find(kLevel)->Children())
        pictures += child->name().starts_with("Lvl-") ? 1 : 0;
    EXPECT_EQ(pictures, 1);
}

// The game's resources, with level 2 replaced by a picture that has no spots.
class SpotlessLevelTest : public GameTest {
  protected:
    SpotlessLevelTest() {
        namespace fs = std::filesystem;
        const fs::path source = SPOTDIFF_SOURCE_DIR "/res";
        for (const char* part : {"Scenes", "Vantle"})
            fs::create_directory_symlink(source / part, root() / part);
        fs::create_directories(root() / "LvlPre");
        for (const auto& entry : fs::directory_iterator(source / "LvlPre"))
            if (entry.path().filename() != "Lvl-2.json")
                fs::create_symlink(entry.path(), root() / "LvlPre" / entry.path().filename());
        testsupport::WriteFile(root() / "LvlPre/Lvl-2.json",
                               R"({"name": "Lvl-2", "components": [{"type": "LvlPicSc"}]})");
    }
    std::string ResRoot() const override { return res_.root(); }
    std::filesystem::path root() const { return res_.root(); }

    testsupport::TempResourceFolder res_;
};

TEST_F(SpotlessLevelTest, APictureWithoutSpotsPassesOnEntry) {
    Tap(kStart + "/ChooseBtn");
    Advance(0.5);
    Tap(Cell(2));
    Advance(0.5);
    EXPECT_EQ(TextAt(kLevel + "/wrongNumTxt"), "0/0");
    EXPECT_TRUE(Active(kPass));
    EXPECT_EQ(Stored()["maxLvl"], 3);
}

}  // namespace
}  // namespace gametest
