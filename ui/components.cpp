/*
 * Registers the component classes of the UI, one call per class, after those of the framework. A
 * new component that resources should be able to create needs its own line here; BasePanel and
 * DialogPanel serve as bases and have none.
 */
#include "ui/components.h"

#include "framework/components.h"
#include "platform/resources.h"
#include "ui/black_scrn_eff_sc.h"
#include "ui/son_txt_sc.h"
#include "ui/stack_demo_panels.h"
#include "ui/switch_btn_group_sc.h"
#include "ui/tip_dlg.h"
#include "ui/toggle_btn_sc.h"
#include "ui/ui_camera.h"
#include "ui/v_list_sc.h"
#include "ui/v_scroll_list_sc.h"

void RegisterUiComponents() {
    RegisterFrameworkComponents();
    plat::RegisterComponent<BlackScrnEffSc>();
    plat::RegisterComponent<SonTxtSc>();
    plat::RegisterComponent<GamePanel>();
    plat::RegisterComponent<StartPage>();
    plat::RegisterComponent<SwitchBtnGroupSc>();
    plat::RegisterComponent<TipDlg>();
    plat::RegisterComponent<ToggleBtnSc>();
    plat::RegisterComponent<UICamera>();
    plat::RegisterComponent<VListSc>();
    plat::RegisterComponent<CellSc>();
    plat::RegisterComponent<VScrollListSc>();
}
