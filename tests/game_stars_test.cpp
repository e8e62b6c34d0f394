// The stars and times of finished levels: what a play earns, the pass dialog that
// shows it, the record of bests beside the save record, read back after a restart
// and read as far as it goes when damaged.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "case_names.h"
#include "data/levels.h"
#include "game/choose_panel.h"
#include "game/level_bests.h"
#include "game/pass_lvl_dlg.h"
#include "game/start_panel.h"
#include "game_test_support.h"
#include "platform/design.h"
#include "platform/log.h"
#include "platform/widgets.h"
#include "ui/v_list_sc.h"

namespace gametest {
namespace {

using testsupport::PrintTo;

// Plays levels through taps on the running game, then compares three views of the result: the
// stars drawn in the pass dialog, bests.json on disk and LevelBests in memory. The fixture's
// helpers form a round trip from the title through the chooser to the pass dialog and back, so a
// test can replay level 1 as often as it likes. Tests about stored records write the files while a
// game is already up and then restart, since the records are read at start-up. The two
// parameterized fixtures reuse the same helpers for a table of plays and a table of damaged files.
class StarsTest : public GameTest {
  protected:
    // A tap on the level's lower copy well away from every difference.
    void Miss(int lvl = 1) {
        // Looked up on each call, because the picture belongs to the level now shown and is built
        // anew on every entry.
        const plat::Node* bottom = Find(Picture(lvl) + "/Bottom");
        // A fatal assertion in a helper leaves only the helper; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(bottom);
        const plat::Rect frame = bottom->WorldRect();
        // Scans a 40-unit grid that starts 60 inside the frame and taps the first clear point.
        // Spots do not move, so repeated calls on an unzoomed level hit the same place.
        for (float y = frame.bottom + 60; y < frame.bottom + frame.height - 60; y += 40)
            for (float x = frame.left + 60; x < frame.left + frame.width - 60; x += 40) {
                bool clear = true;
                for (const plat::Node* child : bottom->Children()) {
                    // The copy also holds its picture, which covers the whole frame, and perhaps
                    // miss marks; counting those as obstacles would leave no clear point.
                    if (!child->GetComponent<CirclePreSc>()) continue;
                    const plat::Rect r = child->WorldRect();
                    // Once false, it stays false for the remaining children. The 40-unit border
                    // keeps the tap off the ring's edge: for a ring from x = 200 to 300, only x
                    // below 160 or above 340 is clear by x alone.
                    clear = clear && (x < r.left - 40 || x > r.left + r.width + 40 ||
                                      y < r.bottom - 40 || y > r.bottom + r.height + 40);
                }
                if (!clear) continue;
                engine_->input().Tap({x, y});
                // Half a second is enough for the miss mark to fade, so misses do not pile up on
                // the picture.
                Advance(0.5);
                return;
            }
        FAIL() << "no empty place on level " << lvl;
    }
    // Level 1 from the chooser, played to its pass dialog after `seconds`.
    void PlayLevel1(int misses, bool hint, double seconds = 0) {
        // Goes by the chooser and not the start button, which leads to a later level once level 1
        // has been passed.
        TapAndSettle(kStart + "/ChooseBtn");
        TapAndSettle(Cell(1));
        ASSERT_TRUE(Active(Picture(1)));
        for (int i = 0; i < misses; ++i) Miss();
        if (hint) TapAndSettle(kLevel + "/TipBtn");
        // With the default of 0 this runs no frame at all. The wait comes before the first spot,
        // so it counts towards the level's time.
        Advance(seconds);
        FindAllSpots(1);
        ASSERT_TRUE(Active(kPass));
        // ShownStars expects each star at scale 1, which holds only once the entrance animation is
        // over.
        Advance(PassLvlDlg::STARS_SECONDS);  // the stars' entrance
    }
    // Back to the title from the pass dialog.
    void LeavePass() {
        // Closes the dialog directly instead of using its next button, which would go on to the
        // following level.
        UIMgr::GU<PassLvlDlg>()->OnExit();
        TapAndSettle(kLevel + "/CloseBtn");
        ASSERT_TRUE(Active(kStart));
    }
    // The stars the pass dialog shows: earned ones golden and grown to full size.
    int ShownStars() const {
        // Returns the number of golden stars, or -1 if a star is missing or hidden, or if a golden
        // one follows a grey one. Gold, grey, gold gives -1: at k = 3 only one has been counted,
        // not two.
        int shown = 0;
        for (int k = 1; k <= LevelBests::MAX_STARS; ++k) {
            const plat::Node* star = Find(kPass + "/" + PassLvlDlg::StarPath(k));
            if (!star || !star->activeInHierarchy()) return -1;
            const bool on =
                star->GetComponent<plat::Image>()->sprite() == PassLvlDlg::STAR_ON_SPRITE;
            EXPECT_FLOAT_EQ(star->localScale().x, 1) << "star " << k;
            if (on && shown != k - 1) return -1;  // earned ones come first
            shown += on;
        }
        return shown;
    }
    // Reads the file afresh on every call, so it shows what has reached the disk and not what the
    // game holds in memory.
    nlohmann::json StoredBests() const {
        return nlohmann::json::parse(testsupport::ReadFile(saveFolder_.path() / "bests.json"));
    }
};

struct StarsCase {
    const char* name;
    int misses;
    bool hint;
    int stars;
};

class StarsEarned : public StarsTest, public ::testing::WithParamInterface<StarsCase> {};

// The dialog, the stored record and the bare rule in StarsFor must agree for every row; comparing
// all three shows which one has drifted.
TEST_P(StarsEarned, ByHintAndMisses) {
    const StarsCase& c = GetParam();
    PlayLevel1(c.misses, c.hint);
    EXPECT_EQ(ShownStars(), c.stars);
    EXPECT_EQ(StoredBests()["1"]["stars"], c.stars);
    EXPECT_EQ(LevelBests::StarsFor(c.hint, c.misses), c.stars);
}

// The rows sit on both sides of each limit: up to two misses keep three stars, three to five leave
// two, six leave one. A hint caps the result at two but does not add to the misses' cost, so a
// hint with five misses still earns two.
INSTANTIATE_TEST_SUITE_P(
    Plays, StarsEarned,
    ::testing::Values(StarsCase{"Clean", 0, false, 3}, StarsCase{"TwoMisses", 2, false, 3},
                      StarsCase{"ThreeMisses", 3, false, 2}, StarsCase{"FiveMisses", 5, false, 2},
                      StarsCase{"SixMisses", 6, false, 1}, StarsCase{"AHint", 0, true, 2},
                      StarsCase{"AHintAndFiveMisses", 5, true, 2},
                      StarsCase{"AHintAndSixMisses", 6, true, 1}),
    testsupport::CaseName());

// Three misses earn two stars, which gives the test both growing stars and a grey one that must
// not move.
TEST_F(StarsTest, TheStarsPopInOneAfterAnother) {
    TapAndSettle(kStart + "/StartBtn");
    Miss();
    Miss();
    Miss();
    const int spots = SpotCount(1);
    for (int k = 1; k < spots; ++k) TapAndSettle(Spot(1, k));
    // A plain Tap runs no frames, so the scales below are read before the entrance has begun.
    // TapAndSettle would already be half a second into it.
    Tap(Spot(1, spots));
    ASSERT_TRUE(Active(kPass));
    auto scale = [this](int k) {
        return Find(kPass + "/" + PassLvlDlg::StarPath(k))->localScale().x;
    };
    EXPECT_EQ(scale(1), 0) << "earned: it grows from nothing";
    EXPECT_EQ(scale(3), 1) << "not earned: its grey place stands still";
    // Four short frames instead of one large step, so that the animation advances gradually and
    // the first star's lead can be seen.
    Advance(0.25, 1.0 / 16);
    EXPECT_GT(scale(1), scale(2)) << "the first is ahead";
    Advance(0.25, 1.0 / 16);
    EXPECT_GT(scale(2), 0);
    Advance(PassLvlDlg::STARS_SECONDS);
    EXPECT_EQ(ShownStars(), 2);
}

TEST_F(StarsTest, TheDialogDimsTheLevelWhileItsMaskStaysClear) {
    TapAndSettle(kStart + "/StartBtn");
    FindAllSpots(1);
    ASSERT_TRUE(Active(kPass));
    Advance(PassLvlDlg::DIM_SECONDS);
    EXPECT_FLOAT_EQ(AlphaAt(kPass + "/" + PassLvlDlg::DIM), PassLvlDlg::DIM_ALPHA);
    EXPECT_EQ(UIMgr::GU<PassLvlDlg>()->backGround->GetComponent<plat::Image>()->color().a, 0);
    // It covers the whole canvas even at the pop-up's smallest.
    const plat::Node* dim = Find(kPass + "/" + PassLvlDlg::DIM);
    // At a scale of 0.8 the dim layer needs at least 1.25 times the design size to reach every
    // edge: 1000 units of canvas take a layer of 1250.
    EXPECT_GE(dim->size().x * 0.8f, plat::kDesignWidth);
    EXPECT_GE(dim->size().y * 0.8f, plat::kDesignHeight);
}

// Stars and time each keep their best on their own; the dialog shows this play's
// and the best; every pass reaches the disk at once.
TEST_F(StarsTest, TheBestStarsAndTheBestTimeAreKeptOnlyWhenBetter) {
    struct Play {
        int misses;
        double seconds;  // waited before the spots
        int stars;       // shown
        int bestStars;
        bool newBest;
    };
    // Each row changes the two bests differently: the second improves both, the third neither, the
    // fourth only the time. The fourth play's three misses add 1.5 s of waiting, still well under
    // the second play's 5 s, so it is the faster one although it earns fewer stars.
    const Play plays[] = {
        {6, 30, 1, 1, false},  // the first: its time is the best, no record broken
        {0, 5, 3, 3, true},
        {6, 40, 1, 3, false},
        {3, 0, 2, 3, true},
    };
    // A sentinel above any real time. It lets the first play through the branch below, where its
    // time becomes the best without being announced as a record.
    double best = 1e9;
    for (const Play& p : plays) {
        SCOPED_TRACE(p.seconds);
        PlayLevel1(p.misses, false, p.seconds);
        EXPECT_EQ(ShownStars(), p.stars);
        const nlohmann::json stored = StoredBests()["1"];
        const double seconds = stored["seconds"];
        EXPECT_EQ(stored["stars"], p.bestStars);
        if (p.newBest || best > 1e8) {
            EXPECT_LT(seconds, best);
            EXPECT_GT(seconds, p.seconds) << "from the picture's load to its last spot";
            best = seconds;
        }
        // Exact comparison is meant: after a slower play the stored number must be the very one
        // read before, not one close to it.
        EXPECT_EQ(seconds, best);
        const std::string bestText = "最佳 " + PassLvlDlg::Clock(best);
        EXPECT_EQ(TextAt(kPass + "/BestTxt"), p.newBest ? bestText + "  新纪录！" : bestText);
        // rfind with position 0 tests for a prefix. Only the label is checked, since this play's
        // own time is not known here when it was not the best.
        EXPECT_EQ(TextAt(kPass + "/TimeTxt").rfind("用时 ", 0), 0u);
        LeavePass();
    }
    // Fractions are dropped, not rounded: 65.9 becomes 65 whole seconds, one minute and five.
    EXPECT_EQ(PassLvlDlg::Clock(65.9), "1:05");
    EXPECT_EQ(PassLvlDlg::Clock(600), "10:00");
}

TEST_F(StarsTest, TheRecordSurvivesARestartBesideTheSaveRecord) {
    PlayLevel1(3, false);
    const double seconds = StoredBests()["1"]["seconds"];
    LeavePass();
    const nlohmann::json save = Stored();
    EXPECT_FALSE(save.contains("1")) << "the save record keeps its own fields";
    // The save record holds adTimes, maxLvl and saveTime; a fourth field would mean that the bests
    // had leaked into it.
    EXPECT_EQ(save.size(), 3u);
    Restart();
    // Fetched after the restart, because the singletons are new and a pointer taken earlier would
    // belong to the old run.
    const LevelBest* best = LevelBests::Ins().Best(1);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->stars, 2);
    EXPECT_EQ(best->seconds, seconds);
    // A level never finished has no record, which Best reports as null and not as zero stars.
    EXPECT_EQ(LevelBests::Ins().Best(2), nullptr);
    EXPECT_EQ(SaveData::Ins().maxLvl, 2);
}

// One damaged bests.json and what should be rescued from it. Every entry meant to survive must
// hold 2 stars and 9.5 s, because the test checks those values for all kept levels.
struct DamageCase {
    const char* name;
    std::string stored;
    std::vector<int> kept;  // the levels read, each with 2 stars and 9.5 s
};

class DamagedRecord : public StarsTest, public ::testing::WithParamInterface<DamageCase> {};

// Read as far as it goes; the save record is never touched, the damaged file is
// kept aside and what was read is written in its place.
TEST_P(DamagedRecord, IsReadAsFarAsItGoes) {
    const DamageCase& c = GetParam();
    const std::string saveText =
        R"({"adTimes": 2, "maxLvl": 6, "saveTime": "2026-01-01 00:00:00"})";
    // SetUp has already started a game on this folder, so both files take effect only through the
    // restart below.
    testsupport::WriteFile(saveFolder_.path() / "save.json", saveText);
    testsupport::WriteFile(saveFolder_.path() / "bests.json", c.stored);
    Restart();
    EXPECT_EQ(SaveData::Ins().maxLvl, 6);
    std::vector<int> kept;
    for (int lvl = 1; lvl <= levels::MAX_LVL_NUM; ++lvl)
        if (const LevelBest* best = LevelBests::Ins().Best(lvl)) {
            kept.push_back(lvl);
            EXPECT_EQ(best->stars, 2);
            EXPECT_EQ(best->seconds, 9.5);
        }
    EXPECT_EQ(kept, c.kept);
    // The copy set aside must match the damaged text byte for byte, while bests.json itself now
    // holds only the rescued entries.
    EXPECT_EQ(testsupport::ReadFile(saveFolder_.path() / "bests.unreadable-1.json"), c.stored);
    EXPECT_EQ(StoredBests().size(), c.kept.size());
    EXPECT_EQ(Stored()["maxLvl"], 6);
    EXPECT_EQ(Stored()["adTimes"], 2);

    // A pass afterwards keeps the salvage and adds to it.
    SaveData::Ins().maxLvl = 6;
    PlayLevel1(0, false);
    EXPECT_EQ(StoredBests()["1"]["stars"], 3);
    // One more entry is right only because no row rescues level 1. A new row that kept it would
    // have this play replace an entry instead of adding one.
    EXPECT_EQ(StoredBests().size(), c.kept.size() + 1);
}

const std::string kTwo = R"({"stars": 2, "seconds": 9.5})";
const std::string kPastTheLast = std::to_string(levels::MAX_LVL_NUM + 1);  // no such level

// A cut file yields the entries completed before the cut: levels 2 and 5, but not 6, whose entry
// breaks off inside a key. In the mixed file each bad entry fails alone: stars as text, a bare
// number, four stars, a level past the last, a key that is no number, negative seconds, missing
// seconds, and seconds as an array. Levels 2 and 8 remain.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRecord,
    ::testing::Values(
        DamageCase{"CutShort",
                   R"({"2": )" + kTwo + R"(, "5": )" + kTwo + R"(, "6": {"stars": 3, "sec)",
                   {2, 5}},
        DamageCase{"CutInsideTheFirst", R"({"3": {"stars": 2)", {}},
        DamageCase{"NotJsonAtAll", "\x01\x02garbage", {}}, DamageCase{"AnArray", "[1, 2, 3]", {}},
        DamageCase{"BadEntriesAmongGoodOnes",
                   R"({"1": {"stars": "three", "seconds": 9.5}, "2": )" + kTwo +
                       R"(, "3": 5, "4": {"stars": 4, "seconds": 9.5}, ")" + kPastTheLast +
                       R"(": )" + kTwo + R"(, "x": )" + kTwo +
                       R"(, "7": {"stars": 2, "seconds": -1}, "8": )" + kTwo +
                       R"(, "9": {"stars": 2}, "10": {"stars": 2, "seconds": [9.5]}})",
                   {2, 8}}),
    testsupport::CaseName());

