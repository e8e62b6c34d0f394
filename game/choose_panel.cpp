#include "game/choose_panel.h"

#include <string>

#include "data/save_data.h"
#include "framework/some_ex_fun.h"
#include "game/game_sound.h"
#include "game/level_bests.h"
#include "game/level_panel.h"
#include "game/pass_lvl_dlg.h"
#include "platform/log.h"
#include "ui/tip_word_sc.h"
#include "ui/ui_mgr.h"

using namespace VUtils::SomeExFun;

// ---------------- ChoosePanel ----------------

void ChoosePanel::OnCreate() {
    SlidePanel::OnCreate();
    for (int lvl = 1; lvl <= MAX_LVL_NUM; ++lvl) lvlData.push_back(lvl);
    list = node().GetComponentAt<VListSc>(LIST_PATH);
    if (!list) {
        plat::Log::Error(std::string("ChoosePanel/OnCreate()/ 缺少列表 ") + LIST_PATH);
        return;
    }
    list->InitFirstCell<LvlCellSc>();
    // The ten levels fit the ring, so each keeps its own cell; more would share.
    list->ReuseCellsNearClip();
}

void ChoosePanel::PopUp() {
    SlidePanel::PopUp();
    if (list) list->Init(lvlData);
}

// ---------------- LvlCellSc ----------------

void LvlCellSc::OnCreated() {
    lvlNumTxt = node().GetComponentAt<plat::Text>("lvlNumTxt");
    up = node().Find("up");
    stars = node().Find(STARS);
    if (!lvlNumTxt || !up)
        plat::Log::Error("LvlCellSc/OnCreated()/ 关卡格子缺少 lvlNumTxt 或 up：" + node().Path());
}

void LvlCellSc::Init(const std::any& obj, VListSc& _list) {
    VCellSc<int>::Init(obj, _list);
    const int lvl = data();
    if (up) {
        if (lvl > SaveData::Ins().maxLvl && lvl > ChoosePanel::FREE_LVL_NUM)
            Show(*up);
        else
            Hide(*up);
    }
    if (lvlNumTxt) lvlNumTxt->SetText("第" + std::to_string(lvl) + "关");
    ShowStars();
}

void LvlCellSc::ShowStars() {
    if (!stars) return;
    const LevelBest* best = LevelBests::Ins().Best(data());
    if (!best || (up && up->activeSelf())) {
        Hide(*stars);
        return;
    }
    Show(*stars);
    for (int k = 1; k <= LevelBests::MAX_STARS; ++k)
        if (plat::Image* star = stars->GetComponentAt<plat::Image>("Star" + std::to_string(k)))
            star->SetSprite(k <= best->stars ? PassLvlDlg::STAR_ON_SPRITE
                                             : PassLvlDlg::STAR_OFF_SPRITE);
}

void LvlCellSc::OnTap() {
    VCellSc<int>::OnTap();
    plat::PlaySound(sound::BUTTON);  // a cell is pressed like any button, locked or not
    if (up && up->activeSelf()) {
        TipWordTextSc::Show(LOCKED_TIP, TipWordTextSc::GAME_TOAST_SECONDS);
        return;
    }
    LevelPanel* panel = UIMgr::GU<LevelPanel>();
    if (!panel) return;
    panel->EnterLvl(
        data(),
        [] {
            UIMgr::Ins().ShowPanel<LevelPanel>();
            UIMgr::Ins().ClosePanel<ChoosePanel>();
        },
        nullptr);
}
