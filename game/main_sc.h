#pragma once
// The entry component of the start-up scene. On creation it loads the save
// record, waits one delayed frame and asks the network clock for the time;
// frames go on while it waits. With the answer it shows the title panel and
// attaches OnAppSc; without one it shows the network error dialog and removes
// itself.
#include "platform/scene.h"

class MainSc : public plat::Component {
    SPOT_COMPONENT(MainSc)
  public:
    void OnCreated() override { initGame(); }

  private:
    void initGame();
    void queryTime();
    void gameStart();
    void showNetworkError();
};
