#include "game/pass_lvl_dlg.h"

#include "game/game_sound.h"
#include "game/level_panel.h"
#include "platform/widgets.h"
#include "ui/ui_mgr.h"

namespace {
void SetMaskAlpha(const plat::Ref<plat::Node>& mask, float alpha) {
    if (plat::Image* image = mask ? mask->GetComponent<plat::Image>() : nullptr)
        image->SetAlpha(alpha);
}
}  // namespace

void PassLvlDlg::PopUp(std::any obj) {
    DialogPanel::PopUp(obj);
    SetMaskAlpha(backGround, 0);
    plat::PlaySound(sound::PASSED);
}

void PassLvlDlg::OnExit() {
    // The mask goes back to the pool as the other dialogs expect it.
    SetMaskAlpha(backGround, MASK_ALPHA);
    DialogPanel::OnExit();
}

void PassLvlDlg::OnBtnClick() {
    DialogPanel::OnBtnClick();
    if (ClickedName() != "NextBtn") return;
    OnExit();
    if (LevelPanel* panel = UIMgr::GU<LevelPanel>()) panel->PassLvl();
}
