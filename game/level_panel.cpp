/*
 * Runs one play of a picture at a time, a numbered level or the puzzle of the day, with dailyDay_
 * deciding which. Either kind of picture goes through TakePicture, which replaces the old one and
 * starts the clock, misses and hint flag afresh. A found spot calls UpdateView, which on the last
 * spot records the play, pops up the pass dialog and, for a numbered level, raises the saved
 * maxLvl. The dialog's button leads through PassLvl to EnterLvl and its gate. dailyRequest_ ties a
 * waiting making to the request that started it, so a late one is dropped.
 */
#include "game/level_panel.h"

#include <algorithm>
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "ads/ad_mgr.h"
#include "data/levels.h"
#include "data/save_data.h"
#include "framework/some_ex_fun.h"
#include "game/daily_level.h"
#include "game/daily_record.h"
#include "game/ending_panel.h"
#include "game/game_sound.h"
#include "game/level_bests.h"
#include "game/lvl_pic_sc.h"
#include "game/pass_lvl_dlg.h"
#include "game/pic_zoom_sc.h"
#include "game/start_panel.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "ui/tip_dlg.h"
#include "ui/ui_mgr.h"

using namespace VUtils::SomeExFun;

void LevelPanel::OnCreate() {
    BasePanel::OnCreate();
    plat::Node& self = node();
    auto text = [&self](const char* path) -> plat::Text* {
        plat::Text* label = self.GetComponentAt<plat::Text>(path);
        if (!label)
            plat::Log::Error(std::string("LevelPanel/OnCreate()/ 缺少文本 ") + path +
                             "，请检查面板资源");
        return label;
    };
    lvlText = text("lvlText");
    wrongNumTxt = text("wrongNumTxt");
    tipBtn = self.Find("TipBtn");
    videoIco = self.Find("TipBtn/videoIco");
    if (!videoIco) plat::Log::Error("LevelPanel/OnCreate()/ 缺少节点 TipBtn/videoIco");
    nextLvlBtn = self.Find(NEXT_LVL_BTN);
    makingTxt = self.Find(MAKING_TXT);
    // Kept because MakeDaily writes the failure text over this label and initDaily has to put the
    // making text back.
    if (const plat::Text* label = makingTxt ? makingTxt->GetComponent<plat::Text>() : nullptr)
        makingText_ = label->text();
    if (lvlText) lvlTextSize_ = lvlText->fontSize();
}

bool LevelPanel::RoutesButton(const plat::Button& button) const {
    return !button.node().GetComponent<CirclePreSc>();
}

void LevelPanel::OnEnter() {
    BasePanel::OnEnter();
    GameSound::Ins().PlayTitleTune(false);
    // A picture loaded while the panel was hidden is replaced by one made under the shown panel.
    initLvl();
    // For the puzzle of the day no picture is held yet, so this empties the counter; MakeDaily
    // calls it again.
    UpdateView();
}

void LevelPanel::OnExit() {
    BasePanel::OnExit();
    // A level's picture stays until it is replaced. The puzzle of the day is torn down here, and
    // raising dailyRequest_ stops a making that still waits.
    if (!dailyDay_) return;
    dailyDay_.reset();
    ++dailyRequest_;
    if (makingTxt) Hide(*makingTxt);
    if (plat::Node* picture = lvlPicSc ? &lvlPicSc->node() : nullptr) picture->Destroy();
    lvlPicSc = nullptr;
}

// A null clone, or one without LvlPicSc, leaves lvlPicSc empty: the hint button goes, UpdateView
// shows no count and nothing can pass. The play's state is reset either way.
void LevelPanel::TakePicture(plat::Node* clone, const std::string& what) {
    if (plat::Node* old = lvlPicSc ? &lvlPicSc->node() : nullptr) old->Destroy();
    lvlPicSc = clone ? clone->GetComponent<LvlPicSc>() : nullptr;
    if (!lvlPicSc) {
        plat::Log::Error("LevelPanel/initLvl()/ 关卡加载失败 " + what);
        if (clone) clone->Destroy();
    } else {
        clone->AddComponent<PicZoomSc>();
    }
    OfferHint();
    if (nextLvlBtn) Hide(*nextLvlBtn);
    // Taken here and not at the request, so the time spent making the puzzle of the day does not
    // count.
    playStart_ = plat::Time::time();
    misses_ = 0;
    hinted_ = false;
    recorded_ = false;
}

