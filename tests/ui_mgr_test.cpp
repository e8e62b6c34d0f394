/*
 * Checks how UIMgr turns a panel class into a loaded panel and passes show, close and destroy
 * calls on to it. The fixture writes the panel resources as JSON under Vantle/Prefab/UIPanel
 * before a test asks for them; GU then loads the resource named like the class, and later requests
 * find the panel in the cache. Counters in the panels and exact log lines show what the manager
 * did. The last test covers the path building of VResource on its own, without the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "platform/resources.h"
#include "ui/ui_mgr.h"
#include "ui/v_resource.h"
#include "ui_test_support.h"

// Panels that count what the manager does with them.
class UiCountedPanel : public BasePanel {
    SPOT_COMPONENT(UiCountedPanel)
  public:
    // Static, because the count has to outlive a panel: after a destroy and a reload it reads 2,
    // while enters and exits start again at 0 in the new one.
    static inline int creations = 0;
    int enters = 0;
    int exits = 0;
    void OnCreate() override {
        ++creations;
        BasePanel::OnCreate();
    }
    void OnEnter() override {
        ++enters;
        BasePanel::OnEnter();
    }
    void OnExit() override {
        ++exits;
        BasePanel::OnExit();
    }
};
REGISTER_COMPONENT(UiCountedPanel);

class UiCountedDialog : public DialogPanel {
    SPOT_COMPONENT(UiCountedDialog)
};
REGISTER_COMPONENT(UiCountedDialog);

// Its resource carries a panel of another class.
class UiWantedPanel : public BasePanel {
    // No REGISTER_COMPONENT here: the resource written under this name lists UiCountedPanel as its
    // component, so this class is only asked for.
    SPOT_COMPONENT(UiWantedPanel)
};
// Its resource carries no panel at all.
class UiNoPanel : public BasePanel {
    SPOT_COMPONENT(UiNoPanel)
};
// It has no resource.
class UiNotThere : public BasePanel {
    SPOT_COMPONENT(UiNotThere)
};

namespace {

nlohmann::json Tree(const std::string& name, const std::string& component, float x, float y) {
    nlohmann::json tree = {{"name", name}, {"pos", {x, y}}, {"size", {400, 400}}};
    if (!component.empty()) tree["components"] = {{{"type", component}}};
    return tree;
}

class UIMgrTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The counter is static and would otherwise carry loads over from an earlier test in the
        // same process.
        UiCountedPanel::creations = 0;
        res_.Write("Vantle/Prefab/UIPanel/UiCountedPanel.json",
                   Tree("UiCountedPanel", "UiCountedPanel", 30, 40));
        res_.Write("Vantle/Prefab/UIPanel/UiCountedDialog.json",
                   Tree("UiCountedDialog", "UiCountedDialog", 30, 40));
        res_.Write("Vantle/Prefab/UIPanel/UiWantedPanel.json",
                   Tree("UiWantedPanel", "UiCountedPanel", 0, 0));
        res_.Write("Vantle/Prefab/UIPanel/UiNoPanel.json", Tree("UiNoPanel", "Image", 0, 0));
    }
    static std::string MissingRootOrClone(const std::string& key) {
        return "UIMgr/LoadUIPanel()/‘_CanvasTransform’ Or ‘goCloneUIPrefab’==NULL!  , 方法参数 "
               "uIPanelType=" +
               key + "，请检查！";
    }
    // Ends in a blank, which the exact comparison in Count needs.
    static std::string Unforeseen(const std::string& key) {
        return "UIMgr/LoadUIPanel()/ 出现不可预知错误，请检查！ 方法参数 uIPanelType=" + key + " ";
    }
    // Counts lines whose level and whole text both match; each comparison adds 0 or 1. One changed
    // character in a message gives 0, not a near match.
    static int Count(const plat::LogCapture& log, plat::LogLevel level, const std::string& text) {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.level == level && line.text == text;
        return n;
    }
};

TEST_F(UIMgrTest, PanelIsLoadedOnceCachedAndLeftInactive) {
    UiCountedPanel* panel = UIMgr::GU<UiCountedPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(UIMgr::GU<UiCountedPanel>(), panel);
    EXPECT_EQ(UiCountedPanel::creations, 1);
    EXPECT_FALSE(panel->node().activeSelf());
    EXPECT_EQ(panel->node().parent(), &NormalLayer());
    EXPECT_EQ(UIMgr::Ins().loadUIPanelToCachDic("UiCountedPanel"), panel);
    EXPECT_EQ(UiCountedPanel::creations, 1);
}

TEST_F(UIMgrTest, DialogsKeepWorldPlacementOtherPanelsKeepLocal) {
    // Both layers move by 100 so that the two ways of attaching give different results. The dialog
    // keeps its world y of 40, which is 40 - 100 = -60 locally under its layer; the panel keeps 40
    // as its local y and moves along with its layer.
    DialogLayer().SetLocalPosition({0, 100, 0});
    NormalLayer().SetLocalPosition({0, 100, 0});
    UiCountedDialog* dialog = UIMgr::GU<UiCountedDialog>();
    UiCountedPanel* panel = UIMgr::GU<UiCountedPanel>();
    ASSERT_TRUE(dialog && panel);
    EXPECT_EQ(dialog->node().parent(), &DialogLayer());
    EXPECT_EQ(dialog->node().localPosition(), (plat::Vec3{30, -60, 0}));
    EXPECT_EQ(panel->node().localPosition(), (plat::Vec3{30, 40, 0}));
}

TEST_F(UIMgrTest, ShowCloseAndDestroyDispatchToThePanel) {
    UIMgr& ui = UIMgr::Ins();
    ui.ClosePanel<UiCountedPanel>();  // never asked for before: loaded, then closed
    UiCountedPanel* panel = UIMgr::GU<UiCountedPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->exits, 1);

    // Each ShowPanel enters the panel again, even when it is already up.
    ui.ShowPanel<UiCountedPanel>();
    ui.ShowPanel<UiCountedPanel>();
    EXPECT_EQ(panel->enters, 2);
    EXPECT_TRUE(panel->node().activeSelf());

    // Destroy exits the panel as well, hence the second exit; the first came from ClosePanel
    // above.
    ui.Destroy<UiCountedPanel>();
    EXPECT_EQ(panel->exits, 2);
    Frames(1);
    UiCountedPanel* fresh = UIMgr::GU<UiCountedPanel>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(UiCountedPanel::creations, 2);
    EXPECT_EQ(fresh->enters, 0);
}

TEST_F(UIMgrTest, MissingResourceLogsBothLinesEveryTime) {
    plat::LogCapture log;
    EXPECT_EQ(UIMgr::GU<UiNotThere>(), nullptr);
    // ShowPanel goes through the same failing load, so each error line comes twice. It also adds
    // the Info line about the empty panel, which GU does not write.
    UIMgr::Ins().ShowPanel<UiNotThere>();
    EXPECT_EQ(Count(log, plat::LogLevel::Error, MissingRootOrClone("UiNotThere")), 2);
    EXPECT_EQ(Count(log, plat::LogLevel::Error, Unforeseen("UiNotThere")), 2);
    EXPECT_EQ(Count(log, plat::LogLevel::Info, "面板为空！！"), 1);
}

TEST_F(UIMgrTest, ResourceWithoutPanelIsNeitherCachedNorKept) {
    plat::LogCapture log;
    EXPECT_EQ(UIMgr::GU<UiNoPanel>(), nullptr);
    // The failure is not remembered: the second request loads and logs again.
    EXPECT_EQ(UIMgr::GU<UiNoPanel>(), nullptr);
    const std::string line =
        "UIMgr/LoadUIPanel()/ basePanel==null！,请先确认克隆对象上是否加载了BasePanel的子类。参数 "
        "uIPanelType='UiNoPanel' ";
    EXPECT_EQ(Count(log, plat::LogLevel::Info, line), 2);
    Frames(1);
    EXPECT_EQ(Canvas().Find("UiNoPanel"), nullptr);
}

TEST_F(UIMgrTest, PanelOfAnotherClassIsCachedUnderTheAskedName) {
    // The panel on the clone is a UiCountedPanel, so the typed request yields null both times,
    // although that panel stays cached and in the scene.
    EXPECT_EQ(UIMgr::GU<UiWantedPanel>(), nullptr);
    EXPECT_EQ(UIMgr::GU<UiWantedPanel>(), nullptr);
    EXPECT_EQ(UiCountedPanel::creations, 1);  // loaded once, then found in the cache
    EXPECT_NE(NormalLayer().Find("UiWantedPanel"), nullptr);
}

TEST_F(UIMgrTest, WithoutUiRootNothingLoads) {
    // A scene of one bare node has no layers to attach to, so the load gives up before a panel is
    // created.
    res_.Write("Scenes/Empty.json", nlohmann::json{{"name", "Empty"}});
    ASSERT_TRUE(engine().LoadScene("Scenes/Empty"));
    plat::LogCapture log;
    EXPECT_EQ(UIMgr::GU<UiCountedPanel>(), nullptr);
    EXPECT_EQ(Count(log, plat::LogLevel::Error, MissingRootOrClone("UiCountedPanel")), 1);
    EXPECT_EQ(UiCountedPanel::creations, 0);
}

TEST_F(UIMgrTest, ManagerFindsTheSceneContract) {
    UIMgr& ui = UIMgr::Ins();
    EXPECT_EQ(ui.canvasTf.get(), &Canvas());
    EXPECT_EQ(ui.NormalTf.get(), &NormalLayer());
    EXPECT_EQ(ui.dialogUI.get(), &DialogLayer());
    EXPECT_EQ(ui.uiPool.get(), &UiPool());
}

TEST(VResourceTest, OnlyAutoMatchAndUIPanelChangeThePath) {
    using Mode = VResource::MatchMode;
    EXPECT_EQ(VResource::ResPath("TipDlg", Mode::UIPanel), "Vantle/Prefab/UIPanel/TipDlg");
    EXPECT_EQ(VResource::ResPath("JsonCfg/UIPanelType", Mode::AutoMatch),
              "Vantle/JsonCfg/UIPanelType");
    for (Mode mode : {Mode::Animation, Mode::Material, Mode::NodeTemplate, Mode::Scene,
                      Mode::DataAsset, Mode::TextFile, Mode::Other})
        EXPECT_EQ(VResource::ResPath("Scenes/Main", mode), "Scenes/Main");
}

}  // namespace
