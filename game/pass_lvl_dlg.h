#pragma once
// The pass dialog: its own dim over the finished picture (the pooled mask stays
// clear), the stars, time and best time of the play, and its next button (also
// the back key) goes on to the following level.
#include <any>
#include <string>

#include "ui/base_panel.h"

struct LevelPlay;

class PassLvlDlg : public DialogPanel {
    SPOT_COMPONENT(PassLvlDlg)
  public:
    static constexpr float MASK_ALPHA = 0.6f;  // the pooled mask's alpha for other dialogs
    static constexpr float DIM_ALPHA = 0.45f;  // the dialog's own dim over the level
    static constexpr float DIM_SECONDS = 0.25f;
    static constexpr float STARS_SECONDS = 0.9f;  // the earned stars pop in one after another
    static constexpr const char* DIM = "Dim";
    static constexpr const char* STAR_ON_SPRITE = "Vantle/Img/StarOn";
    static constexpr const char* STAR_OFF_SPRITE = "Vantle/Img/StarOff";

    // "Stars/Star1" .. "Stars/Star3".
    static std::string StarPath(int k) { return "Stars/Star" + std::to_string(k); }
    // Whole seconds as m:ss.
    static std::string Clock(double seconds);

    using DialogPanel::PopUp;
    void PopUp(std::any obj) override;
    void OnExit() override;
    void OnBtnClick() override;
    // What this play earned; after PopUp.
    void ShowPlay(const LevelPlay& play);
};
