#include "game/main_sc.h"

#include <any>

#include "ads/ad_mgr.h"
#include "data/network_time.h"
#include "data/save_data.h"
#include "framework/some_ex_fun.h"
#include "framework/some_utils.h"
#include "game/on_app_sc.h"
#include "game/start_panel.h"
#include "ui/tip_dlg.h"
#include "ui/ui_mgr.h"

void MainSc::initGame() {
    SaveData::Ins().Load();
    AdMgr::Ins().Init();
    SomeUtils::WaitOneFrame(*this, [this] { queryTime(); });
}

void MainSc::queryTime() {
    // The clock's callbacks are plain fields of a singleton that outlives this scene.
    const plat::Ref<MainSc> self(this);
    NetworkTime& clock = NetworkTime::Ins();
    clock.failCall = [self] {
        if (self) self->showNetworkError();
    };
    clock.succCall = [self] {
        if (self) self->gameStart();
    };
    // The answer is taken at the start of a later frame; the window goes on meanwhile.
    clock.GetNetworkTime();
}

void MainSc::gameStart() {
    SaveData::Ins().Init();
    node().AddComponent<OnAppSc>();
    UIMgr::Ins().ShowPanel<StartPanel>();
    // A title that cannot be loaded (its resource is broken) would leave the player
    // an empty background behind a log line.
    if (!UIMgr::Ins().IsLoaded<StartPanel>()) showErrorDialog(BROKEN_TITLE_TXT);
    if (!SaveData::Ins().savesThisRun()) showProgressNotKept();
}

// The player would otherwise learn it only at the next start, from level 1 or an older record.
void MainSc::showProgressNotKept() {
    if (TipDlg* tip = UIMgr::GU<TipDlg>()) {
        tip->setTxt(NOT_KEPT_TITLE, NOT_KEPT_CONTENT, std::nullopt, false);
        tip->PopUp(std::any());
    }
}

void MainSc::showNetworkError() {
    showErrorDialog("请求网络失败，请检查网络连接");
    // At the end of the frame: this very component is running.
    Destroy();
}

void MainSc::showErrorDialog(const std::string& content) {
    if (TipDlg* tip = UIMgr::GU<TipDlg>()) {
        tip->PopUp(std::any());
        if (plat::Node* closeBtn = tip->GetCloseBtn()) VUtils::SomeExFun::Hide(*closeBtn);
        tip->setTxt("错误", content, std::nullopt, false);
    }
}
