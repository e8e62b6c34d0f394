#pragma once
// The pass dialog: it stands over the finished picture without darkening it,
// and its next button goes on to the following level.
#include <any>

#include "ui/base_panel.h"

class PassLvlDlg : public DialogPanel {
    SPOT_COMPONENT(PassLvlDlg)
  public:
    static constexpr float MASK_ALPHA = 0.6f;  // the pooled mask's alpha for other dialogs

    using DialogPanel::PopUp;
    void PopUp(std::any obj) override;
    void OnExit() override;
    void OnBtnClick() override;
};
