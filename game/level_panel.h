#pragma once
// The level panel: one level picture, its title, the counter of found spots,
// the hint and close buttons. Every entry into a level goes through EnterLvl:
// levels above the free ones wait behind a confirmation and a rewarded video.
#include "framework/some_utils.h"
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

    void OnCreate() override;
    // The base wiring leaves out buttons on spots.
    bool RoutesButton(const plat::Button& button) const override;
    void OnEnter() override;
    void OnBtnClick() override;

    // Refreshes the counter; when every spot is found, the pass dialog and the raised maxLvl.
    void UpdateView();
    void setCurrLvlNum(int value) { currLvlNum = value; }
    // Makes lvl the current level and loads it (behind the ad gate above the
    // free levels), then runs okCall; cancelCall runs when the gate is declined.
    void EnterLvl(int lvl, SomeUtils::SomeCallBack okCall, SomeUtils::SomeCallBack cancelCall);
    // The level after the current one, or back to the title after the last.
    void PassLvl();
    // A tap on a picture that found no difference, for the stars of this play.
    void CountMiss() { ++misses_; }

  private:
    void initLvl();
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
    plat::Ref<plat::Node> nextLvlBtn;

    // This play of the picture, from its load.
    double playStart_ = 0;  // game time
    int misses_ = 0;
    bool hinted_ = false;
    bool recorded_ = false;  // its best kept once, however often the pass is seen
};
