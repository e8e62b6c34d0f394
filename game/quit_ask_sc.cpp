/*
 * The back key fills in the tip dialog's texts and callbacks before popping it up; if there is no
 * dialog, it only logs an error.
 */
#include "game/quit_ask_sc.h"

#include <any>

#include "platform/log.h"
#include "ui/tip_dlg.h"
#include "ui/ui_mgr.h"

void QuitAskSc::OnBack() {
    TipDlg* tip = UIMgr::GU<TipDlg>();
    if (!tip) {
        plat::Log::Error("QuitAskSc/OnBack()/ 无法打开退出提示框");
        return;
    }
    tip->setTxt(QUIT_TITLE, QUIT_TEXT, std::nullopt, true);
    if (tip->okTxt) tip->okTxt->SetText(QUIT_OK);
    tip->okCallBack = [] { plat::RequestQuit(); };
    tip->callBack = nullptr;
    tip->PopUp(std::any());
}
