/*
 * Stores the demonstration's stage as a number and creates the configuration manager.
 */
#include "framework/demo_step_mgr.h"

#include "framework/cfg_mgr_example.h"

void DemoMainParSc::Configure(const nlohmann::json& settings) {
    // Without the key, the current stage stays.
    demoPart = static_cast<DemoPart>(settings.value("demoPart", static_cast<int>(demoPart)));
}

nlohmann::json DemoMainParSc::Settings() const {
    return {{"demoPart", static_cast<int>(demoPart)}};
}

void DemoMainParSc::OnFirstFrame() {
    CfgMgrExample::Ins();
}
