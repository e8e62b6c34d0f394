/*
 * Loads and saves one number as JSON; an absent key leaves the present depth unchanged.
 */
#include "ui/ui_camera.h"

void UICamera::Configure(const nlohmann::json& settings) {
    depth = settings.value("depth", depth);
}

nlohmann::json UICamera::Settings() const {
    return {{"depth", depth}};
}
