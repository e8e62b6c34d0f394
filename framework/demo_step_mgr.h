#pragma once
// The demonstration step sequence and scene script; no game code uses them.
#include <nlohmann/json.hpp>

#include "framework/annotations.h"
#include "framework/step_mgr.h"
#include "platform/scene.h"

// The special events of the demonstration.
enum class SpecialStepType : int {
    PlayBtnClk = 0,  // the play button was clicked
    MoveEnd = 1,     // a movement has ended
};

// Its steps do nothing.
class DemoStepMgr : public StepMgr<DemoStepMgr, SpecialStepType> {
  public:
    void Init() override { StepMgr::Init(); }
};

// The stages of the demonstration.
enum class DemoPart : int {
    第1阶段 = 0,
    第2阶段 = 1,
    第3阶段 = 2,
};

inline const VUtils::EnumTable<DemoPart>& EnumTableOf(DemoPart) {
    static const VUtils::EnumTable<DemoPart> table{
        {DemoPart::第1阶段, "第1阶段", std::nullopt},
        {DemoPart::第2阶段, "第2阶段", std::nullopt},
        {DemoPart::第3阶段, "第3阶段", std::nullopt},
    };
    return table;
}

class DemoMainParSc : public plat::Component {
    SPOT_COMPONENT(DemoMainParSc)

  public:
    static inline const LabelAttribute demoPartLabel{"剪辑片段"};
    DemoPart demoPart = DemoPart::第1阶段;  // serialised as "demoPart"; read by nothing

    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;

    // Makes sure the configuration example manager exists.
    void OnFirstFrame() override;
};
