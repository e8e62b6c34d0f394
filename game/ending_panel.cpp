#include "game/ending_panel.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "data/levels.h"
#include "framework/some_ex_fun.h"
#include "game/game_sound.h"
#include "game/level_bests.h"
#include "game/pass_lvl_dlg.h"
#include "game/start_panel.h"
#include "platform/log.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "ui/ui_mgr.h"

using namespace VUtils::SomeExFun;

bool EndingPanel::Earned() {
    return LevelBests::Ins().Best(levels::MAX_LVL_NUM) != nullptr;
}

void EndingPanel::OnCreate() {
    BasePanel::OnCreate();
    list = node().GetComponentAt<VListSc>(LIST_PATH);
    if (!list) {
        plat::Log::Error(std::string("EndingPanel/OnCreate()/ 缺少列表 ") + LIST_PATH);
        return;
    }
    list->InitFirstCell<EndingCellSc>();
}

void EndingPanel::OnEnter() {
    BasePanel::OnEnter();
    node().SetAsLastSibling();
    if (list) {
        std::vector<int> lvls;
        for (int lvl = 1; lvl <= levels::MAX_LVL_NUM; ++lvl) lvls.push_back(lvl);
        list->Init(lvls);
    }
    plat::PlaySound(sound::PASSED);
    Sway();
}

// The cup and its confetti swing gently and breathe while the screen is up.
void EndingPanel::Sway() {
    plat::Node* celebration = node().Find(CELEBRATION);
    if (!celebration) return;
    plat::tween::KillTweensOf(*celebration);
    const plat::Ref<plat::Node> target(*celebration);
    auto swing = [target](float t) {
        plat::Node* n = target.get();
        if (!n) return;
        const float wave = std::sin(t * 2 * std::numbers::pi_v<float>);
        n->SetLocalScale(plat::Vec3::All(1 + 0.04f * wave));
    };
    plat::tween::Float(
        tree().tweens(), [] { return 0.0f; }, swing, 1, SWAY_SECONDS)
        .SetEase(plat::Ease::Linear)
        .SetRealTime(true)
        .SetTarget(plat::Ref<plat::Object>(*celebration))
        .OnComplete(*this, [this] {
            if (node().activeInHierarchy()) Sway();
        });
}

void EndingPanel::OnExit() {
    if (plat::Node* celebration = node().Find(CELEBRATION)) {
        plat::tween::KillTweensOf(*celebration);
        celebration->SetLocalScale(plat::Vec3::One());
    }
    BasePanel::OnExit();
}

void EndingPanel::OnBtnClick() {
    BasePanel::OnBtnClick();
    if (ClickedName() != BACK_BTN) return;
    OnExit();
    if (!toastOnLeave_) return;
    toastOnLeave_ = false;
    if (StartPanel* title = UIMgr::GU<StartPanel>()) title->ShowEnding();
}

void EndingCellSc::Init(const std::any& obj, VListSc& _list) {
    VCellParSc::Init(obj, _list);
    const int lvl = std::any_cast<int>(obj);
    if (plat::Text* name = node().GetComponentAt<plat::Text>("lvlNumTxt"))
        name->SetText("第" + std::to_string(lvl) + "关");
    const LevelBest* best = LevelBests::Ins().Best(lvl);
    for (int k = 1; k <= LevelBests::MAX_STARS; ++k)
        if (plat::Image* star =
                node().GetComponentAt<plat::Image>("Stars/Star" + std::to_string(k)))
            star->SetSprite(best && k <= best->stars ? PassLvlDlg::STAR_ON_SPRITE
                                                     : PassLvlDlg::STAR_OFF_SPRITE);
}
