#include "ui/ui_camera.h"

#include "platform/resources.h"

REGISTER_COMPONENT(UICamera);

void UICamera::Configure(const nlohmann::json& settings) {
    depth = settings.value("depth", depth);
}

nlohmann::json UICamera::Settings() const {
    return {{"depth", depth}};
}
