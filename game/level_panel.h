#pragma once
// The level panel: one level picture, its title, the counter of found spots,
// the hint and close buttons. Every entry into a level goes through EnterLvl:
// levels above the free ones wait behind a confirmation and a rewarded video.
#include <optional>
#include <string>
#include <utility>

#include "data/date_time.h"
#include "framework/some_utils.h"
#include "game/daily_level.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "ui/base_panel.h"

class LvlPicSc;

class LevelPanel : public BasePanel {
    SPOT_COMPONENT(LevelPanel)
  public:
    static constexpr const char* LVL_PRE_PATH = "LvlPre/Lvl-";
    static constexpr const char* WATCH_TXT = "观看";  // the gate's consent
    // On a finished picture whose pass did not lead into the next level.
    static constexpr const char* NEXT_LVL_BTN = "NextLvlBtn";
    // Over the picture while the puzzle of the day is made.
    static constexpr const char* MAKING_TXT = "MakingTxt";
    static constexpr const char* MAKING_FAILED = "今日谜题未能生成，请返回后再试";
    // The date takes more room than 第N关; small screens round the font up.
    static constexpr float DAILY_TITLE_SIZE = 50;

    void OnCreate() override;
    // The base wiring leaves out buttons on spots.
    bool RoutesButton(const plat::Button& button) const override;
    void OnEnter() override;
    // Leaving the puzzle of the day lets its picture go: it is made afresh each time.
    void OnExit() override;
    void OnBtnClick() override;

    // Refreshes the counter; when every spot is found, the pass dialog and the raised maxLvl.
    void UpdateView();
    void setCurrLvlNum(int value) { currLvlNum = value; }
    // Makes lvl the current level and loads it (behind the ad gate above the
    // free levels), then runs okCall; cancelCall runs when the gate is declined.
    // okCall runs only while this panel lives, so it may capture the panel's `this`.
    void EnterLvl(int lvl, SomeUtils::SomeCallBack okCall, SomeUtils::SomeCallBack cancelCall);
    // The level after the current one, or back to the title after the last (and after
    // the puzzle of the day).
    void PassLvl();
    // The puzzle of the network day `day`, with no gate: shown by the next OnEnter, which
    // shows the making state at once and makes the puzzle on the frame after. Its hint
    // costs a video; passing it keeps its own record and leaves maxLvl as it was.
    void EnterDaily(DateTime day);
    bool playingDaily() const { return dailyDay_.has_value(); }
    // How the puzzle of the day is made from here on.
    void setDailyMaker(daily::PuzzleMaker make) { dailyMaker_ = std::move(make); }
    // A tap on a picture that found no difference, for the stars of this play.
    void CountMiss() { ++misses_; }

  private:
    void initLvl();
    // The new picture in place of the old one; a fresh play of it.
    void TakePicture(plat::Node* clone, const std::string& what);
    void initDaily();
    void MakeDaily();
    void PassDaily();
    // The hint button only while a picture is held: without one a hint would spend a
    // video on nothing.
    void OfferHint();
    // The hint given: this play earns two stars at most.
    void GiveHint();
    // The entry PassLvl makes into the current level.
    void EnterNext();

    plat::Ref<LvlPicSc> lvlPicSc;
    plat::Ref<plat::Text> wrongNumTxt;
    // Follows the request: after a declined gate it holds the level asked for.
    int currLvlNum = 1;
    plat::Ref<plat::Text> lvlText;
    plat::Ref<plat::Node> videoIco;
    plat::Ref<plat::Node> tipBtn;
    plat::Ref<plat::Node> nextLvlBtn;
    plat::Ref<plat::Node> makingTxt;
    std::string makingText_;  // as the resource has it
    float lvlTextSize_ = 0;   // as the resource has it

    std::optional<DateTime> dailyDay_;  // the puzzle of the day is played, of this day
    int dailyRequest_ = 0;  // the making asked for last; a later one or a leave drops it
    daily::PuzzleMaker dailyMaker_ = puzzle::MakeDailyPuzzle;

    // This play of the picture, from its load.
    double playStart_ = 0;  // game time
    int misses_ = 0;
    bool hinted_ = false;
    bool recorded_ = false;  // its best kept once, however often the pass is seen
};
