// What a touch does on a level picture (zoom, pan, taps that hit or miss, drags),
// and the back key on every screen: the whole game, headless, through the input.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/script.h"
#include "app/start_game.h"
#include "case_names.h"
#include "game/ad_video_screen_sc.h"
#include "game/ending_panel.h"
#include "game/game_sound.h"
#include "game/level_panel.h"
#include "game/lvl_pic_sc.h"
#include "game/pic_zoom_sc.h"
#include "game_test_support.h"
#include "platform/audio.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "ui/tip_dlg.h"

namespace gametest {
namespace {

using plat::Vec2;
using testsupport::PrintTo;

Vec2 Centre(const plat::Node& node) {
    return node.WorldRect().Center();
}
Vec2 Plus(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
Vec2 Times(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}

// Level 1 on screen, nothing found; the picture's copies are 1000x700.
class TouchTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Tap(kStart + "/StartBtn");
        Advance(0.25);
        ASSERT_TRUE(Find(Picture(1) + "/Bottom"));
    }
    plat::Input& input() { return engine_->input(); }
    plat::Node& Copy(bool top) const { return *Find(Picture(1) + (top ? "/Top" : "/Bottom")); }
    PicZoomSc& Zoom() const { return *Find(Picture(1))->GetComponent<PicZoomSc>(); }
    std::string Counter() const { return TextAt(kLevel + "/wrongNumTxt"); }
    std::vector<plat::Node*> MissMarks() const {
        std::vector<plat::Node*> marks;
        for (bool top : {true, false})
            for (plat::Node* child : Copy(top).Children())
                if (child->name() == PicZoomSc::MISS_MARK_NAME) marks.push_back(child);
        return marks;
    }
    // Where a point of a copy at 1x (from the copy's centre) is drawn now, read off
    // the copy's picture: the ring and the tap must both be there.
    Vec2 Drawn(bool top, Vec2 atOneX) const {
        const plat::Node& copy = Copy(top);
        const plat::Node& pic = *copy.Find(PicZoomSc::PIC_NAME);
        const float scale = pic.size().x / copy.size().x;
        return Plus(Centre(pic), Times(atOneX, scale));
    }
    bool InsideFrame(bool top, Vec2 p) const { return Copy(top).WorldRect().Contains(p); }
    // A finger pressed a little before `from` that moves past the tap slop to it (where
    // the picture starts to follow), then on by `by` in small steps.
    void Drag(Vec2 from, Vec2 by) {
        const float slop = plat::Input::kTapSlop + 6;
        input().PointerDown(Plus(from, {0, -slop}));
        input().PointerMove(from);
        for (int i = 1; i <= 10; ++i) input().PointerMove(Plus(from, Times(by, i / 10.0f)));
        input().PointerUp(Plus(from, by));
    }
};

struct ZoomCase {
    const char* name;
    bool pinch;  // two fingers spread around the point; else one wheel-like zoom
    float factor;
    bool top;   // the copy zoomed and tapped
    Vec2 at;    // the zoom's centre, from that copy's centre
    Vec2 drag;  // a pan afterwards
    int spot;   // the spot tapped (its twin in the top copy)
};

class ZoomTaps : public TouchTest, public ::testing::WithParamInterface<ZoomCase> {};

// A tap counts where the spot's difference is drawn, and just outside its ring it is
// a miss, at every zoom and pan. Zooming keeps the point under the fingers in place,
// and a pan moves the picture with the finger.
TEST_P(ZoomTaps, ATapCountsWhereTheDifferenceIsDrawn) {
    const ZoomCase& c = GetParam();
    const std::string spotPath = c.top ? Twin(1, c.spot) : Spot(1, c.spot);
    plat::Node& spot = *Find(spotPath);
    plat::Node& copy = Copy(c.top);
    const Vec2 copyCentre = Centre(copy);
    const Vec2 atOneX = {spot.localPosition().x, spot.localPosition().y};
    const Vec2 ringOneX = Centre(spot);
    const float halfWidth = spot.size().x / 2;
    const Vec2 at = Plus(copyCentre, c.at);

    if (c.pinch) {
        const float half = 50 * c.factor;
        input().PointerDown(Plus(at, {-50, 0}));
        input().SecondPointerDown(7, Plus(at, {50, 0}));
        input().SecondPointerMove(7, Plus(at, {half, 0}));
        input().PointerMove(Plus(at, {-half, 0}));
        input().SecondPointerUp(7);
        input().PointerUp(Plus(at, {-half, 0}));
    } else {
        input().Zoom(at, c.factor);
    }
    EXPECT_GT(Zoom().zoom(), c.factor == 1 ? 0.99f : 1.01f);
    if (c.drag.x != 0 || c.drag.y != 0) Drag(Plus(at, {0, 5}), c.drag);
    Advance(0.5);
    ASSERT_EQ(Counter(), "0/3") << "the gestures found nothing";
    ASSERT_TRUE(MissMarks().empty()) << "the gestures were no taps";

    const Vec2 drawn = Drawn(c.top, atOneX);
    EXPECT_NEAR(Centre(spot).x, drawn.x, 0.01f) << "the ring sits on its difference";
    EXPECT_NEAR(Centre(spot).y, drawn.y, 0.01f);
    const float scale = copy.Find(PicZoomSc::PIC_NAME)->size().x / copy.size().x;
    EXPECT_NEAR(spot.WorldRect().width, 2 * halfWidth * scale, 0.01f) << "and is as big";
    if (!c.pinch) {
        // Unclamped in every row: the zoom's centre held still, the pan followed the finger.
        const Vec2 expected = Plus(Plus(at, Times(ringOneX - at, c.factor)), c.drag);
        EXPECT_NEAR(drawn.x, expected.x, 0.05f);
        EXPECT_NEAR(drawn.y, expected.y, 0.05f);
    }

    // Just outside the ring, towards the copy's centre: a miss.
    const float outward = atOneX.x > 0 ? -1.0f : 1.0f;
    const Vec2 miss = Drawn(c.top, Plus(atOneX, {outward * (halfWidth + 12), 0}));
    ASSERT_TRUE(InsideFrame(c.top, miss));
    input().Tap(miss);
    EXPECT_EQ(Counter(), "0/3");
    ASSERT_EQ(MissMarks().size(), 1u);
    EXPECT_NEAR(Centre(*MissMarks()[0]).y, miss.y, 0.01f) << "the mark sits where the finger was";

    ASSERT_TRUE(InsideFrame(c.top, drawn));
    input().Tap(drawn);
    EXPECT_EQ(Counter(), "1/3");
    EXPECT_TRUE(Find(Spot(1, c.spot))->GetComponent<CirclePreSc>()->haveFound);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomTaps,
    ::testing::Values(ZoomCase{"OneX", false, 1, false, {0, 0}, {0, 0}, 1},
                      ZoomCase{"TwiceAroundTheCentre", false, 2, false, {0, 0}, {0, 0}, 2},
                      ZoomCase{"TwicePanned", false, 2, false, {0, 0}, {150, -100}, 2},
                      ZoomCase{"ThriceNearACorner", false, 3, false, {350, 230}, {0, 0}, 1},
                      ZoomCase{
                          "ThriceInTheTopCopyPanned", false, 3, true, {-200, 100}, {-60, 40}, 2},
                      ZoomCase{"PinchedTwoAndAHalf", true, 2.5f, false, {300, -180}, {0, 0}, 3},
                      ZoomCase{"PinchedThenPanned", true, 2, true, {0, 0}, {120, -80}, 2}),
    testsupport::CaseName());

TEST_F(TouchTest, ZoomStaysBetweenOneAndThreeAndThePictureCoversItsFrame) {
    const Vec2 corner = Plus(Centre(Copy(false)), {480, 330});
    for (int i = 0; i < 20; ++i) input().Zoom(corner, 1.5f);
    EXPECT_FLOAT_EQ(Zoom().zoom(), PicZoomSc::MAX_ZOOM);
    Drag(Centre(Copy(false)), {-3000, -3000});
    for (bool top : {true, false}) {
        const plat::Rect frame = Copy(top).WorldRect();
        const plat::Rect pic = Copy(top).Find(PicZoomSc::PIC_NAME)->WorldRect();
        EXPECT_LE(pic.left, frame.left + 0.01f);
        EXPECT_LE(pic.bottom, frame.bottom + 0.01f);
        EXPECT_GE(pic.left + pic.width, frame.left + frame.width - 0.01f);
        EXPECT_GE(pic.bottom + pic.height, frame.bottom + frame.height - 0.01f);
        EXPECT_TRUE(Copy(top).GetComponent<plat::RectMask>()) << "drawn inside the frame only";
    }
    // Both copies show the same part.
    EXPECT_NEAR(Centre(*Find(Spot(1, 1))).x - Centre(Copy(false)).x,
                Centre(*Find(Twin(1, 1))).x - Centre(Copy(true)).x, 0.01f);
    EXPECT_NEAR(Centre(*Find(Spot(1, 1))).y - Centre(Copy(false)).y,
                Centre(*Find(Twin(1, 1))).y - Centre(Copy(true)).y, 0.01f);
    for (int i = 0; i < 20; ++i) input().Zoom(corner, 0.5f);
    EXPECT_FLOAT_EQ(Zoom().zoom(), 1);
    EXPECT_NEAR(Centre(*Copy(false).Find(PicZoomSc::PIC_NAME)).x, Centre(Copy(false)).x, 0.01f);
}

struct DragCase {
    const char* name;
    float zoom;  // before the drag
    bool pinch;  // a second finger joins half way
    Vec2 by;
};

class DragsAreNoTaps : public TouchTest, public ::testing::WithParamInterface<DragCase> {};

// A press on a spot that moves away and back, or becomes a pinch, finds nothing and
// leaves no mark, zoomed or not; once zoomed it pans.
TEST_P(DragsAreNoTaps, APressThatMovesFindsNothing) {
    const DragCase& c = GetParam();
    if (c.zoom != 1) input().Zoom(Centre(Copy(false)), c.zoom);
    const Vec2 spot = Centre(*Find(Spot(1, 2)));
    const Vec2 panBefore = Zoom().pan();
    input().PointerDown(spot);
    input().PointerMove(Plus(spot, Times(c.by, 0.5f)));
    if (c.pinch) {
        input().SecondPointerDown(3, Plus(spot, {200, 0}));
        input().SecondPointerMove(3, Plus(spot, {260, 0}));
        input().SecondPointerUp(3);
    }
    input().PointerMove(Plus(spot, c.by));
    input().PointerMove(spot);  // back where it started
    input().PointerUp(spot);
    Advance(0.5);
    EXPECT_EQ(Counter(), "0/3");
    EXPECT_TRUE(MissMarks().empty());
    EXPECT_FALSE(Find(Spot(1, 2))->GetComponent<CirclePreSc>()->haveFound);
    // The picture follows from where the finger passed the slop, so it ends moved.
    if (c.zoom > 1 && !c.pinch) {
        EXPECT_NE(Zoom().pan(), panBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DragsAreNoTaps,
                         ::testing::Values(DragCase{"AtOneX", 1, false, {0, 80}},
                                           DragCase{"JustPastTheSlop", 1, false, {25, 0}},
                                           DragCase{"Zoomed", 2, false, {120, -90}},
                                           DragCase{"APinch", 1, true, {30, 0}},
                                           DragCase{"APinchWhenZoomed", 2, true, {30, 0}}),
                         testsupport::CaseName());

TEST_F(TouchTest, ADoubleTapWhenZoomedReturnsToOneX) {
    const Vec2 oneX = Centre(*Find(Spot(1, 3)));
    const Vec2 empty = Plus(Centre(Copy(false)), {0, -250});
    input().Zoom(Centre(Copy(false)), 2);
    input().Tap(empty);
    input().Tap(empty);
    EXPECT_FLOAT_EQ(Zoom().zoom(), 1);
    EXPECT_EQ(Centre(*Find(Spot(1, 3))), oneX);
    EXPECT_EQ(MissMarks().size(), 1u) << "the second tap went to the zoom";
    Advance(0.5);
    // At 1x a double tap is two taps: a spot counts once, as ever.
    input().Tap(oneX);
    input().Tap(oneX);
    EXPECT_EQ(Counter(), "1/3");
    EXPECT_TRUE(MissMarks().empty());
}

// Zoomed, only two taps close in time and place are a double tap: it returns to 1x and is
// no miss. Any other tap is a miss, and a third quick tap starts a new pair.
TEST_F(TouchTest, ADoubleTapIsTwoTapsCloseInTimeAndPlace) {
    static_assert(plat::Input::kDoubleTapSeconds + 0.05 < PicZoomSc::MISS_MARK_TIME,
                  "a late second tap still sees the first one's mark");
    const Vec2 centre = Centre(Copy(false));
    const Vec2 empty = Plus(centre, {0, -250});
    struct Case {
        const char* name;
        std::function<void()> taps;
        float zoomAfter;
        std::size_t marks;
    };
    const Case cases[] = {
        {"two at once at one place",
         [&] {
             input().Tap(empty);
             input().Tap(empty);
         },
         1, 1},
        {"two at once, far apart",
         [&] {
             input().Tap(empty);
             input().Tap(Plus(empty, {300, 0}));
         },
         2, 2},
        {"two at one place, the second a little late",
         [&] {
             input().Tap(empty);
             engine_->Step(plat::Input::kDoubleTapSeconds + 0.05);
             input().Tap(empty);
         },
         2, 2},
        {"a third after a double tap",
         [&] {
             input().Tap(empty);
             input().Tap(empty);
             input().Zoom(centre, 2);
             input().Tap(empty);
         },
         2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input().Zoom(centre, 2);
        c.taps();
        EXPECT_FLOAT_EQ(Zoom().zoom(), c.zoomAfter);
        EXPECT_EQ(MissMarks().size(), c.marks);
        input().Zoom(centre, 0.01f);  // back to 1x
        Advance(1);                   // the marks gone, the last tap long ago
    }
    EXPECT_EQ(Counter(), "0/3");
}

// Two fingers that move together pan the picture with them, by exactly their middle's way.
// Each finger in turn moves by (40, 80), which keeps them 100 apart: no zoom step at all.
TEST_F(TouchTest, APinchWhoseMiddleMovesPansByExactlyThat) {
    const Vec2 centre = Centre(Copy(false));
    input().Zoom(centre, 2);
    const Vec2 spotBefore = Centre(*Find(Spot(1, 2)));
    const Vec2 twinBefore = Centre(*Find(Twin(1, 2)));
    const Vec2 first = Plus(centre, {-50, 0}), second = Plus(centre, {50, 0}), by = {40, 80};
    input().PointerDown(first);
    input().SecondPointerDown(5, second);
    input().PointerMove(Plus(first, by));
    input().SecondPointerMove(5, Plus(second, by));
    input().SecondPointerUp(5);
    input().PointerUp(Plus(first, by));
    EXPECT_FLOAT_EQ(Zoom().zoom(), 2);
    for (const auto& [path, before] :
         {std::pair{Spot(1, 2), spotBefore}, {Twin(1, 2), twinBefore}}) {
        SCOPED_TRACE(path);
        EXPECT_NEAR(Centre(*Find(path)).x, before.x + by.x, 0.01f);
        EXPECT_NEAR(Centre(*Find(path)).y, before.y + by.y, 0.01f);
    }
    EXPECT_EQ(Counter(), "0/3");
    EXPECT_TRUE(MissMarks().empty());
}

// Level 4's first and third differences lie a few pixels apart: two quick taps across the gap
// are a double tap by time and reach, and at 1x a double tap is two taps.
TEST_F(GameTest, TwoQuickTapsOnTwoDifferencesAtOneXBothCount) {
    SaveData::Ins().maxLvl = 4;
    WaitForVideo();
    Tap(kStart + "/StartBtn");
    Advance(0.5);
    AcceptGate();
    ASSERT_TRUE(PumpUntil([this] { return Active(Picture(4)); }));
    Advance(0.5);
    const plat::Rect upper = Find(Spot(4, 1))->WorldRect();
    const plat::Rect lower = Find(Spot(4, 3))->WorldRect();
    const plat::Rect across = plat::Intersect({upper.left, lower.bottom, upper.width, 1e4f},
                                              {lower.left, lower.bottom, lower.width, 1e4f});
    ASSERT_GT(across.width, 0) << "one above the other";
    const float x = across.left + across.width / 2;
    const Vec2 first = {x, upper.bottom + 2}, second = {x, lower.bottom + lower.height - 2};
    ASSERT_LE((second - first).Length(), plat::Input::kDoubleTapReach);
    engine_->input().Tap(first);
    engine_->input().Tap(second);
    EXPECT_EQ(TextAt(kLevel + "/wrongNumTxt"), "2/4");
    for (int spot : {1, 3})
        EXPECT_TRUE(Find(Spot(4, spot))->GetComponent<CirclePreSc>()->haveFound) << spot;
}

// A miss: a cross at the finger that fades out within half a second while it shakes a
// little; nothing else moves, nothing is counted or saved.
TEST_F(TouchTest, AMissShowsAFadingCrossAndCountsNothing) {
    const nlohmann::json stored = Stored();
    const int maxLvl = SaveData::Ins().maxLvl, adTimes = SaveData::Ins().adTimes;
    const Vec2 empty = Plus(Centre(Copy(true)), {-300, -250});
    const Vec2 copies[] = {Centre(Copy(true)), Centre(Copy(false)), Centre(*Find(Picture(1)))};
    input().Tap(empty);
    ASSERT_EQ(MissMarks().size(), 1u);
    plat::Node& mark = *MissMarks()[0];
    EXPECT_EQ(mark.parent(), &Copy(true));
    EXPECT_EQ(mark.GetComponent<plat::Image>()->sprite(), PicZoomSc::MISS_MARK_SPRITE);
    EXPECT_FALSE(mark.GetComponent<plat::Image>()->raycastTarget) << "the next tap goes through";
    EXPECT_NEAR(Centre(mark).x, empty.x, 0.01f);
    EXPECT_NEAR(Centre(mark).y, empty.y, 0.01f);
    float alpha = 1, widestShake = 0;
    double seconds = 0;
    for (; seconds < 0.5 && !MissMarks().empty(); seconds += 1.0 / 64) {
        const plat::Node& m = *MissMarks()[0];
        const float now = m.GetComponent<plat::Image>()->color().a;
        EXPECT_LE(now, alpha);
        alpha = now;
        widestShake = std::max(widestShake, std::abs(Centre(m).x - empty.x));
        EXPECT_NEAR(Centre(m).y, empty.y, 0.01f);
        EXPECT_EQ(Centre(Copy(true)), copies[0]);
        EXPECT_EQ(Centre(Copy(false)), copies[1]);
        EXPECT_EQ(Centre(*Find(Picture(1))), copies[2]);
        engine_->Step(1.0 / 64);
    }
    EXPECT_TRUE(MissMarks().empty()) << "still there after " << seconds << " s";
    EXPECT_LE(seconds, 0.5);
    EXPECT_GT(widestShake, 1) << "a shake";
    EXPECT_LT(widestShake, 10) << "a soft one";
    EXPECT_EQ(Counter(), "0/3");
    EXPECT_EQ(SaveData::Ins().maxLvl, maxLvl);
    EXPECT_EQ(SaveData::Ins().adTimes, adTimes);
    EXPECT_EQ(Stored(), stored);
}

// The dummy driver plays into nothing, but the mixer is handed each sound.
class MissSoundTest : public TouchTest {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        TouchTest::SetUp();
    }
};

TEST_F(MissSoundTest, AMissSoundsAndAFindDoesNotSoundAsOne) {
    plat::Audio& audio = GameSound::Ins().audio();
    ASSERT_FALSE(audio.silent());
    const int misses = audio.playCount(sound::MISS);
    input().Tap(Plus(Centre(Copy(false)), {-300, -250}));
    EXPECT_EQ(audio.playCount(sound::MISS), misses + 1);
    Tap(Spot(1, 1));
    EXPECT_EQ(audio.playCount(sound::MISS), misses + 1);
}

TEST_F(TouchTest, FoundSpotsAndButtonsLeaveNoMark) {
    TapAndSettle(Spot(1, 1));
    ASSERT_EQ(Counter(), "1/3");
    for (const std::string& path : {Spot(1, 1), Twin(1, 1), kLevel + "/TipBtn"}) {
        SCOPED_TRACE(path);
        TapAndSettle(path);
        EXPECT_TRUE(MissMarks().empty());
    }
    EXPECT_EQ(Counter(), "1/3");
    EXPECT_EQ(AlphaAt(Spot(1, 2)), CirclePreSc::HINT_ALPHA) << "the hint button still hints";
    // A mark follows the zoom like the rings do.
    const Vec2 empty = Plus(Centre(Copy(false)), {-100, -250});
    input().Tap(empty);
    const Vec2 atOneX = Plus(empty, Times(Centre(Copy(false)), -1));
    input().Zoom(Centre(Copy(false)), 2);
    const Vec2 drawn = Drawn(false, atOneX);
    ASSERT_EQ(MissMarks().size(), 1u);
    EXPECT_NEAR(Centre(*MissMarks()[0]).y, drawn.y, 0.01f);
    EXPECT_NEAR(Centre(*MissMarks()[0]).x, drawn.x, 10) << "less its shake";
}

// ---------------- the back key ----------------

class BackKey;

struct BackCase {
    const char* name;
    std::function<void(BackKey&)> reach;   // from the title
    std::function<void(BackKey&)> expect;  // after the key
};

class BackKey : public GameTest, public ::testing::WithParamInterface<BackCase> {
  public:
    void Press(const std::string& key) {
        ASSERT_TRUE(plat::PostKey(key));
        host_->RunFrame();
        Advance(0.75);
    }
    void Settle() { Advance(0.75); }
    using GameTest::Active;
    using GameTest::Advance;
    using GameTest::Find;
    using GameTest::PumpUntil;
    using GameTest::Tap;
    using GameTest::TextAt;
    using GameTest::WaitForVideo;
    std::unique_ptr<plat::Host>& host() { return host_; }
    plat::Engine& engine() { return *engine_; }
    plat::SntpResponder& timeServer() { return timeServer_; }
    void RestartWithHost() {
        host_.reset();
        timeServer_.SetAnswer(plat::SntpResponder::Answer::Proper);
        receiveTimeoutMs_ = NetworkTime::RECEIVE_TIMEOUT_MS;
        Restart();
        host_ = std::make_unique<plat::Host>(*engine_, plat::Host::Mode::Headless);
    }
    // A start-up whose time query fails: the network error dialog, and nothing else.
    void StartOffline() {
        host_.reset();
        Stop();
        timeServer_.SetAnswer(plat::SntpResponder::Answer::ZeroTransmit);
        receiveTimeoutMs_ = 300;  // a wrong answer is waited out
        Launch();
        host_ = std::make_unique<plat::Host>(*engine_, plat::Host::Mode::Headless);
        Advance(1, 0.125);
    }
    // A video up and still counting down, on the way into level 5.
    void ReachVideo() {
        AdVideoScreenSc::Install();
        adsdk::Behaviour slow;
        slow.loadDelaySeconds = 0;
        slow.countdownSeconds = 5;
        adsdk::AdSdk::SetBehaviour(slow);
        UIMgr::GU<LevelPanel>()->EnterLvl(
            5, [] { UIMgr::Ins().ShowPanel<LevelPanel>(); }, nullptr);
        WaitForVideo();
        Tap(kTip + "/OkBtn");
        ASSERT_TRUE(PumpUntil([this] { return Find("Canvas/AdVideo") != nullptr; }, 1.0 / 16));
    }

  protected:
    void TearDown() override {
        host_.reset();
        GameTest::TearDown();
    }
    std::unique_ptr<plat::Host> host_;
};

// Every screen, with either key: what the top-most back or cancel control does, or
// nothing where the top-most thing has none.
TEST_P(BackKey, DoesWhatTheTopMostBackControlDoes) {
    const BackCase& c = GetParam();
    for (const char* key : {"Escape", "AC Back"}) {
        SCOPED_TRACE(key);
        RestartWithHost();
        c.reach(*this);
        if (HasFatalFailure()) return;
        Press(key);
        c.expect(*this);
        if (HasFatalFailure()) return;
    }
}

void ExpectTitleOnly(BackKey& t) {
    EXPECT_TRUE(t.Active(kStart));
    EXPECT_FALSE(t.Active(kLevel));
    EXPECT_FALSE(t.Active(kChooser));
    EXPECT_FALSE(t.Active(kTip));
    EXPECT_FALSE(t.host()->quitRequested());
}

void OpenChooser(BackKey& t) {
    t.Tap(kStart + "/ChooseBtn");
    t.Settle();
    ASSERT_TRUE(t.Active(kChooser));
}

void OpenLevel(BackKey& t) {
    t.Tap(kStart + "/StartBtn");
    t.Settle();
    ASSERT_TRUE(t.Active(kLevel));
}

void OpenGate(BackKey& t) {
    OpenChooser(t);
    UIMgr::GU<LevelPanel>()->EnterLvl(
        5, [] { UIMgr::Ins().ShowPanel<LevelPanel>(); }, nullptr);
    t.Settle();
    ASSERT_EQ(t.TextAt(kTip + "/CloseBtn/Txt"), "取消");
}

void OpenNotice(BackKey& t) {
    TipDlg* tip = UIMgr::GU<TipDlg>();
    tip->setTxt("提示", "只有一个按钮", std::nullopt, false);
    tip->PopUp(std::any());
    t.Settle();
    ASSERT_EQ(t.TextAt(kTip + "/CloseBtn/Txt"), "确定");
}

void PassLevel1(BackKey& t) {
    // Level 1 itself: the first pass is saved, so the start button leads further next time.
    UIMgr::GU<LevelPanel>()->EnterLvl(
        1, [] { UIMgr::Ins().ShowPanel<LevelPanel>(); }, nullptr);
    t.Settle();
    for (int k = 1; k <= 3; ++k) {
        t.Tap(Spot(1, k));
        t.Settle();
    }
    ASSERT_TRUE(t.Active(kPass));
}

void AskToLeave(BackKey& t) {
    EXPECT_TRUE(t.Active(kTip));
    EXPECT_EQ(t.TextAt(kTip + "/ContentTxt"), "退出游戏？");
    EXPECT_EQ(t.TextAt(kTip + "/OkBtn/Txt"), "确定");
    EXPECT_EQ(t.TextAt(kTip + "/CloseBtn/Txt"), "取消");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BackKey,
    ::testing::Values(BackCase{
                          "TitleAsksAndOkQuits", [](BackKey&) {},
                          [](BackKey& t) {
                              AskToLeave(t);
                              EXPECT_FALSE(t.host()->quitRequested());
                              t.Tap(kTip + "/OkBtn");
                              t.host()->RunFrame();  // the request travels through the event queue
                              EXPECT_TRUE(t.host()->quitRequested());
                          }},
                      BackCase{"TitleAskedThenTheKeyCancels", [](BackKey&) {},
                               [](BackKey& t) {
                                   AskToLeave(t);
                                   t.Press("Escape");
                                   ExpectTitleOnly(t);
                                   // The gate's button still reads as the gate's.
                                   OpenGate(t);
                                   EXPECT_EQ(t.TextAt(kTip + "/OkBtn/Txt"), LevelPanel::WATCH_TXT);
                               }},
                      BackCase{"Chooser", OpenChooser, ExpectTitleOnly},
                      BackCase{"Level", OpenLevel, ExpectTitleOnly},
                      BackCase{"ZoomedLevel",
                               [](BackKey& t) {
                                   OpenLevel(t);
                                   t.engine().input().Zoom(
                                       t.Find(Picture(1) + "/Bottom")->WorldRect().Center(), 2);
                               },
                               ExpectTitleOnly},
                      BackCase{"TipDialogWithCancel", OpenGate,
                               [](BackKey& t) {
                                   EXPECT_FALSE(t.Active(kTip));
                                   EXPECT_TRUE(t.Active(kChooser)) << "the cancel goes no further";
                                   EXPECT_FALSE(t.Active(kLevel));
                                   EXPECT_EQ(SaveData::Ins().adTimes, 0);
                               }},
                      BackCase{"TipDialogWithoutCancel", OpenNotice,
                               [](BackKey& t) {
                                   EXPECT_TRUE(t.Active(kTip));
                                   EXPECT_EQ(t.TextAt(kTip + "/ContentTxt"), "只有一个按钮")
                                       << "not the title's question";
                                   EXPECT_TRUE(t.Active(kStart));
                                   EXPECT_FALSE(t.host()->quitRequested());
                               }},
                      BackCase{"VideoBeforeItsCountdownEnds", [](BackKey& t) { t.ReachVideo(); },
                               [](BackKey& t) {
                                   EXPECT_EQ(t.Find("Canvas/AdVideo"), nullptr);
                                   t.Advance(1);
                                   EXPECT_FALSE(t.Active(kLevel)) << "a skip earns nothing";
                               }},
                      BackCase{"VideoAfterItsCountdown",
                               [](BackKey& t) {
                                   t.ReachVideo();
                                   t.Advance(5.25);
                               },
                               [](BackKey& t) {
                                   EXPECT_EQ(t.Find("Canvas/AdVideo"), nullptr);
                                   EXPECT_TRUE(t.PumpUntil([&t] { return t.Active(kLevel); }));
                                   EXPECT_EQ(t.TextAt(kLevel + "/lvlText"), "第5关");
                               }},
                      BackCase{"NetworkErrorDialog",
                               [](BackKey& t) {
                                   t.StartOffline();
                                   ASSERT_TRUE(t.Active(kTip));
                                   ASSERT_EQ(t.TextAt(kTip + "/TitleTxt"), "错误");
                               },
                               [](BackKey& t) {
                                   EXPECT_TRUE(t.Active(kTip));
                                   EXPECT_EQ(t.TextAt(kTip + "/TitleTxt"), "错误");
                                   EXPECT_FALSE(t.host()->quitRequested());
                               }},
                      BackCase{"Ending",
                               [](BackKey& t) {
                                   UIMgr::Ins().ShowPanel<EndingPanel>();
                                   t.Settle();
                                   ASSERT_TRUE(t.Active("Canvas/UINormal/EndingPanel"));
                               },
                               [](BackKey& t) {
                                   EXPECT_FALSE(t.Active("Canvas/UINormal/EndingPanel"));
                                   ExpectTitleOnly(t);
                               }},
                      BackCase{"PassDialogGoesOnAsItsNextButton", PassLevel1,
                               [](BackKey& t) {
                                   EXPECT_FALSE(t.Active(kPass));
                                   EXPECT_TRUE(t.Active(kLevel));
                                   EXPECT_EQ(t.TextAt(kLevel + "/lvlText"), "第2关");
                                   EXPECT_TRUE(t.Active(Picture(2)));
                               }}),
    testsupport::CaseName());

// The QA script's key, zoom and drag run the same paths.
TEST_F(TouchTest, ScriptKeyZoomAndDrag) {
    plat::Host host(*engine_, plat::Host::Mode::Headless);
    const Vec2 c = Centre(Copy(false));
    const std::string x = std::to_string(c.x), y = std::to_string(c.y);
    const app::Script script =
        app::ParseScript("zoom " + x + " " + y + " 2\n" + "drag " + x + " " + y + " " + x + " " +
                             std::to_string(c.y + 100) + "\n",
                         "touch.txt");
    EXPECT_EQ(app::RunScript(script, host).exitStatus, 0);
    EXPECT_FLOAT_EQ(Zoom().zoom(), 2);
    // Followed from where the finger passed the tap slop, the second of eight steps.
    EXPECT_NEAR(Zoom().pan().y, 75.0f / 700, 1e-4f);
    EXPECT_EQ(Counter(), "0/3");
    EXPECT_TRUE(MissMarks().empty());

    const app::Script back = app::ParseScript("key AC Back\nwait 0.5\n", "back.txt");
    EXPECT_EQ(app::RunScript(back, host).exitStatus, 0);
    EXPECT_FALSE(Active(kLevel));
    EXPECT_TRUE(Active(kStart));

    for (const char* bad : {"key Nope\n", "key\n", "zoom 0 0 0\n", "drag 1 2 3\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(app::ParseScript(bad, "bad.txt"), app::ScriptError);
    }
}

}  // namespace
}  // namespace gametest
