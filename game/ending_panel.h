#pragma once
// The ending, after the last level: the best stars of every level, a celebration
// and one button back to the title. After the last level it goes before the
// title's toast; from the title it can be seen again once earned.
#include <any>

#include "platform/object.h"
#include "ui/base_panel.h"
#include "ui/v_list_sc.h"

class EndingPanel : public BasePanel {
    SPOT_COMPONENT(EndingPanel)
  public:
    static constexpr const char* LIST_PATH = "Levels";
    static constexpr const char* CELEBRATION = "Celebration";
    static constexpr const char* BACK_BTN = "BackBtn";
    static constexpr float SWAY_SECONDS = 1.6f;  // one swing of the celebration

    // Earned by finishing the last level (since its best is kept).
    static bool Earned();

    void OnCreate() override;
    // Over everything on the normal layer, with the stars of this moment.
    void OnEnter() override;
    void OnExit() override;
    void OnBtnClick() override;
    // Whether its button also shows the title's toast of a finished game.
    void setToastOnLeave(bool value) { toastOnLeave_ = value; }

  private:
    void Sway();

    plat::Ref<VListSc> list;
    bool toastOnLeave_ = false;
};

// One level's line of the ending: its name and best stars.
class EndingCellSc : public VCellParSc {
    SPOT_COMPONENT(EndingCellSc)
  public:
    void Init(const std::any& obj, VListSc& _list) override;
};
