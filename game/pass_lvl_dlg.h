#pragma once
// The pass dialog: its own dim over the finished picture (the pooled mask stays
// clear), the stars, time and best time of the play, and its next button (also
// the back key) goes on to the following level.
#include <any>
#include <string>

#include "ui/base_panel.h"

struct DailySolve;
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

    static constexpr const char* DAILY_NEXT_TXT = "返回标题";  // no next level after it

    // "连续挑战 N 天", and the best streak when it is longer.
    static std::string StreakText(int streak, int bestStreak);

    // Keeps the level texts of the resource.
    void OnCreate() override;
    using DialogPanel::PopUp;
    // The dialog as a level's pass; ShowDaily turns it into the daily puzzle's.
    void PopUp(std::any obj) override;
    void OnExit() override;
    void OnBtnClick() override;
    // What this play earned; after PopUp.
    void ShowPlay(const LevelPlay& play);
    // The puzzle of the day solved: this play's stars and time, the day's best, the
    // streak; its next button goes back to the title. After PopUp.
    void ShowDaily(const DailySolve& solve, int stars);

  private:
    void ShowStars(int stars);
    void SetText(const char* path, const std::string& text);

    std::string contentText_, nextText_;  // a level's, from the resource
};
