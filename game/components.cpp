#include "game/components.h"

#include "game/ad_video_screen_sc.h"
#include "game/choose_panel.h"
#include "game/ending_panel.h"
#include "game/level_panel.h"
#include "game/lvl_pic_sc.h"
#include "game/main_sc.h"
#include "game/on_app_sc.h"
#include "game/pass_lvl_dlg.h"
#include "game/pic_zoom_sc.h"
#include "game/quit_ask_sc.h"
#include "game/start_panel.h"
#include "platform/resources.h"
#include "ui/components.h"

void RegisterGameComponents() {
    RegisterUiComponents();
    plat::RegisterComponent<AdVideoScreenSc>();
    plat::RegisterComponent<ChoosePanel>();
    plat::RegisterComponent<LvlCellSc>();
    plat::RegisterComponent<EndingPanel>();
    plat::RegisterComponent<EndingCellSc>();
    plat::RegisterComponent<LevelPanel>();
    plat::RegisterComponent<CirclePreSc>();
    plat::RegisterComponent<LvlPicSc>();
    plat::RegisterComponent<SpotTwinSc>();
    plat::RegisterComponent<MainSc>();
    plat::RegisterComponent<OnAppSc>();
    plat::RegisterComponent<PassLvlDlg>();
    plat::RegisterComponent<StartPanel>();
    plat::RegisterComponent<PicZoomSc>();
    plat::RegisterComponent<MissTapSc>();
    plat::RegisterComponent<QuitAskSc>();
}
