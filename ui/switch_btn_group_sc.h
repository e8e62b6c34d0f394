#pragma once
// Sits on the parent of a row of switch buttons and holds their captions; each
// ToggleBtnSc below takes the caption at its own position among the children.
#include <string>
#include <vector>

#include "framework/annotations.h"
#include "platform/scene.h"

class SwitchBtnGroupSc : public plat::Component {
    SPOT_COMPONENT(SwitchBtnGroupSc)
  public:
    static inline const LabelAttribute btnNamesLabel{"切换按钮的名称"};
    std::vector<std::string> btnNames;  // resource setting "btnNames"

    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;
};
