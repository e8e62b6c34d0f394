/*
 * Runs the title screen: it wires the sound switch once at creation, refreshes the star total and
 * the ending's button at each entry, and sends clicks to the other panels by button name. The
 * switch's look and the game's sound both follow the state kept by GameSound, which is read before
 * the callbacks are attached.
 */
#include "game/start_panel.h"

#include "data/levels.h"
#include "data/network_time.h"
#include "data/save_data.h"
#include "framework/some_utils.h"
#include "game/choose_panel.h"
#include "game/ending_panel.h"
#include "game/game_sound.h"
#include "game/level_bests.h"
#include "game/level_panel.h"
#include "platform/log.h"
#include "ui/tip_word_sc.h"
#include "ui/toggle_btn_sc.h"
#include "ui/ui_mgr.h"

namespace {
// Each part is optional: a switch without an image, a "StateTxt" or a ToggleBtnSc just skips that
// part of the look.
void ShowSoundState(plat::Node& soundSwitch, bool on) {
    if (plat::Image* image = soundSwitch.GetComponent<plat::Image>())
        image->SetSprite(on ? StartPanel::SOUND_ON_SPRITE : StartPanel::SOUND_OFF_SPRITE);
    plat::Text* state = soundSwitch.GetComponentAt<plat::Text>("StateTxt");
    if (!state) return;
    state->SetText(on ? "开" : "关");
    if (const ToggleBtnSc* button = soundSwitch.GetComponent<ToggleBtnSc>())
        state->SetColor(on ? button->onTxtColor : button->offTxtColor);
}

// The switch reports its state on every enabling too; only a change is the player's.
void SwitchSound(ToggleBtnSc& button, bool on) {
    GameSound& sound = GameSound::Ins();
    // Read before SetSoundOn, which would otherwise hide the difference. A repeated report still
    // refreshes the look but gives no click effect or sound.
    const bool changed = sound.soundOn() != on;
    sound.SetSoundOn(on);
    ShowSoundState(button.node(), on);
    if (!changed) return;
    SomeUtils::BtnClkEff(button.node(), true);
    plat::PlaySound(sound::BUTTON);
}
}  // namespace

void StartPanel::OnCreate() {
    BasePanel::OnCreate();
    plat::Node* soundSwitch = node().Find(SOUND_SWITCH);
    ToggleBtnSc* button = soundSwitch ? soundSwitch->GetComponent<ToggleBtnSc>() : nullptr;
    plat::Toggle* toggle = soundSwitch ? soundSwitch->GetComponent<plat::Toggle>() : nullptr;
    if (!button || !toggle) {
        plat::Log::Error(std::string("StartPanel/OnCreate()/ 缺少声音开关 ") + SOUND_SWITCH +
                         "，请检查面板资源");
        return;
    }
    // Before the callbacks: the stored state is no change of the player's.
    const bool on = GameSound::Ins().soundOn();
    toggle->SetIsOn(on);
    // Called directly because the callbacks, which would also do this, are not attached yet.
    ShowSoundState(*soundSwitch, on);
    button->onIsOn = [](ToggleBtnSc& b) { SwitchSound(b, true); };
    button->onIsOff = [](ToggleBtnSc& b) { SwitchSound(b, false); };
}

void StartPanel::OnEnter() {
    BasePanel::OnEnter();
    GameSound::Ins().PlayTitleTune(true);
    if (plat::Text* total = node().GetComponentAt<plat::Text>(TOTAL_STARS_TXT))
        total->SetText(std::to_string(LevelBests::Ins().TotalStars()) + "/" +
                       std::to_string(levels::MAX_LVL_NUM * LevelBests::MAX_STARS));
    // Set either way at each entry, so the button appears on the first return to the title after
    // the ending is earned.
    if (plat::Node* ending = node().Find(ENDING_BTN)) ending->SetActive(EndingPanel::Earned());
}

void StartPanel::OnBtnClick() {
    BasePanel::OnBtnClick();
    const std::string clicked = ClickedName();
    if (clicked == "StartBtn") {
        // The level panel is shown from the callback handed to EnterLvl, not here, while the daily
        // branch shows it itself right after EnterDaily.
        if (LevelPanel* panel = UIMgr::GU<LevelPanel>())
            panel->EnterLvl(
                SaveData::Ins().maxLvl, [] { UIMgr::Ins().ShowPanel<LevelPanel>(); }, nullptr);
    } else if (clicked == DAILY_BTN) {
        // Today is the network day, the one the video cap counts on.
        if (LevelPanel* panel = UIMgr::GU<LevelPanel>()) {
            panel->EnterDaily(NetworkTime::Ins().Now());
            UIMgr::Ins().ShowPanel<LevelPanel>();
        }
    } else if (clicked == "ChooseBtn") {
        if (ChoosePanel* chooser = UIMgr::GU<ChoosePanel>()) chooser->PopUp();
    } else if (clicked == ENDING_BTN) {
        // Set before the panel is shown, so that this visit is already marked as one without the
        // toast on leaving.
        if (EndingPanel* ending = UIMgr::GU<EndingPanel>()) ending->setToastOnLeave(false);
        UIMgr::Ins().ShowPanel<EndingPanel>();
    }
}

void StartPanel::ShowEnding() {
    TipWordTextSc::Show(ENDING_TIP, TipWordTextSc::GAME_TOAST_SECONDS);
}