void LevelPanel::initLvl() {
    // A day still set wins over currLvlNum, so EnterLvl clears it before loading.
    if (dailyDay_) {
        initDaily();
        return;
    }
    const std::string path = LVL_PRE_PATH + std::to_string(currLvlNum);
    TakePicture(tree().resources().Instantiate(path, node()), path);
    if (lvlText) {
        lvlText->SetFontSize(lvlTextSize_);
        lvlText->SetText("第" + std::to_string(currLvlNum) + "关");
    }
    // The icon's visibility is also the rule for the price: OnBtnClick asks for a video just when
    // it is active.
    if (videoIco) {
        if (currLvlNum <= levels::FREE_LVL_NUM)
            Hide(*videoIco);
        else
            Show(*videoIco);
    }
}

void LevelPanel::EnterDaily(DateTime day) {
    dailyDay_ = day.Date();
}

void LevelPanel::initDaily() {
    if (plat::Node* old = lvlPicSc ? &lvlPicSc->node() : nullptr) old->Destroy();
    lvlPicSc = nullptr;
    OfferHint();
    if (nextLvlBtn) Hide(*nextLvlBtn);
    const DateTime day = *dailyDay_;
    if (lvlText) {
        lvlText->SetFontSize(DAILY_TITLE_SIZE);
        lvlText->SetText(daily::Title(day));
    }
    if (videoIco) Show(*videoIco);  // its hint is a video, as above the free levels
    if (makingTxt) {
        if (plat::Text* label = makingTxt->GetComponent<plat::Text>()) label->SetText(makingText_);
        Show(*makingTxt);
        makingTxt->SetAsLastSibling();
    }
    // Shown first: the making takes longer than a frame, and the next frame makes it.
    const int request = ++dailyRequest_;
    auto waited = std::make_shared<bool>(false);
    tree().engine().StartStepRoutine(*this, [this, request, waited] {
        // dailyDay_ is emptied only where dailyRequest_ is raised too, so this test also guards
        // the dereference in MakeDaily. Entering raises 0 to 1, leaving makes it 2, and the
        // routine that holds 1 ends here.
        if (request != dailyRequest_) return false;
        if (!*waited) {
            *waited = true;
            return true;
        }
        MakeDaily();
        return false;
    });
}

void LevelPanel::MakeDaily() {
    plat::Node* clone = daily::MakePicture(*dailyDay_, node(), dailyMaker_);
    // The making label is still shown, so the failure text takes its place there; dailyDay_ stays
    // set until the player leaves.
    if (!clone) {
        if (plat::Text* label = makingTxt ? makingTxt->GetComponent<plat::Text>() : nullptr)
            label->SetText(MAKING_FAILED);
        return;
    }
    TakePicture(clone, daily::ROOT_NAME);
    if (makingTxt) Hide(*makingTxt);
    UpdateView();
}

void LevelPanel::PassDaily() {
    std::optional<DailySolve> solve;
    // A further look at the finished picture pops the dialog up again but records nothing and
    // hands it no result.
    if (!recorded_) {
        recorded_ = true;
        solve = DailyRecord::Ins().Record(*dailyDay_, plat::Time::time() - playStart_);
    }
    if (PassLvlDlg* dlg = UIMgr::GU<PassLvlDlg>()) {
        // PopUp puts the resource's texts back, so it must come before ShowDaily writes its own.
        dlg->PopUp(std::any());
        if (solve) dlg->ShowDaily(*solve, LevelBests::StarsFor(hinted_, misses_));
    }
}

void LevelPanel::UpdateView() {
    LvlPicSc* picture = lvlPicSc.get();
    if (!picture) {
        // Without a picture there is nothing to find, and nothing may pass.
        if (wrongNumTxt) wrongNumTxt->SetText("");
        return;
    }
    const int found = picture->foundNum();
    const int total = picture->totalWrongNum();
    if (wrongNumTxt) wrongNumTxt->SetText(std::to_string(found) + "/" + std::to_string(total));
    if (found != total) return;
    if (dailyDay_) {
        PassDaily();
        return;
    }

    std::optional<LevelPlay> play;
    if (!recorded_) {
        recorded_ = true;
        play =
            LevelBests::Ins().Record(currLvlNum, hinted_, misses_, plat::Time::time() - playStart_);
    }
    if (PassLvlDlg* dlg = UIMgr::GU<PassLvlDlg>()) {
        dlg->PopUp(std::any());
        if (play) dlg->ShowPlay(*play);
    }
    SaveData& save = SaveData::Ins();
    // Does not lower maxLvl: with maxLvl at 9, replaying level 3 gives max(4, 9) = 9 and nothing
    // is written, while passing 9 gives 10 unless the last level caps it.
    const int raised = std::min(std::max(currLvlNum + 1, save.maxLvl), levels::MAX_LVL_NUM);
    if (raised > save.maxLvl) {
        save.maxLvl = raised;
        // At once: a passed level must survive the game being killed before the next pause.
        save.Save();
    }
}