// Unlike a damaged record, which is set aside and replaced, one that cannot be read at all must
// not be written over, since its contents are unknown.
TEST_F(StarsTest, AnUnreadableRecordFileIsLeftAsItIs) {
    PlayLevel1(0, false);
    LeavePass();
    // The game is stopped before its file is swapped, so the swap happens between two runs.
    Stop();
    const auto file = saveFolder_.path() / "bests.json";
    const std::string before = testsupport::ReadFile(file);
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);  // there, but no file to read
    // Must exist before Start, because the message is logged while the record is being loaded.
    const plat::LogCapture log;
    Start();
    PlayLevel1(0, false);
    EXPECT_TRUE(log.Contains("LevelBests/OnCreated()/ 成绩记录无法读取，本次运行不写入"));
    EXPECT_EQ(LevelBests::Ins().Best(1)->stars, 3) << "this run's play is kept in memory";
    EXPECT_TRUE(std::filesystem::is_directory(file)) << "and nothing written over it";
    EXPECT_FALSE(log.Contains("LevelBests/Save()/")) << "not even tried";
    // Shows that the first play did write this file, so the directory really took the place of the
    // record.
    EXPECT_FALSE(before.empty());
}

// The chooser's marks and the title's total after passing levels 1, 2 and 5, and
// after a restart.
TEST_F(StarsTest, TheChooserAndTheTitleShowTheProgress) {
    // Level 5 is already open, which lets the test skip levels 3 and 4 and leave a gap in the
    // earned stars.
    testsupport::WriteFile(saveFolder_.path() / "save.json",
                           R"({"adTimes": 0, "maxLvl": 5, "saveTime": "2026-01-01 00:00:00"})");
    Restart();
    const std::string total = TextAt(kStart + "/" + StartPanel::TOTAL_STARS_TXT);
    const std::string outOf = "/" + std::to_string(levels::MAX_LVL_NUM * LevelBests::MAX_STARS);
    EXPECT_EQ(total, "0" + outOf);

    PlayLevel1(0, false);  // three stars
    LeavePass();
    TapAndSettle(kStart + "/ChooseBtn");
    TapAndSettle(Cell(2));
    TapAndSettle(kLevel + "/TipBtn");  // two
    FindAllSpots(2);
    ASSERT_TRUE(Active(kPass));
    LeavePass();
    TapAndSettle(kStart + "/ChooseBtn");
    TapAndSettle(Cell(5));
    AcceptGate();
    // The video is played by the SDK's own thread, so the wait pumps frames until the picture is
    // up instead of advancing a fixed time.
    ASSERT_TRUE(PumpUntil([this] { return Active(Picture(5)); }));
    Advance(0.5);
    for (int i = 0; i < LevelBests::MISSES_FOR_TWO + 1; ++i) Miss(5);  // one
    FindAllSpots(5);
    ASSERT_TRUE(Active(kPass));
    LeavePass();

    // Index 0 is a filler so that levels index directly. The sum, 3 + 2 + 1, is the 6 expected in
    // the title's total.
    const int stars[] = {0, 3, 2, 0, 0, 1};  // by level; none beyond
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "as played");
        if (restarted) Restart();
        EXPECT_EQ(TextAt(kStart + "/" + StartPanel::TOTAL_STARS_TXT), "6" + outOf);
        TapAndSettle(kStart + "/ChooseBtn");
        for (int lvl = 1; lvl <= levels::MAX_LVL_NUM; ++lvl) {
            SCOPED_TRACE("level " + std::to_string(lvl));
            const int earned = lvl < 6 ? stars[lvl] : 0;
            // Passing level 5 raised the highest open level from 5 to 6, so locks begin at 7.
            EXPECT_EQ(Active(Cell(lvl) + "/up"), lvl > 6) << "the lock as before";
            ASSERT_EQ(Active(Cell(lvl) + "/" + LvlCellSc::STARS), earned > 0);
            for (int k = 1; earned && k <= LevelBests::MAX_STARS; ++k) {
                const plat::Node* star =
                    Find(Cell(lvl) + "/" + LvlCellSc::STARS + "/Star" + std::to_string(k));
                EXPECT_EQ(star->GetComponent<plat::Image>()->sprite(),
                          k <= earned ? PassLvlDlg::STAR_ON_SPRITE : PassLvlDlg::STAR_OFF_SPRITE)
                    << "star " << k;
            }
        }
        // Returns to the title, where the next round reads the total and opens the chooser again.
        TapAndSettle(kChooser + "/CloseBtn");
    }
}

