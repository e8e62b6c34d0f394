/*
 * Tests UIMgrOld, which keeps track of shown panels and a stack of them, and UIMaskMgr, which puts
 * a coloured mask under a popup and raises the UI camera. A test first writes its panel resources,
 * then builds the manager, which reads the panel table, and then shows and closes panels by type.
 * What happens depends on the show mode in the panel's CurrentUIType: probe panels take it from
 * their JSON and note their calls in one shared journal, which tests compare as an ordered list.
 * The demo test uses the shipped resources and taps instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "case_names.h"
#include "engine_test_support.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/widgets.h"
#include "ui/stack_demo_panels.h"
#include "ui/ui_camera.h"
#include "ui/ui_mask_mgr.h"
#include "ui/ui_mgr_old.h"

namespace {
// Every call the manager makes on a probe panel, in order: "GamePanel.OnPause".
std::vector<std::string> journal;
}  // namespace

// A panel whose resource chooses its show mode; it notes every call it gets.
class StackProbePanel : public BasePanel {
    SPOT_COMPONENT(StackProbePanel)
  public:
    // One class can play several kinds of panel, since the resource decides; missing keys mean
    // Normal mode and no clearing of the stack.
    void Configure(const nlohmann::json& settings) override {
        CurrentUIType().uiFormsShowMode = settings.value("showMode", UIFormsShowMode::Normal);
        CurrentUIType().IsClearReverseChange = settings.value("clearStack", false);
    }
    void OnEnter() override {
        Note("OnEnter");
        BasePanel::OnEnter();
    }
    void OnExit() override {
        Note("OnExit");
        BasePanel::OnExit();
    }
    void OnPause() override {
        Note("OnPause");
        BasePanel::OnPause();
    }
    void OnResume() override {
        Note("OnResume");
        BasePanel::OnResume();
    }

  private:
    // Uses the node's name, not the class, because the probe panels share one class; WriteProbe
    // names the node after the panel type.
    void Note(const std::string& call) { journal.push_back(node().name() + "." + call); }
};
REGISTER_COMPONENT(StackProbePanel);

namespace {

using Journal = std::vector<std::string>;

// The starting order matters to the mask tests: UIPopUp is the first child of Canvas and Dlg comes
// before UIMaskPanel, so a move to either end can be seen. The mask starts hidden and black, the
// camera at depth 5.
const char* kScene = R"({
  "name": "StackScene",
  "children": [
    {"name": "Canvas", "size": [1080, 1920], "children": [
      {"name": "UIPopUp", "size": [1080, 1920], "children": [
        {"name": "Dlg", "size": [600, 400]},
        {"name": "UIMaskPanel", "active": false, "size": [1080, 1920],
         "components": [{"type": "Image", "color": [0, 0, 0, 1]}]}
      ]},
      {"name": "UINormal", "size": [1080, 1920]},
      {"name": "UIFixed", "size": [1080, 1920]}
    ]},
    {"name": "MainUICamera", "components": [{"type": "UICamera", "depth": 5}]}
  ]
})";

const char* kTable = R"([
  {"PanelType": "GamePanel", "Path": "Vantle/Prefab/UIPanel/GamePanel"},
  {"PanelType": "StartPage", "Path": "Vantle/Prefab/UIPanel/StartPage"}
])";

class StackMgrTest : public testsupport::EngineTest {
  protected:
    StackMgrTest() {
        journal.clear();
        res_.Write("Scenes/Stack.json", kScene);
        res_.Write("Vantle/JsonCfg/UIPanelType.json", kTable);
    }
    // Resources are read on first use: a test writes its panels before it shows them.
    void SetUp() override { ASSERT_TRUE(engine().LoadScene("Scenes/Stack")); }

    // The node, the file and the panel type have to share one name: Panel looks the node up by it
    // and the journal prints it.
    void WriteProbe(const std::string& name, UIFormsShowMode mode, bool clearStack = false) {
        const nlohmann::json tree = {
            {"name", name},
            {"size", {400, 400}},
            {"components",
             {{{"type", "StackProbePanel"}, {"showMode", mode}, {"clearStack", clearStack}}}}};
        res_.Write("Vantle/Prefab/UIPanel/" + name + ".json", tree.dump());
    }
    // The first call constructs the manager, which reads the table then and throws if it is
    // broken; a test with a table of its own has to write it before.
    UIMgrOld& Mgr() {
        UIMgrOld& mgr = UIMgrOld::Ins();
        madeMgr_ = true;
        return mgr;
    }
    // The journal since the last call.
    Journal Calls() { return std::exchange(journal, {}); }
    plat::Node& Node(const std::string& path) { return *engine().FindByPath(path); }
    plat::Node& Panel(UIPanelType type) { return Node("Canvas/UINormal/" + UIPanelTypeName(type)); }

    bool madeMgr_ = false;
};

TEST_F(StackMgrTest, ReverseChangePausesTheOneBelowAndClosingResumesIt) {
    WriteProbe("GamePanel", UIFormsShowMode::ReverseChange);
    WriteProbe("StartPage", UIFormsShowMode::ReverseChange);
    UIMgrOld& mgr = Mgr();

    // GamePanel is paused before StartPage enters. It stays loaded as a child of the layer, only
    // inactive.
    mgr.ShowPanel(UIPanelType::GamePanel);
    mgr.ShowPanel(UIPanelType::StartPage);
    EXPECT_EQ(Calls(), (Journal{"GamePanel.OnEnter", "GamePanel.OnPause", "StartPage.OnEnter"}));
    EXPECT_FALSE(Panel(UIPanelType::GamePanel).activeSelf());
    EXPECT_TRUE(Panel(UIPanelType::StartPage).activeSelf());
    EXPECT_EQ(Node("Canvas/UINormal").child(1), &Panel(UIPanelType::StartPage));

    mgr.CloseOrReturnUIPanel(UIPanelType::StartPage);
    EXPECT_EQ(Calls(), (Journal{"StartPage.OnExit", "GamePanel.OnResume"}));
    EXPECT_TRUE(Panel(UIPanelType::GamePanel).activeSelf());

    // The top of the stack is closed whichever type is named.
    mgr.CloseOrReturnUIPanel(UIPanelType::StartPage);
    EXPECT_EQ(Calls(), (Journal{"GamePanel.OnExit"}));
    // The stack is empty by now: closing makes no call, and ClearStackArray returns false because
    // there is nothing to clear.
    mgr.CloseOrReturnUIPanel(UIPanelType::GamePanel);
    EXPECT_EQ(Calls(), Journal{});
    EXPECT_FALSE(mgr.ClearStackArray());
}

using testsupport::PrintTo;  // a case prints as its name

struct HideOtherCase {
    const char* name;
    UIFormsShowMode otherMode;  // how the panel that gets hidden was shown
};

// Runs the same steps for a panel that was merely shown and for one on the stack; HideOther has to
// hide both.
class StackMgrHideOtherTest : public StackMgrTest,
                              public ::testing::WithParamInterface<HideOtherCase> {};

TEST_P(StackMgrHideOtherTest, HidesTheOthersWhileUpAndBringsThemBack) {
    WriteProbe("GamePanel", GetParam().otherMode);
    WriteProbe("StartPage", UIFormsShowMode::HideOther);
    UIMgrOld& mgr = Mgr();
    mgr.ShowPanel(UIPanelType::GamePanel);
    Calls();

    mgr.ShowPanel(UIPanelType::StartPage);
    mgr.ShowPanel(UIPanelType::StartPage);  // already up: nothing
    // The hidden panel gets OnExit, not OnPause, but comes back through OnResume, in both cases.
    EXPECT_EQ(Calls(), (Journal{"GamePanel.OnExit", "StartPage.OnEnter"}));
    EXPECT_FALSE(Panel(UIPanelType::GamePanel).activeSelf());

    mgr.CloseOrReturnUIPanel(UIPanelType::StartPage);
    mgr.CloseOrReturnUIPanel(UIPanelType::StartPage);  // no longer up: nothing
    EXPECT_EQ(Calls(), (Journal{"StartPage.OnExit", "GamePanel.OnResume"}));
    EXPECT_TRUE(Panel(UIPanelType::GamePanel).activeSelf());
}

INSTANTIATE_TEST_SUITE_P(ShownOrStacked, StackMgrHideOtherTest,
                         ::testing::Values(HideOtherCase{"Shown", UIFormsShowMode::Normal},
                                           HideOtherCase{"Stacked",
                                                         UIFormsShowMode::ReverseChange}),
                         testsupport::CaseName());

TEST_F(StackMgrTest, NormalPanelIsLoadedOnceAndEnteredOnlyWhenNotUp) {
    WriteProbe("GamePanel", UIFormsShowMode::Normal);
    UIMgrOld& mgr = Mgr();
    // Closing does not load a panel just to close it, unlike UIMgr::ClosePanel.
    mgr.CloseOrReturnUIPanel(UIPanelType::GamePanel);  // never loaded: nothing
    EXPECT_EQ(engine().FindByPath("Canvas/UINormal/GamePanel"), nullptr);

    mgr.ShowPanel(UIPanelType::GamePanel);
    // The second show is ignored while the panel is up, and so is the second close below; only
    // after a real close does OnEnter come again.
    mgr.ShowPanel(UIPanelType::GamePanel);
    EXPECT_EQ(Calls(), (Journal{"GamePanel.OnEnter"}));
    EXPECT_EQ(Node("Canvas/UINormal").childCount(), 1u);

    mgr.CloseOrReturnUIPanel(UIPanelType::GamePanel);
    mgr.CloseOrReturnUIPanel(UIPanelType::GamePanel);
    mgr.ShowPanel(UIPanelType::GamePanel);
    EXPECT_EQ(Calls(), (Journal{"GamePanel.OnExit", "GamePanel.OnEnter"}));
    EXPECT_TRUE(Panel(UIPanelType::GamePanel).activeSelf());
}

TEST_F(StackMgrTest, ClearingPanelEmptiesTheStackWithoutClosingIt) {
    WriteProbe("GamePanel", UIFormsShowMode::ReverseChange);
    // StartPage is Normal but clears the stack when shown. GamePanel is dropped from the stack
    // without OnPause or OnExit, so it stays visible, and closing it by type later finds no stack
    // entry to close.
    WriteProbe("StartPage", UIFormsShowMode::Normal, true);
    UIMgrOld& mgr = Mgr();
    mgr.ShowPanel(UIPanelType::GamePanel);
    mgr.ShowPanel(UIPanelType::StartPage);
    EXPECT_EQ(Calls(), (Journal{"GamePanel.OnEnter", "StartPage.OnEnter"}));
    EXPECT_TRUE(Panel(UIPanelType::GamePanel).activeSelf());

    mgr.CloseOrReturnUIPanel(UIPanelType::GamePanel);  // the stack is empty
    EXPECT_EQ(Calls(), Journal{});
    EXPECT_TRUE(Panel(UIPanelType::GamePanel).activeSelf());
}

TEST_F(StackMgrTest, PanelsThatCannotBeLoadedAreLoggedEveryTime) {
    // A node without components: it can be cloned but holds no panel. GamePanel has no resource at
    // all, which is the other way to fail.
    res_.Write("Vantle/Prefab/UIPanel/StartPage.json", R"({"name": "StartPage"})");
    UIMgrOld& mgr = Mgr();
    plat::LogCapture log;
    for (int attempt = 0; attempt < 2; ++attempt) {
        mgr.ShowPanel(UIPanelType::GamePanel);  // no resource
        mgr.ShowPanel(UIPanelType::StartPage);  // no panel on it
    }
    const std::vector<plat::LogLine> lines = log.Lines();
    // Other code may log lines about the missing resource too, so only those starting with
    // UIMgrOld are compared. Each round gives three, six in all, which shows that a failure is not
    // remembered.
    std::vector<std::string> own;
    for (const plat::LogLine& line : lines)
        if (line.text.starts_with("UIMgrOld")) own.push_back(line.text);
    const std::string missing =
        "UIMgrOld/LoadUIPanel()/‘_CanvasTransform’ Or ‘goCloneUIPrefab’==NULL!  , 方法参数 "
        "uIPanelType=GamePanel，请检查！";
    const std::string unforeseen =
        "UIMgrOld/LoadUIPanel()/ 出现不可预知错误，请检查！ 方法参数 uIPanelType=GamePanel ";
    const std::string noPanel =
        "UIMgrOld/LoadUIPanel()/ "
        "basePanel==null！,请先确认克隆对象上是否加载了BasePanel的子类。参数 "
        "uIPanelType='StartPage' ";
    EXPECT_EQ(own, (std::vector<std::string>{missing, unforeseen, noPanel, missing, unforeseen,
                                             noPanel}));
    EXPECT_EQ(mgr.GetPanel<StartPage>(), nullptr);
    Frames(1);  // the clone without a panel goes at the end of the frame
    EXPECT_EQ(Node("Canvas/UINormal").childCount(), 0u);
    EXPECT_EQ(Node("Canvas").childCount(), 3u);
}

struct TableCase {
    const char* name;
    const char* text;  // null: no table at all
    const char* messagePart;
};

class StackMgrTableTest : public StackMgrTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(StackMgrTableTest, BrokenTableStopsTheConstruction) {
    // The fixture constructor has already written a good table; it is removed so that a case with
    // null text really has none.
    std::filesystem::remove(res_.File("Vantle/JsonCfg/UIPanelType.json"));
    if (GetParam().text) res_.Write("Vantle/JsonCfg/UIPanelType.json", GetParam().text);
    // Only std::runtime_error is accepted. The JSON library's own exceptions do not derive from
    // it, so one that came out of the table reader untranslated would not be caught here and would
    // fail the test.
    try {
        UIMgrOld::Ins();
        madeMgr_ = true;
        FAIL() << "the manager was made";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().messagePart), std::string::npos)
            << e.what();
    }
}

// Names are matched with their letter case, so gamePanel is refused. 1e400 is well-formed JSON but
// beyond the largest double, about 1.8e308, so it fails on range and not on syntax.
INSTANTIATE_TEST_SUITE_P(
    Errors, StackMgrTableTest,
    ::testing::Values(
        TableCase{"Missing", nullptr, "is missing"},
        TableCase{"Malformed", R"([{"PanelType": "GamePanel", )", "malformed"},
        TableCase{"NotAnArray", R"({"PanelType": "GamePanel"})", "array"},
        TableCase{"LetterCase", R"([{"PanelType": "gamePanel", "Path": ""}])",
                  "\"gamePanel\" names no UIPanelType member"},
        TableCase{
            "ListedTwice",
            R"([{"PanelType": "StartPage", "Path": "a"}, {"PanelType": "StartPage", "Path": "b"}])",
            "\"StartPage\" is listed twice"},
        // The JSON library's own range error comes out as the table's error too.
        TableCase{"NumberTooLarge", "[1e400]", "malformed"},
        TableCase{"NumberTooLargeInARow", R"([{"PanelType": "GamePanel", "Path": -1e999}])",
                  "malformed"},
        TableCase{"NotText", R"([{"PanelType": 7, "Path": ""}])", "PanelType"}),
    testsupport::CaseName());

// Only the four faults above stop the construction: keys the table does not
// know (notes of the resource authors, newer columns) are read past.
TEST_F(StackMgrTest, TableWithUnknownKeysBuildsTheManager) {
    // The rows also differ in key order. No resource is written at p/StartPage, yet the panel
    // opens from the usual place: it is found by its type name, not by the path in the table.
    res_.Write("Vantle/JsonCfg/UIPanelType.json", R"([
      {"PanelType": "GamePanel", "Path": "p/GamePanel", "note": "main game", "order": 1},
      {"Path": "p/StartPage", "PanelType": "StartPage", "extra": {"any": [1, 2]}}
    ])");
    WriteProbe("StartPage", UIFormsShowMode::Normal);
    UIMgrOld& mgr = Mgr();
    mgr.ShowPanel(UIPanelType::StartPage);
    EXPECT_EQ(Calls(), (Journal{"StartPage.OnEnter"}));
}

// The shipped table and demonstration panels.
class StackDemoTest : public StackMgrTest {
  protected:
    // Runs after the base constructor, so the short table written there is replaced by the shipped
    // one; without overwrite_existing, copy_file would report an error for it. The scene stays the
    // small test scene.
    StackDemoTest() {
        const auto source = std::filesystem::path(SPOTDIFF_SOURCE_DIR) / "res/Vantle";
        for (const char* file : {"JsonCfg/UIPanelType.json", "Prefab/UIPanel/GamePanel.json",
                                 "Prefab/UIPanel/StartPage.json"}) {
            std::filesystem::create_directories((res_.path() / "Vantle" / file).parent_path());
            std::filesystem::copy_file(source / file, res_.path() / "Vantle" / file,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    void Tap(const std::string& path) {
        engine().input().Tap(Node(path).WorldRect().Center());
        Frames(1);
    }
};

TEST_F(StackDemoTest, StartButtonSwapsTheStartPageForTheStackedGamePanel) {
    UIMgrOld& mgr = Mgr();
    EXPECT_EQ(mgr.GetPanel<StartPage>(), nullptr);
    mgr.ShowPanel(UIPanelType::StartPage);
    ASSERT_NE(mgr.GetPanel<StartPage>(), nullptr);
    EXPECT_EQ(mgr.GetPanel<GamePanel>(), nullptr);

    Tap("Canvas/UINormal/StartPage/StartBtn");
    GamePanel* game = mgr.GetPanel<GamePanel>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->node().activeSelf());
    EXPECT_FALSE(mgr.GetPanel<StartPage>()->node().activeSelf());
    EXPECT_EQ(mgr.GetPanel<StackProbePanel>(), nullptr);  // no member of that name

    Tap("Canvas/UINormal/GamePanel/CloseBtn");
    EXPECT_FALSE(game->node().activeSelf());
    EXPECT_FALSE(mgr.ClearStackArray());
}

class MaskTest : public StackMgrTest {
  protected:
    plat::Node& Mask() { return Node("Canvas/UIPopUp/UIMaskPanel"); }
    plat::Node& Dlg() { return Node("Canvas/UIPopUp/Dlg"); }
    plat::Color MaskColor() { return Mask().GetComponent<plat::Image>()->color(); }
    float Depth() { return engine().FindNode("MainUICamera")->GetComponent<UICamera>()->depth; }
};

struct LucencyCase {
    const char* name;
    UIFormsLucenyType lucency;
    plat::Color color;
};

class MaskLucencyTest : public MaskTest, public ::testing::WithParamInterface<LucencyCase> {};

TEST_P(MaskLucencyTest, MaskIsShownBelowThePanelInItsColour) {
    UIMaskMgr masks;
    // UIPopUp moves from index 0 to 2, the last in Canvas. Inside it the mask goes from 1 to 0 and
    // Dlg from 0 to 1, so the mask ends up directly before the dialog.
    masks.SetMaskWindow(Dlg(), GetParam().lucency);
    EXPECT_TRUE(Mask().activeSelf());
    EXPECT_EQ(MaskColor(), GetParam().color);
    EXPECT_EQ(Node("Canvas").child(2), &Node("Canvas/UIPopUp"));
    EXPECT_EQ(Node("Canvas/UIPopUp").child(0), &Mask());
    EXPECT_EQ(Node("Canvas/UIPopUp").child(1), &Dlg());
}

// Channels are 0 to 255 values divided by 255, alpha last: Lucency is fully transparent,
// Translucence about 0.2 opaque and ImPenetrable about 0.78.
INSTANTIATE_TEST_SUITE_P(
    Colours, MaskLucencyTest,
    ::testing::Values(LucencyCase{"Lucency", UIFormsLucenyType::Lucency, {1, 1, 1, 0}},
                      LucencyCase{"Translucence",
                                  UIFormsLucenyType::Translucence,
                                  {220 / 255.f, 220 / 255.f, 220 / 255.f, 50 / 255.f}},
                      LucencyCase{"ImPenetrable",
                                  UIFormsLucenyType::ImPenetrable,
                                  {50 / 255.f, 50 / 255.f, 50 / 255.f, 200 / 255.f}}),
    testsupport::CaseName());

TEST_F(MaskTest, PentrateLeavesTheMaskAsItIs) {
    UIMaskMgr masks;
    // Pentrate changes nothing either way: a hidden mask stays hidden in its scene colour, and one
    // already up keeps the colour of the call before.
    masks.SetMaskWindow(Dlg(), UIFormsLucenyType::Pentrate);
    EXPECT_FALSE(Mask().activeSelf());
    EXPECT_EQ(MaskColor(), (plat::Color{0, 0, 0, 1}));

    masks.SetMaskWindow(Dlg(), UIFormsLucenyType::Translucence);
    masks.SetMaskWindow(Dlg(), UIFormsLucenyType::Pentrate);
    EXPECT_TRUE(Mask().activeSelf());
    EXPECT_EQ(MaskColor(), (plat::Color{220 / 255.f, 220 / 255.f, 220 / 255.f, 50 / 255.f}));
}

TEST_F(MaskTest, RaisesAddUpAndCancelRestoresTheDepthInOneStep) {
    UIMaskMgr masks;
    masks.SetMaskWindow(Dlg(), UIFormsLucenyType::ImPenetrable);
    // Each call raises the camera by 100, so 5 becomes 105 and then 205. Cancel goes back to 5 in
    // one call, so the depth from before the first raise has to be kept, not the one before the
    // last.
    masks.SetMaskWindow(Dlg(), UIFormsLucenyType::ImPenetrable);
    EXPECT_EQ(Depth(), 205);

    masks.CancelMaskWindow();
    EXPECT_EQ(Depth(), 5);
    EXPECT_FALSE(Mask().activeSelf());
    EXPECT_EQ(Node("Canvas").child(0), &Node("Canvas/UIPopUp"));
}

TEST_F(MaskTest, WithoutCameraTheMaskStillWorks) {
    // Destroyed before the manager is made, because its constructor already logs that there is no
    // camera. Setting and cancelling the mask must then do without a depth to change.
    engine().FindNode("MainUICamera")->DestroyImmediate();
    plat::LogCapture log;
    UIMaskMgr masks;
    EXPECT_TRUE(log.Contains("HotUpdateScripts.UIFramework.Manger.UIMaskMgrUICamera is Null!"));
    masks.SetMaskWindow(Dlg(), UIFormsLucenyType::Translucence);
    EXPECT_TRUE(Mask().activeSelf());
    masks.CancelMaskWindow();
    EXPECT_FALSE(Mask().activeSelf());
}

}  // namespace
