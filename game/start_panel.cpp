#include "game/start_panel.h"

#include "data/save_data.h"
#include "game/choose_panel.h"
#include "game/level_panel.h"
#include "ui/ui_mgr.h"

void StartPanel::OnBtnClick() {
    BasePanel::OnBtnClick();
    const std::string clicked = ClickedName();
    if (clicked == "StartBtn") {
        if (LevelPanel* panel = UIMgr::GU<LevelPanel>())
            panel->EnterLvl(
                SaveData::Ins().maxLvl, [] { UIMgr::Ins().ShowPanel<LevelPanel>(); }, nullptr);
    } else if (clicked == "ChooseBtn") {
        if (ChoosePanel* chooser = UIMgr::GU<ChoosePanel>()) chooser->PopUp();
    }
}
