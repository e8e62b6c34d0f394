/*
 * Shows short texts that rise and vanish, in three kinds. The two pooled kinds share ShowToast and
 * differ in item name and label type, while the line builds its own nodes and destroys them at the
 * end. Each call that gets a node starts a separate tween on it, so several can overlap.
 */
#include "ui/tip_word_sc.h"

#include "platform/log.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "ui/ui_mgr.h"

namespace {
template <class LabelKind>
void ShowToast(const char* itemName, const std::string& str, float seconds) {
    UIMgr& ui = UIMgr::Ins();
    plat::Node* toast =
        ui.uiPool && ui.canvasTf ? ui.uiPool->Spawn(itemName, *ui.canvasTf) : nullptr;
    if (!toast) {
        plat::Log::Error(std::string("TipWord/Show()/ 无法生成提示 ") + itemName + "：" + str);
        return;
    }
    if (auto* label = toast->GetComponentInChildren<LabelKind>())
        label->SetText(str);
    else
        plat::Log::Error(std::string("TipWord/Show()/ 提示 ") + itemName + " 上没有文本");
    // The height goes back to 0 because a reused toast was left at 300 by its last rise; x varies
    // by up to 5 units either way.
    toast->SetLocalPosition({plat::Random::Range(-5.0f, 5.0f), 0, 0});
    // The toast or the pool may be gone when the rise ends, so the callback holds references to
    // both and checks them before the despawn.
    const plat::Ref<plat::Node> node(toast);
    const plat::Ref<plat::ObjectPool> pool = ui.uiPool;
    plat::tween::LocalMoveY(*toast, 300, seconds).SetSnapping(false).OnComplete([node, pool] {
        if (node && pool) pool->Despawn(*node);
    });
}
}  // namespace

void TipWordTextSc::Show(const std::string& str, float _time) {
    ShowToast<plat::Text>(TIP_WORD_NM, str, _time);
}

void TipWordLineSc::Show(const std::string& str, float _time) {
    UIMgr& ui = UIMgr::Ins();
    if (!ui.canvasTf) {
        plat::Log::Error(std::string("TipWordLineSc/Show()/ 没有 UI 根节点：") + str);
        return;
    }
    plat::Node& line = ui.canvasTf->AddChild(NODE_NM);
    line.SetSize({560, 90});
    auto& back = line.AddComponent<plat::Image>();
    back.SetSprite("Vantle/Sprites/Toast");
    back.SetColor({0.55f, 0.2f, 0.08f, 0.85f});
    back.raycastTarget = false;
    plat::Node& label = line.AddChild("Txt");
    label.SetSize({540, 90});
    auto& text = label.AddComponent<plat::Text>();
    text.SetFontSize(38);
    text.SetText(str);
    line.SetLocalPosition({0, -BELOW, 0});
    const plat::Ref<plat::Node> node(line);
    // From -115 to 185 is the same 300 units as a toast's rise from 0 to 300, so with an equal
    // _time the line stays 115 below it.
    plat::tween::LocalMoveY(line, 300 - BELOW, _time).SetSnapping(false).OnComplete([node] {
        if (node) node->Destroy();
    });
}

void TipWordSc::Show(const std::string& str, float _time) {
    ShowToast<plat::RichText>(TIP_WORD_NM, str, _time);
}
