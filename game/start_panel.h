#pragma once
// The title panel, the first screen after start-up.
#include "ui/base_panel.h"

class StartPanel : public BasePanel {
    SPOT_COMPONENT(StartPanel)
  public:
    void OnBtnClick() override;
};
