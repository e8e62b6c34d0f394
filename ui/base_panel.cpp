/*
 * Gives panels their showing, hiding and click handling, and adds the dialog and sliding variants.
 * OnCreate wires the buttons, and a click then runs the virtual OnBtnClick, where the derived
 * classes use ClickedName to decide whether to close. Dialogs and sliding panels close by
 * animation: OnExit runs when the closing tween completes, so the node stays active until then. A
 * dialog also borrows its mask from the UI pool in PopUp and gives it back in OnExit.
 */
#include "ui/base_panel.h"

#include "framework/some_ex_fun.h"
#include "framework/some_utils.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/tween.h"
#include "ui/ui_mgr.h"

using namespace VUtils::SomeExFun;

// ---------------- BasePanel ----------------

void BasePanel::OnEnter() {
    Show(node());
}
void BasePanel::OnExit() {
    Hide(node());
}
void BasePanel::OnResume() {
    Show(node());
}
void BasePanel::OnPause() {
    Hide(node());
}

void BasePanel::DestoryPanel() {
    OnExit();
    node().Destroy();
}

void BasePanel::OnCreate() {
    InitBtn();
}

void BasePanel::InitBtn() {
    buttonDic = {};
    for (plat::Button* button : node().GetComponentsInChildren<plat::Button>(true)) {
        if (!RoutesButton(*button)) continue;
        // A second button of the same name is not stored here, but it still gets the listener
        // below.
        buttonDic.try_emplace(button->node().name(), button);
        button->onClick.AddListener(*this, [this] { OnBtnClick(); });
    }
}

void BasePanel::OnBtnClick() {
    // With nothing selected this becomes null, so ClickedName returns an empty string and the name
    // comparisons in the overrides match nothing.
    curClickBtn = tree().currentSelection();
    if (!curClickBtn) return;
    SomeUtils::BtnClkEff(*curClickBtn, true);
    plat::PlaySound(PRESS_SOUND);
}

std::string BasePanel::ClickedName() const {
    return curClickBtn ? curClickBtn->name() : "";
}

// ---------------- DialogPanel ----------------

void DialogPanel::PopUp(std::any) {
    UIMgr& ui = UIMgr::Ins();
    // A dialog popped up again while up keeps its mask rather than strand it on screen.
    if (!backGround) {
        if (ui.uiPool && ui.dialogUI)
            backGround = ui.uiPool->Spawn(BLK_MSK, *ui.dialogUI);
        else
            plat::Log::Error(std::string("DialogPanel/PopUp()/ 没有 UI 对象池或对话层，") +
                             TypeName() + " 弹出时没有遮罩");
    }
    if (backGround) {
        backGround->SetAsLastSibling();
        backGround->SetLocalPosition({});
        Show(*backGround);
    }
    Show(node());
    node().SetLocalPosition({});
    node().SetAsLastSibling();
    node().SetLocalScale(plat::Vec3::All(0.8f));
    plat::tween::Scale(node(), plat::Vec3::One(), 0.3f)
        .SetEase(plat::Ease::OutBounce)
        .SetRealTime(true);
}

void DialogPanel::CloseView() {
    plat::tween::Scale(node(), plat::Vec3::All(0), 0.2f)
        .SetEase(plat::Ease::OutBounce)
        .OnComplete(*this, [this] { OnExit(); });
}

void DialogPanel::OnExit() {
    // A shrink still running when OnExit is called directly would otherwise complete later and run
    // OnExit again, hiding the dialog even if it had been popped up anew.
    plat::tween::KillTweensOf(node());
    BasePanel::OnExit();
    // Forgotten once returned: a later OnExit must not take back a mask that
    // another dialog has been given since.
    if (backGround && UIMgr::Ins().uiPool) UIMgr::Ins().uiPool->Despawn(*backGround);
    backGround.Reset();
}

void DialogPanel::OnBtnClick() {
    BasePanel::OnBtnClick();
    if (ClickedName() == CLOSE_BTN_NAME) CloseView();
}

// ---------------- SlidePanel ----------------

void SlidePanel::PopUp() {
    BasePanel::PopUp();
    // A slide-out still running would hide the panel just opened when it ends.
    plat::tween::KillTweensOf(node());
    Show(node());
    // The panel's own width is the distance: at 1080 wide it starts at x = 1080 and slides to 0.
    // OnBtnClick uses the stored value to slide back out.
    outV = {node().size().x, 0, 0};
    node().SetLocalPosition(outV);
    plat::tween::LocalMoveX(node(), 0, 0.4f)
        .SetEase(plat::Ease::OutExpo)
        .SetRealTime(true)
        .SetSnapping(false);
}

void SlidePanel::OnBtnClick() {
    BasePanel::OnBtnClick();
    if (ClickedName() != "CloseBtn") return;
    plat::tween::LocalMoveX(node(), outV.x, 0.2f)
        .SetEase(plat::Ease::InExpo)
        .SetRealTime(true)
        .OnComplete(*this, [this] { OnExit(); });
}
