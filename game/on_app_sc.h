#pragma once
// Saves the record when the application is paused or quits; attached to the
// entry node once start-up has succeeded.
#include "platform/scene.h"

class OnAppSc : public plat::Component {
    SPOT_COMPONENT(OnAppSc)
  public:
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
};
