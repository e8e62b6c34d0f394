/*
 * Fills in and lays out the dialog and routes its two buttons to their callbacks. OnCreate looks
 * the labels up once, and setTxt skips any label or button that was not found, so the remaining
 * parts are still updated.
 */
#include "ui/tip_dlg.h"

#include "framework/some_ex_fun.h"
#include "platform/log.h"
#include "platform/tween.h"

using namespace VUtils::SomeExFun;

namespace {
// The label on a child of the dialog, or inside it; logs a broken resource.
plat::Text* LabelOf(const plat::Node& dialog, const char* childName) {
    plat::Node* child = dialog.Find(childName);
    plat::Text* label = child ? child->GetComponentInChildren<plat::Text>(true) : nullptr;
    if (!label)
        plat::Log::Error(std::string("TipDlg/OnCreate()/ 缺少文本 ") + childName +
                         "，请检查面板资源");
    return label;
}
}  // namespace

void TipDlg::OnCreate() {
    DialogPanel::OnCreate();
    okTxt = LabelOf(node(), "OkBtn");
    closeTxt = LabelOf(node(), "CloseBtn");
    mTitleTxt = LabelOf(node(), "TitleTxt");
    mContentTxt = LabelOf(node(), "ContentTxt");
}

void TipDlg::setTxt(const std::string& TitleTxt, const std::string& ContentTxt,
                    const std::optional<std::string>& btnName, bool confirmUI) {
    if (mTitleTxt) mTitleTxt->SetText(TitleTxt);
    if (mContentTxt) mContentTxt->SetText(ContentTxt);
    // This caption lasts only in the one-button layout: with confirmUI it is overwritten below,
    // and btnName has no effect.
    if (closeTxt) closeTxt->SetText(btnName.value_or("确定"));
    plat::Node* okBtn = node().Find("OkBtn");
    plat::Node* closeBtn = GetCloseBtn();
    if (confirmUI) {
        if (okBtn) ShowScale(*okBtn);
        if (closeBtn) plat::tween::LocalMoveX(*closeBtn, 150, 0).SetSnapping(false);
        if (closeTxt) closeTxt->SetText("取消");
    } else {
        if (closeBtn) plat::tween::LocalMoveX(*closeBtn, 0, 0);
        if (okBtn) HideScale(*okBtn);
    }
}

void TipDlg::OnBtnClick() {
    DialogPanel::OnBtnClick();
    const std::string clicked = ClickedName();
    // DialogPanel::OnBtnClick has already started the closing shrink. callBack is still set here,
    // because it is cleared on deactivation, which waits for the 0.2 s shrink to end.
    if (clicked == "CloseBtn") {
        // A copy: the callback may replace itself.
        if (auto call = callBack) call();
    } else if (clicked == "OkBtn") {
        if (auto call = okCallBack) call();
        // The base closes only on CLOSE_BTN_NAME, so the OK button has to close the dialog itself.
        CloseView();
    }
}
