/*
 * Tests what panels do once loaded: the wiring of buttons to OnBtnClick, the press effect, and the
 * animations and mask of dialog and slide panels. The fixture writes each panel as a JSON tree;
 * UIMgr loads it on the first request and hands out the same instance later. Taps go in as engine
 * input at a node, and Frames or Seconds then move the engine on, so a test can look at an
 * animation before, during and after its run. The probe classes record clicks and exits.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "framework/some_ex_fun.h"
#include "game/level_panel.h"
#include "platform/resources.h"
#include "platform/tween.h"
#include "ui/base_panel.h"
#include "ui/ui_mgr.h"
#include "ui_test_support.h"

// Panels that record what reaches them.
class UiProbePanel : public BasePanel {
    SPOT_COMPONENT(UiProbePanel)
  public:
    std::vector<std::string> clicks;  // the clicked node's name, per click
    std::vector<plat::Node*> clickedNodes;
    // Runs the base first, then reads ClickedName and curClickBtn. A click is recorded even when
    // nothing is selected; its name is then empty.
    void OnBtnClick() override {
        BasePanel::OnBtnClick();
        clicks.push_back(ClickedName());
        clickedNodes.push_back(curClickBtn.get());
    }
};
REGISTER_COMPONENT(UiProbePanel);

class UiProbeDialog : public DialogPanel {
    SPOT_COMPONENT(UiProbeDialog)
  public:
    int exits = 0;
    void OnExit() override {
        ++exits;
        DialogPanel::OnExit();
    }
};
REGISTER_COMPONENT(UiProbeDialog);

class UiOtherDialog : public DialogPanel {
    SPOT_COMPONENT(UiOtherDialog)
};
REGISTER_COMPONENT(UiOtherDialog);

class UiProbeSlide : public SlidePanel {
    SPOT_COMPONENT(UiProbeSlide)
};
REGISTER_COMPONENT(UiProbeSlide);

namespace {

nlohmann::json ButtonNode(const std::string& name, float x, float y, bool active = true) {
    return {{"name", name},
            {"active", active},
            {"pos", {x, y}},
            {"size", {200, 100}},
            {"components", {{{"type", "Image"}}, {{"type", "Button"}}}},
            {"children",
             {{{"name", "Txt"},
               {"size", {180, 80}},
               {"components", {{{"type", "Text"}, {"text", name}}}}}}}};
}

nlohmann::json PanelTree(const std::string& name, const std::string& panelType,
                         nlohmann::json children, float width = 1080) {
    return {{"name", name},
            {"size", {width, 1920}},
            {"components", {{{"type", panelType}}}},
            {"children", std::move(children)}};
}

class PanelTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // Two buttons named "BtnA": the first, depth-first, is the nested one.
        res_.Write("Vantle/Prefab/UIPanel/UiProbePanel.json",
                   PanelTree("UiProbePanel", "UiProbePanel",
                             {{{"name", "Group"}, {"children", {ButtonNode("BtnA", -300, 500)}}},
                              ButtonNode("BtnA", 300, 500),
                              ButtonNode("BtnB", 0, 0),
                              ButtonNode("Later", 0, -500, false)}));
        res_.Write(
            "Vantle/Prefab/UIPanel/UiProbeDialog.json",
            PanelTree("UiProbeDialog", "UiProbeDialog",
                      {ButtonNode("CloseBtn", 200, -200), ButtonNode("OtherBtn", -200, -200)},
                      800));
        res_.Write("Vantle/Prefab/UIPanel/UiOtherDialog.json",
                   PanelTree("UiOtherDialog", "UiOtherDialog", nlohmann::json::array(), 800));
        // One child: a brace list of one json is that json itself to clang, not a list.
        res_.Write("Vantle/Prefab/UIPanel/UiProbeSlide.json",
                   PanelTree("UiProbeSlide", "UiProbeSlide",
                             nlohmann::json::array({ButtonNode("CloseBtn", 400, 800)})));
    }

    UiProbePanel& ShownPanel() {
        UIMgr::Ins().ShowPanel<UiProbePanel>();
        return *UIMgr::GU<UiProbePanel>();
    }
    plat::Node& Child(const BasePanel& panel, const std::string& path) {
        return *panel.node().Find(path);
    }
};

TEST_F(PanelTest, TapsRouteToOnBtnClickByNodeNameWithPressEffectOnRealTime) {
    UiProbePanel& panel = ShownPanel();
    plat::Node& b = Child(panel, "BtnB");
    plat::Time::setTimeScale(0);  // the press effect must not care

    Tap(b);
    EXPECT_EQ(panel.clicks, std::vector<std::string>{"BtnB"});
    // The first 0.1 s grows the button to 1.2, and 0.2 s more covers the way back to 1.
    Seconds(0.1);
    EXPECT_FLOAT_EQ(b.localScale().x, 1.2f);
    Seconds(0.2);
    EXPECT_EQ(b.localScale(), plat::Vec3::One());
}

TEST_F(PanelTest, DuplicateNamesKeepTheFirstFoundAndBothButtonsWork) {
    UiProbePanel& panel = ShownPanel();
    plat::Node& nested = Child(panel, "Group/BtnA");
    // A bare name reaches the direct child, so this is the second BtnA, while buttonDic keeps the
    // nested one, which the depth-first search meets first.
    plat::Node& direct = Child(panel, "BtnA");
    ASSERT_NE(&nested, &direct);
    EXPECT_EQ(&panel.buttonDic.at("BtnA")->node(), &nested);
    EXPECT_EQ(panel.buttonDic.size(), 3u);  // BtnA, BtnB, Later

    // Being left out of buttonDic does not cost a button its click handler.
    Tap(direct);
    Tap(nested);
    EXPECT_EQ(panel.clickedNodes, (std::vector<plat::Node*>{&direct, &nested}));
}

// A panel may leave buttons out of the wiring: a spot in the level panel
// counts its own taps and is never one of the panel's buttons.
TEST_F(PanelTest, LevelPanelWiresItsButtonsButNotItsSpots) {
    nlohmann::json spot = ButtonNode("Spot1", 0, -500);
    // Spot1 has the same Button component as TipBtn; CirclePreSc is the one component it has in
    // addition.
    spot["components"].push_back({{"type", "CirclePreSc"}});
    res_.Write("Vantle/Prefab/UIPanel/LevelPanel.json",
               PanelTree("LevelPanel", "LevelPanel", {ButtonNode("TipBtn", 0, 500), spot}));
    const LevelPanel* panel = UIMgr::GU<LevelPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(VUtils::SomeExFun::ConvertKeysToList(panel->buttonDic),
              std::vector<std::string>{"TipBtn"});
}

TEST_F(PanelTest, ButtonInactiveAtCreationWorksOnceActivated) {
    UiProbePanel& panel = ShownPanel();
    plat::Node& later = Child(panel, "Later");
    // The first tap must leave no trace. The second works with nothing but the activation in
    // between, so the wiring must not skip buttons that are inactive when the panel is created.
    Tap(later);
    EXPECT_TRUE(panel.clicks.empty());
    later.SetActive(true);
    Tap(later);
    EXPECT_EQ(panel.clicks, std::vector<std::string>{"Later"});
}

TEST_F(PanelTest, TwoQuickClicksEachGrowAndReturn) {
    UiProbePanel& panel = ShownPanel();
    plat::Node& a = Child(panel, "BtnA");
    plat::Node& b = Child(panel, "BtnB");
    Tap(a);
    // BtnA is still in its press effect when BtnB starts, two frames later. Were the second click
    // to cut the first effect short, BtnA would stay enlarged, so both scales are checked at the
    // end.
    Frames(2);
    Tap(b);
    Seconds(0.1);
    EXPECT_FLOAT_EQ(b.localScale().x, 1.2f);
    Seconds(0.3);
    EXPECT_EQ(a.localScale(), plat::Vec3::One());
    EXPECT_EQ(b.localScale(), plat::Vec3::One());
}

TEST_F(PanelTest, ClickWithoutSelectionDoesNothing) {
    UiProbePanel& panel = ShownPanel();
    engine().input().SetCurrentSelection(nullptr);
    const auto before = engine().tweens().RunningCount();
    panel.OnBtnClick();
    EXPECT_EQ(panel.clicks, std::vector<std::string>{""});
    EXPECT_EQ(engine().tweens().RunningCount(), before);
}

class DialogTest : public PanelTest {
  protected:
    // Returns straight after PopUp with no frame run, so callers see the starting state, at scale
    // 0.8.
    UiProbeDialog& PoppedUp() {
        UiProbeDialog& dialog = *UIMgr::GU<UiProbeDialog>();
        dialog.PopUp(std::any());
        return dialog;
    }
};

TEST_F(DialogTest, PopUpPutsThePooledMaskUnderTheDialogAndBounces) {
    UiProbeDialog& dialog = PoppedUp();
    plat::Node* mask = dialog.backGround.get();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->name(), "BlackMask");
    EXPECT_EQ(mask->parent(), &DialogLayer());
    EXPECT_TRUE(mask->activeInHierarchy());
    // The mask sits directly before the dialog, and the dialog is last: with nothing else in the
    // layer that means indices 0 and 1 and a child count of 2.
    EXPECT_EQ(mask->siblingIndex() + 1, dialog.node().siblingIndex());
    EXPECT_EQ(dialog.node().siblingIndex() + 1, static_cast<int>(DialogLayer().childCount()));
    EXPECT_TRUE(dialog.node().activeSelf());
    EXPECT_EQ(dialog.node().localScale(), plat::Vec3::All(0.8f));

    plat::Time::setTimeScale(0);  // the pop-up runs on real time
    Seconds(0.3);
    EXPECT_EQ(dialog.node().localScale(), plat::Vec3::One());
}

TEST_F(DialogTest, CloseBtnShrinksTheDialogThenReturnsTheMask) {
    UiProbeDialog& dialog = PoppedUp();
    Seconds(0.3);
    plat::Node& mask = *dialog.backGround;
    plat::Node& close = Child(dialog, "CloseBtn");

    Tap(close);
    Seconds(0.1);
    EXPECT_GT(close.localScale().x, 1.0f);  // the press effect runs alongside
    EXPECT_LT(dialog.node().localScale().x, 1.0f);
    EXPECT_TRUE(mask.activeSelf());  // not before the animation has finished
    EXPECT_EQ(UiPool().FreeCount("BlackMask"), 0u);

    // This makes 0.25 s since the tap: OnExit has run once, the dialog is left hidden at scale 0,
    // and the mask lies free in the pool.
    Seconds(0.15);
    EXPECT_EQ(dialog.exits, 1);
    EXPECT_FALSE(dialog.node().activeSelf());
    EXPECT_EQ(dialog.node().localScale(), plat::Vec3::All(0));
    EXPECT_FALSE(mask.activeSelf());
    EXPECT_EQ(mask.parent(), &UiPool().node());
    EXPECT_EQ(UiPool().FreeCount("BlackMask"), 1u);
}

TEST_F(DialogTest, OtherButtonsDoNotClose) {
    UiProbeDialog& dialog = PoppedUp();
    Tap(Child(dialog, "OtherBtn"));
    Seconds(0.5);
    EXPECT_TRUE(dialog.node().activeSelf());
    EXPECT_EQ(dialog.node().localScale(), plat::Vec3::One());
}

TEST_F(DialogTest, ExitMidPopUpStopsTheAnimationWhereItIs) {
    UiProbeDialog& dialog = PoppedUp();
    // Three frames put the scale strictly between its ends. The two asserts make sure of that,
    // because at 0.8 or 1 a stopped animation would look like one that has not begun or is already
    // done.
    Frames(3);
    const plat::Vec3 scale = dialog.node().localScale();
    ASSERT_GT(scale.x, 0.8f);
    ASSERT_LT(scale.x, 1.0f);
    dialog.OnExit();
    Seconds(0.5);
    EXPECT_EQ(dialog.node().localScale(), scale);
    EXPECT_FALSE(dialog.node().activeSelf());
    EXPECT_EQ(UiPool().FreeCount("BlackMask"), 1u);
}

TEST_F(DialogTest, ExitWithoutPopUpOnlyHides) {
    UiProbeDialog& dialog = *UIMgr::GU<UiProbeDialog>();
    dialog.OnEnter();
    dialog.OnExit();
    EXPECT_FALSE(dialog.node().activeSelf());
    EXPECT_EQ(UiPool().FreeCount("BlackMask"), 0u);
}

TEST_F(DialogTest, DestroyReturnsTheMaskBeforeTheNodeGoes) {
    UiProbeDialog& dialog = PoppedUp();
    // Taken while the node lives; it turns false once the node is destroyed. The mask is a sibling
    // of the dialog, not its child, so it would stay behind in the layer if Destroy did not hand
    // it back.
    const plat::Ref<plat::Node> node(dialog.node());
    UIMgr::Ins().Destroy<UiProbeDialog>();
    EXPECT_EQ(UiPool().FreeCount("BlackMask"), 1u);
    Frames(1);
    EXPECT_FALSE(node);
}

TEST_F(DialogTest, SecondPopUpKeepsItsOneMask) {
    UiProbeDialog& dialog = PoppedUp();
    plat::Node* mask = dialog.backGround.get();
    dialog.PopUp(std::any());
    EXPECT_EQ(dialog.backGround.get(), mask);
    // Comparing the pointers alone would miss a second mask left in the layer, hence the count by
    // name.
    int masks = 0;
    for (plat::Node* n : DialogLayer().Children()) masks += n->name() == "BlackMask";
    EXPECT_EQ(masks, 1);
}

TEST_F(DialogTest, LateExitDoesNotTakeAnotherDialogsMask) {
    // The first dialog gives its mask back, and the second then takes one for itself. If the first
    // still remembered the node, its second OnExit could hide a mask that now belongs to the other
    // dialog.
    UiProbeDialog& first = PoppedUp();
    first.OnExit();
    UiOtherDialog& second = *UIMgr::GU<UiOtherDialog>();
    second.PopUp(std::any());
    plat::Node* mask = second.backGround.get();
    ASSERT_NE(mask, nullptr);

    first.OnExit();  // closed a second time, e.g. by the panel manager
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_EQ(mask->parent(), &DialogLayer());
}

TEST_F(PanelTest, SlidePanelSlidesInFromItsWidthAndOutAgain) {
    UiProbeSlide& slide = *UIMgr::GU<UiProbeSlide>();
    slide.PopUp();
    EXPECT_TRUE(slide.node().activeSelf());
    // The panel starts one panel width out, at x = 1080, and slides to 0; closing takes it back to
    // 1080 and hides it only at the end.
    EXPECT_FLOAT_EQ(slide.node().localPosition().x, 1080);
    plat::Time::setTimeScale(0);  // real time both ways
    Seconds(0.4);
    EXPECT_FLOAT_EQ(slide.node().localPosition().x, 0);

    Tap(Child(slide, "CloseBtn"));
    Seconds(0.1);
    EXPECT_TRUE(slide.node().activeSelf());
    Seconds(0.15);
    EXPECT_FALSE(slide.node().activeSelf());
    EXPECT_FLOAT_EQ(slide.node().localPosition().x, 1080);

    // The width is read at each PopUp: with 700 the start and outV.x follow, instead of staying at
    // 1080.
    slide.node().SetSize({700, 1920});
    slide.PopUp();
    EXPECT_FLOAT_EQ(slide.node().localPosition().x, 700);
    EXPECT_FLOAT_EQ(slide.outV.x, 700);
}

TEST_F(PanelTest, ReopeningDuringTheSlideOutKeepsTheSlidePanelOpen) {
    UiProbeSlide& slide = *UIMgr::GU<UiProbeSlide>();
    slide.PopUp();
    Seconds(0.5);
    Tap(Child(slide, "CloseBtn"));
    // After 0.05 s the slide-out, which takes more than 0.1 s, is still running. Its end would
    // hide the panel well within the next half second if the new PopUp did not cancel it.
    Seconds(0.05);
    slide.PopUp();  // the player comes straight back
    Seconds(0.5);
    EXPECT_TRUE(slide.node().activeSelf());
    EXPECT_FLOAT_EQ(slide.node().localPosition().x, 0);
}

TEST_F(PanelTest, BaseVirtualsShowAndHideTheNode) {
    UiProbePanel& panel = *UIMgr::GU<UiProbePanel>();
    EXPECT_FALSE(panel.node().activeSelf());
    panel.OnResume();
    EXPECT_TRUE(panel.node().activeSelf());
    panel.OnPause();
    EXPECT_FALSE(panel.node().activeSelf());
    EXPECT_EQ(panel.CurrentUIType().uiFormsLucencyType, UIFormsLucenyType::Lucency);
}

}  // namespace
