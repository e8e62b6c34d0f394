#pragma once
// Demo behaviour of the test scene res/Test/Hello: a button that counts its
// clicks in its caption, to see taps arrive in a window or in a script.
#include <string>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace app {

class ClickCounterSc : public plat::Component {
    SPOT_COMPONENT(ClickCounterSc)
  public:
    void OnCreated() override {
        auto* button = node().GetComponent<plat::Button>();
        if (!button) return;
        button->onClick.AddListener(*this, [this] { Count(); });
    }

  private:
    void Count() {
        ++clicks_;
        if (auto* caption = node().GetComponentInChildren<plat::Label>(true))
            caption->SetText("点击次数：" + std::to_string(clicks_));
    }
    int clicks_ = 0;
};

}  // namespace app
