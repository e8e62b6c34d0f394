#pragma once
// The level chooser: it slides in with one cell per level; a locked level
// shows a lock mark, an open one is entered through the level panel.
#include <any>
#include <vector>

#include "data/levels.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "ui/base_panel.h"
#include "ui/v_list_sc.h"

class ChoosePanel : public SlidePanel {
    SPOT_COMPONENT(ChoosePanel)
  public:
    // Shared with the level panel, so the lock marks agree with its ad gate.
    static constexpr int FREE_LVL_NUM = levels::FREE_LVL_NUM;  // never locked up to here
    static constexpr int MAX_LVL_NUM = levels::MAX_LVL_NUM;    // levels listed
    static constexpr const char* LIST_PATH = "Scroll View/Viewport/Content";

    void OnCreate() override;
    // Slides in, then draws the cells afresh from the maxLvl of this moment.
    void PopUp() override;

  private:
    plat::Ref<VListSc> list;
    std::vector<int> lvlData;
};

// One level of the chooser; its item is the level number.
class LvlCellSc : public VCellSc<int> {
    SPOT_COMPONENT(LvlCellSc)
  public:
    static constexpr const char* LOCKED_TIP = "通过上个关卡解锁";
    static constexpr const char* STARS = "Stars";  // "Stars/Star1" .. "Stars/Star3"

    void OnCreated() override;
    void Init(const std::any& obj, VListSc& _list) override;
    void OnTap() override;

  private:
    // A passed level's best; a locked or unplayed one shows none.
    void ShowStars();

    plat::Ref<plat::Text> lvlNumTxt;
    plat::Ref<plat::Node> up;     // the lock mark
    plat::Ref<plat::Node> stars;  // the best stars of a passed level
};
