#pragma once
// A switch button: the toggle on its node drives the caption's colour and the
// on/off callbacks; the caption comes from the parent's SwitchBtnGroupSc.
// Preconditions: the parent carries the group with an entry for this button's
// position; the node carries a Toggle and a RichText on itself or below.
#include <functional>

#include "platform/widgets.h"

class ToggleBtnSc : public plat::Component {
    SPOT_COMPONENT(ToggleBtnSc)
  public:
    using Callback = std::function<void(ToggleBtnSc&)>;

    plat::Ref<plat::RichText> mText;      // found each time the button is enabled
    plat::Color onTxtColor{0, 0, 0, 0};   // resource setting "onTxtColor"
    plat::Color offTxtColor{0, 0, 0, 0};  // resource setting "offTxtColor"
    Callback onUpdateView;
    Callback onIsOn;
    Callback onIsOff;

    // The callback of the new state first, then the caption colour.
    void OnValueChanged(bool value);
    // For owners that want their buttons redrawn; the button never calls it.
    void UpdateView();

    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;
    void OnCreated() override;
    // Caption from the group (std::out_of_range when the group has no entry for
    // this position, before anything changes), then the state one delayed frame later.
    void OnEnabled() override;

  private:
    plat::Ref<plat::Toggle> toggle_;
};
