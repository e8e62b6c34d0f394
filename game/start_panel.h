#pragma once
// The title panel, the first screen after start-up. It plays the title's tune
// while shown, carries the sound switch, and greets a player who has just
// finished the last level.
#include <string>

#include "ui/base_panel.h"

class StartPanel : public BasePanel {
    SPOT_COMPONENT(StartPanel)
  public:
    static constexpr const char* SOUND_SWITCH = "SoundGroup/SoundSwitch";
    static constexpr const char* SOUND_ON_SPRITE = "Vantle/Sprites/BtnOrangeSmall";
    static constexpr const char* SOUND_OFF_SPRITE = "Vantle/Sprites/BtnGreySmall";
    static inline const std::string ENDING_TIP = "恭喜你通关全部关卡！";
    static constexpr const char* TOTAL_STARS_TXT = "TotalStars/TotalStarsTxt";
    static constexpr const char* ENDING_BTN = "EndingBtn";  // the ending again, once earned
    static constexpr const char* DAILY_BTN = "DailyBtn";    // today's puzzle, at once

    // Sets the switch from the stored state and wires it to the game's sound.
    void OnCreate() override;
    // Also shows the total of the best stars, out of all there are, and the
    // ending's button once it is earned.
    void OnEnter() override;
    void OnBtnClick() override;
    // The toast of a finished game; the level panel calls it once the last level is passed.
    void ShowEnding();
};
