/*
 * Exercises the general helpers: delayed calls, image effects, node and text shortcuts, map access
 * by number and display texts for enumerations. The first groups build nodes under the UI canvas
 * and move time forward with Frames and Seconds, so their results depend on how far the clock has
 * been advanced. The dictionary and enumeration tests need no scene.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/demo_step_mgr.h"
#include "framework/random_cell.h"
#include "framework/some_ex_fun.h"
#include "framework/some_utils.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "ui/message_tip.h"
#include "ui/ui_type.h"
#include "ui_test_support.h"

namespace {

using namespace VUtils::SomeExFun;

class DelayedCallTest : public uitest::UiTest {};

TEST_F(DelayedCallTest, WaitOneFrameRunsOnceAfterSixtyMilliseconds) {
    int runs = 0;
    SomeUtils::WaitOneFrame([&] { ++runs; });
    EXPECT_EQ(runs, 0);  // never inside the call
    // A frame is 1/64 s, so three frames make 0.047 s, short of the 60 ms delay, and the fourth
    // passes it with 0.0625 s.
    Frames(3);           // 0.047 s
    EXPECT_EQ(runs, 0);
    Frames(1);  // 0.0625 s
    EXPECT_EQ(runs, 1);
    // A further second shows that the call does not repeat.
    Seconds(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayedCallTest, AnOwnedCallRunsOnlyWhileItsOwnerLives) {
    plat::Node& kept = Canvas().AddChild("Kept");
    plat::Node& gone = Canvas().AddChild("Gone");
    int ran = 0, dropped = 0;
    SomeUtils::WaitOneFrame(kept.AddComponent<plat::Image>(), [&] { ++ran; });
    SomeUtils::WaitOneFrame(gone.AddComponent<plat::Image>(), [&] { ++dropped; });
    // The owner dies before the delay is over, so its callback is dropped while the other one
    // still runs.
    gone.DestroyImmediate();
    Frames(4);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(dropped, 0);
}

TEST_F(DelayedCallTest, ZeroDelayRunsFromALaterFrame) {
    int runs = 0;
    SomeUtils::WaitTimeCall(
        0, [&] { ++runs; }, false);
    // Even with no delay the callback must not run inside WaitTimeCall, so a caller can finish its
    // own work first.
    EXPECT_EQ(runs, 0);
    Frames(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayedCallTest, TimeBaseFollowsTheFlag) {
    int gameTimeRuns = 0, realTimeRuns = 0;
    SomeUtils::WaitTimeCall(
        0.5f, [&] { ++gameTimeRuns; }, false);
    SomeUtils::WaitTimeCall(
        0.5f, [&] { ++realTimeRuns; }, true);
    // Stops game time while real time goes on. After 0.6 s only the call made with the flag set to
    // true has passed its 0.5 s.
    plat::Time::setTimeScale(0);
    Seconds(0.6);
    EXPECT_EQ(gameTimeRuns, 0);
    EXPECT_EQ(realTimeRuns, 1);
    // Lets game time run again. The waiting call gained nothing during the stop and now needs its
    // full 0.5 s.
    plat::Time::setTimeScale(1);
    Seconds(0.6);
    EXPECT_EQ(gameTimeRuns, 1);
}

TEST_F(DelayedCallTest, FailingCallbackIsLoggedAndOthersStillRun) {
    plat::LogCapture log;
    int runs = 0;
    SomeUtils::WaitTimeCall(
        0.1f, [] { throw std::runtime_error("boom"); }, false);
    SomeUtils::WaitTimeCall(
        0.1f, [&] { ++runs; }, false);
    // An unset callback falls due together with the other two and must not disturb them.
    SomeUtils::WaitTimeCall(0.1f, nullptr, false);
    Seconds(0.2);
    EXPECT_EQ(runs, 1);
    // Looks for one matching error line and does not count lines, so other log output does not
    // matter.
    bool logged = false;
    for (const auto& line : log.Lines())
        logged |=
            line.level == plat::LogLevel::Error && line.text.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);
}

class EffectTest : public uitest::UiTest {
  protected:
    plat::Image* image_ = nullptr;
    void SetUp() override {
        // The base set-up comes first because the canvas is used right after it.
        UiTest::SetUp();
        plat::Node& n = Canvas().AddChild("Effect");
        // The height 40 is the base for the positions expected below: 90 is halfway up and 140 is
        // the end of the rise by 100.
        n.SetLocalPosition({10, 40, 0});
        image_ = &n.AddComponent<plat::Image>();
        image_->SetColor({0.2f, 0.4f, 0.6f, 1});
    }
    plat::Node& effectNode() { return image_->node(); }
};

TEST_F(EffectTest, ButtonPressEndsAtScaleOne) {
    plat::Node& n = effectNode();
    // Starts away from 1, so that ending at scale 1 cannot be mistaken for an untouched node.
    n.SetLocalScale(plat::Vec3::All(0.5f));
    SomeUtils::BtnClkEff(n);
    Seconds(0.1);
    EXPECT_FLOAT_EQ(n.localScale().x, 1.2f);
    // A second press while the first is under way: both chains run, the end is still 1.
    SomeUtils::BtnClkEff(n);
    Seconds(0.5);
    EXPECT_EQ(n.localScale(), plat::Vec3::One());
}

TEST_F(EffectTest, FlyToEndsTransparentHundredAbove) {
    SomeUtils::FlyTo(*image_);
    // The image is made transparent inside the call itself, before a frame has passed.
    EXPECT_FLOAT_EQ(image_->color().a, 0);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(image_->color().a, 1);
    EXPECT_FLOAT_EQ(effectNode().worldPosition().y, 90);
    // Brings the total to 2.1 s, past the end. The colour keeps its red, green and blue; only
    // alpha has changed.
    Seconds(1.1);
    EXPECT_FLOAT_EQ(effectNode().worldPosition().y, 140);
    EXPECT_EQ(image_->color(), (plat::Color{0.2f, 0.4f, 0.6f, 0}));
}

TEST_F(EffectTest, CutFlyToLastsBetweenTwoPointZeroSixAndTwoPointTwoSeconds) {
    int runs = 0;
    // A partial alpha makes it visible that CutFlyTo sets it to 1 at once.
    image_->SetAlpha(0.3f);
    SomeUtils::CutFlyTo(*image_, [&] { ++runs; });
    EXPECT_FLOAT_EQ(image_->color().a, 1);
    Seconds(2.0);
    EXPECT_EQ(runs, 0);
    // Brings the total to 2.21 s, just past the upper limit of 2.2 s; at 2.0 s the callback had
    // not run yet.
    Seconds(0.21);
    EXPECT_EQ(runs, 1);
    EXPECT_FLOAT_EQ(image_->color().a, 0);
    EXPECT_FLOAT_EQ(effectNode().worldPosition().y, 140);

    SomeUtils::CutFlyTo(*image_, nullptr);  // an unset callback ends quietly
    Seconds(2.3);
}

TEST_F(EffectTest, ShowSkillEndsFullyTransparent) {
    // The value -1 means that the callback has not run. Reading 0 later proves that it ran and
    // that the image was already transparent by then.
    float alphaAtEnd = -1;
    SomeUtils::ShowSkill(*image_, [&] { alphaAtEnd = image_->color().a; });
    Seconds(4.4);
    EXPECT_GT(image_->color().a, 0.6f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(alphaAtEnd, 0);
    EXPECT_EQ(image_->color(), (plat::Color{0.2f, 0.4f, 0.6f, 0}));
    EXPECT_FLOAT_EQ(effectNode().worldPosition().y, 140);
}

class NodeHelperTest : public uitest::UiTest {};

TEST_F(NodeHelperTest, ShowHideAndScaleReturnTheNode) {
    plat::Node& n = Canvas().AddChild("N");
    EXPECT_EQ(&Hide(n), &n);
    EXPECT_FALSE(n.activeSelf());
    // The helpers return the node they were given, so calls can be nested. Being active and having
    // a scale are separate: the node is shown again but keeps scale 0.
    EXPECT_EQ(&Show(HideScale(n)), &n);
    EXPECT_TRUE(n.activeSelf());
    EXPECT_EQ(n.localScale(), plat::Vec3::All(0));
    ShowScale(n);
    EXPECT_EQ(n.localScale(), plat::Vec3::One());
}

TEST_F(NodeHelperTest, MoveHideThenMoveShowRestoresThePosition) {
    plat::Node& n = Canvas().AddChild("N");
    n.SetLocalPosition({12, -3, 1});
    MoveHide(n);
    // Hiding shifts the node by 5000 along x, from 12 to 5012, and leaves it active; MoveShow
    // takes the shift back.
    EXPECT_FLOAT_EQ(n.localPosition().x, 5012);
    EXPECT_TRUE(n.activeSelf());
    MoveShow(n);
    EXPECT_EQ(n.localPosition(), (plat::Vec3{12, -3, 1}));
}

TEST_F(NodeHelperTest, SetTxtReachesRichTextByPathAndFailsLoudly) {
    plat::Node& root = Canvas().AddChild("Root");
    plat::Node& label = root.AddChild("Row").AddChild("Label");
    auto& rich = label.AddComponent<plat::RichText>();
    root.AddChild("Plain").AddComponent<plat::Text>();

    // The path is relative to the given node, and the result is that node, not the label found.
    EXPECT_EQ(&SetTxt(root, "Row/Label", "<b>7</b>"), &root);
    EXPECT_EQ(rich.text(), "<b>7</b>");
    EXPECT_EQ(&SetMyTxt(label, "8"), &label);
    EXPECT_EQ(rich.text(), "8");
    EXPECT_THROW(SetTxt(root, "Row/Missing", "x"), std::runtime_error);
    EXPECT_THROW(SetTxt(root, "Plain", "x"), std::runtime_error);  // a plain label is not rich text
}

TEST(DictionaryHelperTest, SaveSetAndSaveGetKeyByDecimalText) {
    std::map<std::string, int> dic;
    SaveSet(dic, 3, 30);
    SaveSet(dic, -2, 20);
    // Key 3 is already present, so its value 30 is replaced by 31. The keys are stored as text,
    // and "-2" sorts before "3".
    SaveSet(dic, 3, 31);
    EXPECT_EQ(dic, (std::map<std::string, int>{{"-2", 20}, {"3", 31}}));
    EXPECT_EQ(SaveGet(dic, -2), 20);
    // Reading a missing key throws instead of returning a default value.
    EXPECT_THROW(SaveGet(dic, 4), std::out_of_range);
}

TEST(DictionaryHelperTest, KeysAndValuesInDictionaryOrder) {
    const std::map<int, std::string> dict{{2, "b"}, {1, "a"}};
    // std::map sorts by key, so 1 comes first although 2 was inserted first.
    EXPECT_EQ(ConvertKeysToList(dict), (std::vector<int>{1, 2}));
    EXPECT_EQ(ConvertValuesToList(dict), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(ConvertKeysToList(std::map<int, int>{}).empty());
}

}  // namespace

namespace fruit {
// Plum is left out of the table below and Pear has no display text there, so each value takes a
// different way through DisTxt.
enum class Fruit { Apple = 1, Pear = 2, Plum = 7 };
// The argument only selects the overload. Standing in the enumeration's own namespace, the
// function can be found by argument-dependent lookup.
inline const VUtils::EnumTable<Fruit>& EnumTableOf(Fruit) {
    static const VUtils::EnumTable<Fruit> table{
        {Fruit::Apple, "Apple", VUtils::DisplayText("苹果")},
        {Fruit::Pear, "Pear", std::nullopt},
    };
    return table;
}
enum class Undescribed { One = 1 };
// Uses both ends of its underlying type, so a search over possible values must not run past -128
// or 127.
enum class Narrow : std::int8_t { Lowest = -128, Highest = 127 };
enum class Wide : std::uint64_t { Small = 3, Huge = 1000 };
}  // namespace fruit

namespace {

TEST(EnumHelperTest, DisTxtPrefersTheDisplayTextThenTheName) {
    using fruit::Fruit;
    // The text is chosen in steps: the display text, then the name, then the number. Apple has a
    // display text, Pear falls back to its name, and 9 matches no enumerator, so it becomes "9".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {DisTxt(Fruit::Apple), "苹果"},
        {DisTxt(Fruit::Pear), "Pear"},
        {DisTxt(Fruit::Plum), "Plum"},  // not in the table
        {DisTxt(static_cast<Fruit>(9)), "9"},
        {DisTxt(fruit::Undescribed::One), "One"},
        {DisTxt(fruit::Narrow::Lowest), "Lowest"},
        {DisTxt(fruit::Narrow::Highest), "Highest"},
        {DisTxt(fruit::Wide::Small), "Small"},
        {DisTxt(fruit::Wide::Huge), "1000"},  // past the values looked up
        // The framework's own enumerations, none with a table.
        {DisTxt(SpecialStepType::MoveEnd), "MoveEnd"},
        {DisTxt(RandomType::Probility), "Probility"},
        {DisTxt(UIFormsShowMode::HideOther), "HideOther"},
        {DisTxt(HotUpdateScripts::UIFramework::Base::MessageTip::EventId::No), "No"},
    };
    for (const auto& [got, wanted] : cases) EXPECT_EQ(got, wanted);
    EXPECT_EQ(ToInt(Fruit::Plum), 7);
}

}  // namespace
