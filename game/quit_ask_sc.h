#pragma once
// On the title, the back key asks through the tip dialog whether to leave; 确定 quits.
#include "platform/input.h"
#include "platform/scene.h"

class QuitAskSc : public plat::Component, public plat::BackReceiver {
    SPOT_COMPONENT(QuitAskSc)
  public:
    static constexpr const char* QUIT_TITLE = "提示";
    static constexpr const char* QUIT_TEXT = "退出游戏？";
    static constexpr const char* QUIT_OK = "确定";

    void OnBack() override;
};
