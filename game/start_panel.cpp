#include "game/start_panel.h"

#include "platform/resources.h"

void StartPanel::OnBtnClick() {
    BasePanel::OnBtnClick();
    // Entering a level and opening the chooser are added with the level flow.
    const std::string clicked = ClickedName();
    if (clicked == "StartBtn") {
    } else if (clicked == "ChooseBtn") {
    }
}

REGISTER_COMPONENT(StartPanel);
