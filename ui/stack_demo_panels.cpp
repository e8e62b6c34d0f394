/*
 * Sets the display mode of each panel in its constructor and turns button clicks into calls on
 * UIMgrOld, once the base has recorded the button.
 */
#include "ui/stack_demo_panels.h"

#include "ui/ui_mgr_old.h"

GamePanel::GamePanel() {
    CurrentUIType().uiFormsType = UIFormsType::PopUp;
    CurrentUIType().uiFormsShowMode = UIFormsShowMode::ReverseChange;
    CurrentUIType().uiFormsLucencyType = UIFormsLucenyType::Translucence;
}

void GamePanel::OnBtnClick() {
    BasePanel::OnBtnClick();
    if (ClickedName() == "CloseBtn") UIMgrOld::Ins().CloseOrReturnUIPanel(UIPanelType::GamePanel);
}

StartPage::StartPage() {
    CurrentUIType().uiFormsShowMode = UIFormsShowMode::HideOther;
}

void StartPage::OnBtnClick() {
    BasePanel::OnBtnClick();
    if (ClickedName() != "StartBtn") return;
    UIMgrOld& ui = UIMgrOld::Ins();
    // StartPage goes first, since it hides the other panels while it is up.
    ui.CloseOrReturnUIPanel(UIPanelType::StartPage);
    ui.ShowPanel(UIPanelType::GamePanel);
}
