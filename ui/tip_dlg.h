#pragma once
// The general message and confirmation dialog: a title, a content text, and
// either one close button (caption chosen by the caller, "确定" by default) or
// an OK button beside a close button captioned "取消".
#include <functional>
#include <optional>
#include <string>

#include "ui/base_panel.h"

class TipDlg : public DialogPanel {
    SPOT_COMPONENT(TipDlg)
  public:
    std::function<void()> callBack;  // "CloseBtn"; cleared whenever the dialog is deactivated
    plat::Ref<plat::Text> okTxt;
    plat::Ref<plat::Text> closeTxt;
    plat::Ref<plat::Text> mTitleTxt;
    plat::Ref<plat::Text> mContentTxt;
    std::function<void()> okCallBack;  // "OkBtn"; kept until replaced

    // The close button's node, for callers that hide it.
    plat::Node* GetCloseBtn() const { return node().Find("CloseBtn"); }

    // Texts and layout; before or after PopUp. The close button moves on the next frame.
    void setTxt(const std::string& TitleTxt, const std::string& ContentTxt,
                const std::optional<std::string>& btnName, bool confirmUI);

    void OnCreate() override;
    void OnBtnClick() override;
    void OnDisabled() override { callBack = nullptr; }
};
