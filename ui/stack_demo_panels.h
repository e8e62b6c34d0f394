#pragma once
// Two small panels that show the stack panel manager at work; the game itself
// does not use them. StartPage hides every other panel while it is up, and its
// "StartBtn" swaps it for GamePanel; GamePanel is stacked and its "CloseBtn"
// closes the top of the stack.
#include "ui/base_panel.h"

class GamePanel : public BasePanel {
    SPOT_COMPONENT(GamePanel)
  public:
    GamePanel();
    void OnBtnClick() override;
};

class StartPage : public BasePanel {
    SPOT_COMPONENT(StartPage)
  public:
    StartPage();
    void OnBtnClick() override;
};
