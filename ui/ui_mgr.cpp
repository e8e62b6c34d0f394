/*
 * Clones panels under the canvas, moves each to the dialog or the normal layer according to its
 * class, and caches it hidden under its name. The canvas and layer references come from the
 * constructor, and loading relies on them.
 */
#include "ui/ui_mgr.h"

#include "framework/some_ex_fun.h"
#include "platform/context.h"
#include "platform/pool.h"
#include "platform/scene_tree.h"
#include "ui/panel_loader.h"

UIMgr::UIMgr() {
    plat::SceneTree& tree = plat::Context::Current().tree();
    canvasTf = tree.FindNode("Canvas");
    if (canvasTf) {
        NormalTf = canvasTf->Find("UINormal");
        dialogUI = canvasTf->Find("DialogUI");
    }
    uiPool = tree.pools().Get(UI_POOL_NAME);
}

BasePanel* UIMgr::loadUIPanel(const std::string& tName) {
    BasePanel* panel = ClonePanelResource("UIMgr", tName, canvasTf.get());
    if (!panel) return nullptr;
    plat::Node* clone = &panel->node();

    // Holds for DialogPanel and for classes derived from it, so a new dialog class needs no entry
    // here.
    const bool isDialog = dynamic_cast<DialogPanel*>(panel) != nullptr;
    const plat::Ref<plat::Node> layer = isDialog ? dialogUI : NormalTf;
    if (layer)
        clone->SetParent(*layer, isDialog);
    else
        plat::Log::Error(std::string("UIMgr/LoadUIPanel()/ 缺少层节点 ") +
                         (isDialog ? "DialogUI" : "UINormal") +
                         "，面板留在 Canvas 下 uIPanelType=" + tName);

    VUtils::SomeExFun::Hide(*clone);
    // Assignment rather than insertion, so a reload replaces the entry of a panel that is no
    // longer alive.
    uiCacheDics[tName] = panel;
    return panel;
}

BasePanel* UIMgr::loadUIPanelToCachDic(const std::string& typeName) {
    if (const auto found = uiCacheDics.find(typeName); found != uiCacheDics.end() && found->second)
        return found->second.get();
    return loadUIPanel(typeName);
}
