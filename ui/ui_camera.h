#pragma once
// The UI camera's drawing depth, raised by the modal mask while it is up.
// Plain data: the renderer draws in tree order and does not read it.
#include "platform/scene.h"

class UICamera : public plat::Component {
    SPOT_COMPONENT(UICamera)
  public:
    float depth = 0;

    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;
};