// A chooser holding many more levels than it shows keeps a ring of cells: each
// one seen, wherever it is scrolled, shows its own level's name, lock and stars
// and takes its own taps.
TEST_F(StarsTest, ALongChooserShowsEveryCellsLevelWhereverItIsScrolled) {
    testsupport::WriteFile(saveFolder_.path() / "save.json",
                           R"({"adTimes": 0, "maxLvl": 5, "saveTime": "2026-01-01 00:00:00"})");
    testsupport::WriteFile(
        saveFolder_.path() / "bests.json",
        R"({"1": {"stars": 3, "seconds": 21}, "2": {"stars": 2, "seconds": 48}})");
    Restart();
    TapAndSettle(kStart + "/ChooseBtn");
    const std::string content = kChooser + "/" + ChoosePanel::LIST_PATH;
    auto& list = *Find(content)->GetComponent<VListSc>();
    auto& view = *Find(kChooser + "/Scroll View")->GetComponent<plat::ScrollView>();
    const plat::Rect viewport = Find(kChooser + "/Scroll View/Viewport")->WorldRect();
    std::vector<int> levels;
    for (int lvl = 1; lvl <= 60; ++lvl) levels.push_back(lvl);
    // Replaces the chooser's own levels with sixty, enough to make the cells be reused while
    // scrolling.
    list.Init(levels);
    Advance(0.25);
    ASSERT_GT(list.ringSize(), 0u);
    // Sixty levels must not create sixty nodes: the content holds the ring's cells and nothing
    // more.
    EXPECT_EQ(Find(content)->childCount(), list.ringSize());

    // The cells whose rectangles meet the viewport, by the level they show.
    auto seen = [&] {
        // Collects active cells that overlap the viewport vertically; one that merely touches its
        // edge is not counted.
        std::vector<std::pair<int, plat::Node*>> cells;
        for (plat::Node* cell : Find(content)->Children()) {
            const plat::Rect r = cell->WorldRect();
            if (cell->activeSelf() && r.bottom < viewport.bottom + viewport.height &&
                viewport.bottom < r.bottom + r.height)
                cells.emplace_back(cell->GetComponent<LvlCellSc>()->data(), cell);
        }
        // Reused cells are not bound to stay in level order among the children, so the pairs are
        // sorted by level, the first member.
        std::sort(cells.begin(), cells.end());
        return cells;
    };
    const int stars[] = {0, 3, 2};  // by level; none beyond
    // The steps add up, each starting where the last one ended. The two of a million overshoot
    // both ends of the list, and the last leaves it at the top for the tap after the loop.
    for (float by : {0.0f, 500.0f, 4000.0f, 1e6f, -700.0f, -1e6f}) {
        SCOPED_TRACE(by);
        view.ScrollBy({0, by});
        Advance(0.25);
        const auto cells = seen();
        ASSERT_GE(cells.size(), 9u);
        const plat::Vec3 first = cells.front().second->worldPosition();
        for (const auto& [lvl, cell] : cells) {
            SCOPED_TRACE("level " + std::to_string(lvl));
            // Three a row, a row 330 below the one before.
            const int index = lvl - cells.front().first + (cells.front().first - 1) % 3;
            // The remainder allows for a first cell that is not at the start of its row. With
            // level 4 first, level 8 gets index 4, which is row 1, so it must lie 330 below.
            EXPECT_FLOAT_EQ(cell->worldPosition().y, first.y - 330.0f * (index / 3));
            EXPECT_EQ(cell->GetComponentAt<plat::Text>("lvlNumTxt")->text(),
                      "第" + std::to_string(lvl) + "关");
            EXPECT_EQ(cell->Find("up")->activeSelf(), lvl > 5);
            const int earned = lvl < 3 ? stars[lvl] : 0;
            // A reused cell must also hide the stars of the level it showed before, so the levels
            // without any are checked too.
            ASSERT_EQ(cell->Find(LvlCellSc::STARS)->activeSelf(), earned > 0);
            for (int k = 1; earned && k <= LevelBests::MAX_STARS; ++k)
                EXPECT_EQ(cell->GetComponentAt<plat::Image>(std::string(LvlCellSc::STARS) +
                                                            "/Star" + std::to_string(k))
                              ->sprite(),
                          k <= earned ? PassLvlDlg::STAR_ON_SPRITE : PassLvlDlg::STAR_OFF_SPRITE);
        }
        if (by == 4000.0f) {  // a locked cell far down says so
            // By now the list has moved 4500 units, more than thirteen rows of three, so the
            // middle cell is far beyond the last open level, 5.
            engine_->input().Tap(cells[cells.size() / 2].second->WorldRect().Center());
            EXPECT_EQ(Toasts(), std::vector<std::string>{LvlCellSc::LOCKED_TIP});
            Advance(2.5);
        }
    }
    // Back at the top the second level's cell enters it.
    const auto cells = seen();
    // Guards the tap below: with the list back at the top, the sorted cells begin with level 1 and
    // the second is level 2.
    ASSERT_EQ(cells[1].first, 2);
    engine_->input().Tap(cells[1].second->WorldRect().Center());
    EXPECT_TRUE(Active(kLevel));
    EXPECT_EQ(TextAt(kLevel + "/lvlText"), "第2关");
}

}  // namespace
}  // namespace gametest
