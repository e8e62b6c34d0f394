#include "ui/ui_mgr.h"

#include "framework/some_ex_fun.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "ui/v_resource.h"

UIMgr::UIMgr() {
    plat::Engine& engine = plat::Engine::Get();
    canvasTf = engine.FindNode("Canvas");
    if (canvasTf) {
        NormalTf = canvasTf->Find("UINormal");
        dialogUI = canvasTf->Find("DialogUI");
    }
    uiPool = engine.pools().Get(UI_POOL_NAME);
}

BasePanel* UIMgr::loadUIPanel(const std::string& tName) {
    plat::Node* clone = nullptr;
    if (canvasTf) {
        if (auto prefab = VResource::LoadRes<plat::Prefab>(tName, VResource::MatchMode::UIPanel))
            clone = plat::Engine::Get().resources().Instantiate(*prefab, *canvasTf);
    }
    if (!canvasTf || !clone) {
        plat::Log::Error(
            "UIMgr/LoadUIPanel()/‘_CanvasTransform’ Or ‘goCloneUIPrefab’==NULL!  , "
            "方法参数 uIPanelType=" +
            tName + "，请检查！");
        plat::Log::Error(
            "UIMgr/LoadUIPanel()/ 出现不可预知错误，请检查！ 方法参数 uIPanelType=" + tName + " ");
        return nullptr;
    }

    auto* panel = clone->GetComponent<BasePanel>();
    if (!panel) {
        plat::Log::Info(
            "UIMgr/LoadUIPanel()/ basePanel==null！,请先确认克隆对象上是否加载了BasePanel的子类。"
            "参数 uIPanelType='" +
            tName + "' ");
        // Useless without a panel, and it would be drawn over the UI.
        clone->Destroy();
        return nullptr;
    }

    const bool isDialog = dynamic_cast<DialogPanel*>(panel) != nullptr;
    const plat::Ref<plat::Node> layer = isDialog ? dialogUI : NormalTf;
    if (layer)
        clone->SetParent(*layer, isDialog);
    else
        plat::Log::Error(std::string("UIMgr/LoadUIPanel()/ 缺少层节点 ") +
                         (isDialog ? "DialogUI" : "UINormal") +
                         "，面板留在 Canvas 下 uIPanelType=" + tName);

    VUtils::SomeExFun::Hide(*clone);
    uiCacheDics[tName] = panel;
    return panel;
}

BasePanel* UIMgr::loadUIPanelToCachDic(const std::string& typeName) {
    if (const auto found = uiCacheDics.find(typeName); found != uiCacheDics.end() && found->second)
        return found->second.get();
    return loadUIPanel(typeName);
}
