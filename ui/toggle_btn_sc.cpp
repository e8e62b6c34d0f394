/*
 * Keeps a switch button's caption, colour and callbacks in step with its toggle. Creation hooks
 * the toggle's change event. Each enable picks the caption by the node's position among its
 * siblings and, one frame later, sends the toggle's current state through the handler that changes
 * also use, so the on/off callback runs without a change too.
 */
#include "ui/toggle_btn_sc.h"

#include "framework/some_utils.h"
#include "platform/log.h"
#include "ui/switch_btn_group_sc.h"

void ToggleBtnSc::Configure(const nlohmann::json& settings) {
    onTxtColor = plat::ColorFrom(settings, "onTxtColor", onTxtColor);
    offTxtColor = plat::ColorFrom(settings, "offTxtColor", offTxtColor);
}

nlohmann::json ToggleBtnSc::Settings() const {
    return {{"onTxtColor", plat::ColorJson(onTxtColor)},
            {"offTxtColor", plat::ColorJson(offTxtColor)}};
}

void ToggleBtnSc::OnCreated() {
    toggle_ = node().GetComponent<plat::Toggle>();
    if (!toggle_) {
        plat::Log::Error("ToggleBtnSc/OnCreated()/ 节点 " + node().Path() + " 上没有开关");
        return;
    }
    toggle_->onValueChanged.AddListener(*this, [this](bool value) { OnValueChanged(value); });
}

void ToggleBtnSc::OnEnabled() {
    plat::Node* parent = node().parent();
    const SwitchBtnGroupSc* group = parent ? parent->GetComponent<SwitchBtnGroupSc>() : nullptr;
    if (!group) {
        plat::Log::Error("ToggleBtnSc/OnEnabled()/ 节点 " + node().Path() +
                         " 的父节点上没有 SwitchBtnGroupSc");
        return;
    }
    const std::string& caption = group->btnNames.at(node().siblingIndex());
    mText = node().GetComponentInChildren<plat::RichText>();
    if (!mText) {
        plat::Log::Error("ToggleBtnSc/OnEnabled()/ 节点 " + node().Path() + " 下没有富文本");
        return;
    }
    mText->SetText(caption);
    SomeUtils::WaitOneFrame(*this, [this] {
        // Null when OnCreated() found no Toggle; the caption is set then, but no callback or
        // colour follows.
        if (toggle_) OnValueChanged(toggle_->isOn());
    });
}

void ToggleBtnSc::OnValueChanged(bool value) {
    const plat::Ref<ToggleBtnSc> self(this);
    // Copies: a callback may replace itself or destroy this widget.
    if (Callback call = value ? onIsOn : onIsOff) call(*this);
    // Order matters: mText is a member, so it may be read only once self shows that the callback
    // left this widget alive.
    if (!self || !mText) return;
    mText->SetColor(value ? onTxtColor : offTxtColor);
}

void ToggleBtnSc::UpdateView() {
    if (Callback call = onUpdateView) call(*this);
}
