#include "game/pass_lvl_dlg.h"

#include <algorithm>
#include <cmath>

#include "game/game_sound.h"
#include "game/level_bests.h"
#include "game/level_panel.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "ui/ui_mgr.h"

namespace {
void SetMaskAlpha(const plat::Ref<plat::Node>& mask, float alpha) {
    if (plat::Image* image = mask ? mask->GetComponent<plat::Image>() : nullptr)
        image->SetAlpha(alpha);
}

// A pop past full size and back, for t in [0, 1].
float PopScale(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}
}  // namespace

std::string PassLvlDlg::Clock(double seconds) {
    const long whole = std::max(0L, static_cast<long>(seconds));
    const long s = whole % 60;
    return std::to_string(whole / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

void PassLvlDlg::PopUp(std::any obj) {
    DialogPanel::PopUp(obj);
    SetMaskAlpha(backGround, 0);
    if (plat::Image* dim = node().GetComponentAt<plat::Image>(DIM)) {
        dim->SetAlpha(0);
        plat::tween::Fade(*dim, DIM_ALPHA, DIM_SECONDS).SetRealTime(true);
    }
    plat::PlaySound(sound::PASSED);
}

void PassLvlDlg::ShowPlay(const LevelPlay& play) {
    std::vector<plat::Ref<plat::Node>> earned;
    for (int k = 1; k <= LevelBests::MAX_STARS; ++k) {
        plat::Node* star = node().Find(StarPath(k));
        if (!star) continue;
        plat::tween::KillTweensOf(*star);
        if (plat::Image* image = star->GetComponent<plat::Image>())
            image->SetSprite(k <= play.stars ? STAR_ON_SPRITE : STAR_OFF_SPRITE);
        star->SetLocalScale(plat::Vec3::All(k <= play.stars ? 0.0f : 1.0f));
        if (k <= play.stars) earned.emplace_back(*star);
    }
    // One after another: each star pops over the first 0.4 of its own third of the time.
    auto step = [earned](float t) {
        for (std::size_t i = 0; i < earned.size(); ++i)
            if (plat::Node* star = earned[i].get())
                star->SetLocalScale(plat::Vec3::All(PopScale((t - 0.25f * i) / 0.45f)));
    };
    if (!earned.empty())
        plat::tween::Float([] { return 0.0f; }, step, 1, STARS_SECONDS)
            .SetEase(plat::Ease::Linear)
            .SetRealTime(true)
            .SetTarget(plat::Ref<plat::Object>(*earned.front()));
    if (plat::Text* time = node().GetComponentAt<plat::Text>("TimeTxt"))
        time->SetText("用时 " + Clock(play.seconds));
    if (plat::Text* best = node().GetComponentAt<plat::Text>("BestTxt"))
        best->SetText("最佳 " + Clock(play.best.seconds) + (play.newBestTime ? "  新纪录！" : ""));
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