void LevelPanel::OnBtnClick() {
    BasePanel::OnBtnClick();
    const std::string clicked = ClickedName();
    if (clicked == "TipBtn") {
        if (!videoIco || !videoIco->activeSelf()) {
            GiveHint();
            return;
        }
        AdMgr::Ins().PlayVdAd(*this, [this] { GiveHint(); });
    } else if (clicked == "CloseBtn") {
        OnExit();
        UIMgr::Ins().ShowPanel<StartPanel>();
    } else if (clicked == NEXT_LVL_BTN) {
        EnterNext();
    }
}

void LevelPanel::OfferHint() {
    if (!tipBtn) return;
    if (lvlPicSc)
        Show(*tipBtn);
    else
        Hide(*tipBtn);
}

void LevelPanel::GiveHint() {
    // The video's callback can come after the picture was let go; then there is nothing to hint at
    // and the play is not marked.
    if (!lvlPicSc) return;
    lvlPicSc->ShowTip();
    hinted_ = true;
}

void LevelPanel::EnterLvl(int lvl, SomeUtils::SomeCallBack okCall,
                          SomeUtils::SomeCallBack cancelCall) {
    currLvlNum = lvl;
    dailyDay_.reset();
    ++dailyRequest_;
    // A free level is loaded and okCall run before this returns; a gated one returns with the
    // dialog open and the old picture still in place.
    if (lvl <= levels::FREE_LVL_NUM) {
        initLvl();
        if (okCall) okCall();
        return;
    }
    TipDlg* tip = UIMgr::GU<TipDlg>();
    if (!tip) {
        plat::Log::Error("LevelPanel/EnterLvl()/ 无法打开广告提示框，关卡 " + std::to_string(lvl));
        return;
    }
    tip->setTxt("提示", "开启新的一关，需要观看一段广告，是否观看？", std::nullopt, true);
    // The dialog is shared: the title's leave question captions this button too.
    if (tip->okTxt) tip->okTxt->SetText(WATCH_TXT);
    // The shared dialog's callback may outlive this panel: the video still plays, unrewarded.
    const plat::Ref<LevelPanel> self(this);
    tip->okCallBack = [self, okCall] {
        AdMgr::Ins().PlayVdAd([self, okCall] {
            // okCall may capture the panel, so it is skipped along with the load once the panel is
            // gone.
            if (!self) return;
            self->initLvl();
            if (okCall) okCall();
        });
    };
    tip->callBack = [cancelCall] {
        if (cancelCall) cancelCall();
    };
    tip->PopUp(std::any());
}

void LevelPanel::PassLvl() {
    // Tested first: OnExit empties dailyDay_, and currLvlNum must not move for the puzzle of the
    // day.
    if (dailyDay_) {
        OnExit();
        UIMgr::Ins().ShowPanel<StartPanel>();
        return;
    }
    ++currLvlNum;
    if (currLvlNum > levels::MAX_LVL_NUM) {
        OnExit();
        UIMgr::Ins().ShowPanel<StartPanel>();
        // The ending first; its button leaves it for the title's toast.
        if (EndingPanel* ending = UIMgr::GU<EndingPanel>()) {
            ending->setToastOnLeave(true);
            UIMgr::Ins().ShowPanel<EndingPanel>();
        } else if (StartPanel* title = UIMgr::GU<StartPanel>()) {
            title->ShowEnding();
        }
        return;
    }
    EnterNext();
    // Behind the gate: should it not lead on (declined, refused, closed early), the
    // finished picture keeps a way forward. Its load hides it again.
    if (currLvlNum > levels::FREE_LVL_NUM && nextLvlBtn) {
        Show(*nextLvlBtn);
        nextLvlBtn->SetAsLastSibling();  // over the picture
    }
}

// PassLvl has already raised currLvlNum, so the next button does not raise it again: after passing
// 5 and declining 6, it asks for 6, not 7.
void LevelPanel::EnterNext() {
    EnterLvl(
        currLvlNum, [this] { UpdateView(); }, nullptr);
}
