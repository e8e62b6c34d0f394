/*
 * Tests the tip dialog in the start-up scene's UI: its labels, the layouts setTxt gives it and the
 * callbacks behind its two buttons. Taps go through the engine's input, so hit testing takes part.
 * Closing runs on the manual clock, so a test has to step frames before it checks the closed
 * dialog or opens it again.
 */
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "framework/some_ex_fun.h"
#include "ui/tip_dlg.h"
#include "ui/ui_mgr.h"
#include "ui_test_support.h"

namespace {

// The game's own dialog resource.
class TipDlgTest : public uitest::UiTest {
  protected:
    TipDlg& Tip() { return *UIMgr::GU<TipDlg>(); }
    plat::Node& OkBtn() { return *Tip().node().Find("OkBtn"); }
    plat::Node& CloseBtn() { return *Tip().GetCloseBtn(); }
    // Lays out, pops up and lets the pop-up finish.
    void Up(const std::optional<std::string>& btnName, bool confirmUI) {
        Tip().setTxt("提示", "内容", btnName, confirmUI);
        Tip().PopUp(std::any());
        // 0.3 s needs 19.2 frames of 1/64 s, so 20 are run.
        Seconds(0.3);
    }
};

TEST_F(TipDlgTest, FindsItsLabelsAtCreation) {
    TipDlg& tip = Tip();
    // Stops the test on a missing label, since the lines below dereference them.
    ASSERT_TRUE(tip.okTxt && tip.closeTxt && tip.mTitleTxt && tip.mContentTxt);
    EXPECT_EQ(&tip.okTxt->node(), OkBtn().Find("Txt"));
    EXPECT_EQ(&tip.mTitleTxt->node(), tip.node().Find("TitleTxt"));
    EXPECT_EQ(tip.node().parent(), &DialogLayer());
}

TEST_F(TipDlgTest, Layouts) {
    struct Case {
        std::optional<std::string> btnName;
        bool confirmUI;
        std::string closeCaption;
        float okScale;
        float closeX;
    };
    // Without confirmUI the close button is captioned with btnName, or 确定 when there is none; with
    // it the caption is 取消 whatever the name. One dialog goes through all the rows, so each starts
    // from the layout the previous one left.
    const std::vector<Case> cases = {
        {std::nullopt, false, "确定", 0, 0},
        {"知道了", false, "知道了", 0, 0},
        {"知道了", true, "取消", 1, 150},
        {std::nullopt, true, "取消", 1, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeCaption + (c.confirmUI ? " confirm" : " single"));
        Tip().setTxt("标题", "正文", c.btnName, c.confirmUI);
        Frames(1);  // the close button moves by a zero-length tween
        EXPECT_EQ(Tip().mTitleTxt->text(), "标题");
        EXPECT_EQ(Tip().mContentTxt->text(), "正文");
        EXPECT_EQ(Tip().closeTxt->text(), c.closeCaption);
        EXPECT_EQ(OkBtn().localScale(), plat::Vec3::All(c.okScale));
        // The ok button is hidden by its scale of 0 alone; its node stays active.
        EXPECT_TRUE(OkBtn().activeSelf());
        EXPECT_FLOAT_EQ(CloseBtn().localPosition().x, c.closeX);
    }
}

TEST_F(TipDlgTest, OkRunsItsCallbackThenCloses) {
    std::vector<std::string> seen;
    Up(std::nullopt, true);
    Tip().okCallBack = [&] {
        seen.push_back(Tip().node().localScale() == plat::Vec3::One() ? "ok before closing"
                                                                      : "late");
    };
    Tip().callBack = [&] { seen.push_back("cancel"); };
    Tap(OkBtn());
    // No frame has run since the tap, so the callback fired within it, at full scale. The single
    // entry also shows that ok does not run callBack.
    EXPECT_EQ(seen, std::vector<std::string>{"ok before closing"});
    Seconds(0.25);
    EXPECT_FALSE(Tip().node().activeSelf());
    EXPECT_EQ(UiPool().FreeCount("BlackMask"), 1u);
    EXPECT_TRUE(Tip().okCallBack);  // kept for the next use
    EXPECT_FALSE(Tip().callBack);   // cleared when the dialog went away
}

TEST_F(TipDlgTest, CloseRunsItsCallbackWhileTheDialogShrinks) {
    std::vector<std::string> seen;
    Up(std::nullopt, true);
    Tip().okCallBack = [&] { seen.push_back("ok"); };
    Tip().callBack = [&] {
        seen.push_back(Tip().node().activeSelf() ? "cancel while up" : "late");
    };
    Tap(CloseBtn());
    EXPECT_EQ(seen, std::vector<std::string>{"cancel while up"});
    Seconds(0.25);
    EXPECT_FALSE(Tip().node().activeSelf());

    // The next use: the cancel step is gone unless set again, the ok step stays.
    Up(std::nullopt, true);
    Tap(CloseBtn());
    EXPECT_EQ(seen.size(), 1u);
    // Lets the close finish before the dialog is used again.
    Seconds(0.25);
    Up(std::nullopt, true);
    Tap(OkBtn());
    EXPECT_EQ(seen, (std::vector<std::string>{"cancel while up", "ok"}));
}

// Without confirmUI the ok button has scale 0, and the close button is hidden by hand, so no tap
// may close the dialog or reach okCallBack.
TEST_F(TipDlgTest, ErrorLayoutOffersNoButtonAtAll) {
    int calls = 0;
    Tip().okCallBack = [&] { ++calls; };
    Tip().PopUp(std::any());
    VUtils::SomeExFun::Hide(CloseBtn());
    Tip().setTxt("错误", "请求网络失败，请检查网络连接", std::nullopt, false);
    Seconds(0.3);

    Tap(OkBtn());  // where the shrunken ok button sits
    Tap(Tip().node());
    // Longer than the 0.25 s after which the tests above find the dialog closed, so a close set
    // off by either tap would show.
    Seconds(0.3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Tip().node().activeSelf());
    EXPECT_EQ(Tip().node().localScale(), plat::Vec3::One());
}

}  // namespace
