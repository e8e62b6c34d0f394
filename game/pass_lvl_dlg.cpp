/*
 * Shows the stars, time and best of a passed picture and leads on when its button is pressed.
 * PopUp comes first and puts back the texts that OnCreate read from the resource; ShowPlay or
 * ShowDaily then fills in the result, so the daily wording does not stay on for a numbered level.
 * All the stars of one showing are moved by a single tween.
 */
#include "game/pass_lvl_dlg.h"

#include <algorithm>
#include <cmath>

#include "game/daily_record.h"
#include "game/game_sound.h"
#include "game/level_bests.h"
#include "game/level_panel.h"
#include "platform/scene_tree.h"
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
    // Outside its span a star rests at 0 or 1. In between it grows to about 1.1 near t = 0.58 and
    // settles back to 1.
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}
}  // namespace

std::string PassLvlDlg::Clock(double seconds) {
    // Fractions are cut, not rounded, and minutes run on past the hour: 41.9 gives 0:41, 125 gives
    // 2:05 and 3600 gives 60:00. A negative time gives 0:00.
    const long whole = std::max(0L, static_cast<long>(seconds));
    const long s = whole % 60;
    return std::to_string(whole / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

std::string PassLvlDlg::StreakText(int streak, int bestStreak) {
    std::string text = "连续挑战 " + std::to_string(streak) + " 天";
    if (bestStreak > streak) text += "（最长 " + std::to_string(bestStreak) + " 天）";
    return text;
}

void PassLvlDlg::OnCreate() {
    DialogPanel::OnCreate();
    if (const plat::Text* content = node().GetComponentAt<plat::Text>("ContentTxt"))
        contentText_ = content->text();
    if (const plat::Text* next = node().GetComponentAt<plat::Text>("NextBtn/Txt"))
        nextText_ = next->text();
}

void PassLvlDlg::SetText(const char* path, const std::string& text) {
    if (plat::Text* label = node().GetComponentAt<plat::Text>(path)) label->SetText(text);
}

void PassLvlDlg::PopUp(std::any obj) {
    DialogPanel::PopUp(obj);
    SetText("ContentTxt", contentText_);
    SetText("NextBtn/Txt", nextText_);
    // The dialog fades in a dim of its own, so the mask is made invisible here; OnExit gives it
    // its alpha back.
    SetMaskAlpha(backGround, 0);
    if (plat::Image* dim = node().GetComponentAt<plat::Image>(DIM)) {
        dim->SetAlpha(0);
        plat::tween::Fade(*dim, DIM_ALPHA, DIM_SECONDS).SetRealTime(true);
    }
    plat::PlaySound(sound::PASSED);
}

void PassLvlDlg::ShowPlay(const LevelPlay& play) {
    ShowStars(play.stars);
    SetText("TimeTxt", "用时 " + Clock(play.seconds));
    SetText("BestTxt", "最佳 " + Clock(play.best.seconds) + (play.newBestTime ? "  新纪录！" : ""));
}

void PassLvlDlg::ShowDaily(const DailySolve& solve, int stars) {
    ShowStars(stars);
    SetText("TimeTxt", "用时 " + Clock(solve.seconds));
    // Shorter than a level's "best  new record": the label holds no more.
    SetText("BestTxt",
            (solve.newDayBest ? "今日新纪录 " : "今日最佳 ") + Clock(solve.state.lastDaySeconds));
    SetText("ContentTxt", StreakText(solve.state.streak, solve.state.bestStreak));
    SetText("NextBtn/Txt", DAILY_NEXT_TXT);
}

void PassLvlDlg::ShowStars(int stars) {
    std::vector<plat::Ref<plat::Node>> earned;
    for (int k = 1; k <= LevelBests::MAX_STARS; ++k) {
        plat::Node* star = node().Find(StarPath(k));
        if (!star) continue;
        // The pop of an earlier showing may still run and would go on scaling these stars.
        plat::tween::KillTweensOf(*star);
        if (plat::Image* image = star->GetComponent<plat::Image>())
            image->SetSprite(k <= stars ? STAR_ON_SPRITE : STAR_OFF_SPRITE);
        star->SetLocalScale(plat::Vec3::All(k <= stars ? 0.0f : 1.0f));
        if (k <= stars) earned.emplace_back(*star);
    }
    // One after another: each star pops over the first 0.4 of its own third of the time.
    auto step = [earned](float t) {
        // With i from 0, three stars pop over 0 to 0.45, 0.25 to 0.70 and 0.50 to 0.95 of the run,
        // so neighbours overlap.
        for (std::size_t i = 0; i < earned.size(); ++i)
            if (plat::Node* star = earned[i].get())
                star->SetLocalScale(plat::Vec3::All(PopScale((t - 0.25f * i) / 0.45f)));
    };
    // With no star earned there is nothing to move, and front() needs an element.
    if (!earned.empty())
        plat::tween::Float(
            tree().tweens(), [] { return 0.0f; }, step, 1, STARS_SECONDS)
            .SetEase(plat::Ease::Linear)
            .SetRealTime(true)
            .SetTarget(plat::Ref<plat::Object>(*earned.front()));
}

void PassLvlDlg::OnExit() {
    // The mask goes back to the pool as the other dialogs expect it.
    SetMaskAlpha(backGround, MASK_ALPHA);
    DialogPanel::OnExit();
}

void PassLvlDlg::OnBtnClick() {
    DialogPanel::OnBtnClick();
    if (ClickedName() != "NextBtn") return;
    // The dialog leaves before PassLvl runs, as that may open the gate's dialog or another panel.
    OnExit();
    if (LevelPanel* panel = UIMgr::GU<LevelPanel>()) panel->PassLvl();
}
