/*
 * Reads and writes the captions as JSON; a missing "btnNames" keeps the present list.
 */
#include "ui/switch_btn_group_sc.h"

void SwitchBtnGroupSc::Configure(const nlohmann::json& settings) {
    btnNames = settings.value("btnNames", btnNames);
}

nlohmann::json SwitchBtnGroupSc::Settings() const {
    return {{"btnNames", btnNames}};
}
