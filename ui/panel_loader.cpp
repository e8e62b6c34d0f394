/*
 * Loads a panel prefab by name, instantiates it under the canvas and returns the BasePanel on its
 * root node. Each step needs the result of the one before, and a step that yields nothing ends in
 * a log line and a null, so callers have to check the result.
 */
#include "ui/panel_loader.h"

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_tree.h"
#include "ui/v_resource.h"

BasePanel* ClonePanelResource(const std::string& owner, const std::string& name,
                              plat::Node* canvas) {
    plat::Node* clone = nullptr;
    if (canvas) {
        if (auto prefab = VResource::LoadRes<plat::Prefab>(name, VResource::MatchMode::UIPanel))
            clone = canvas->tree().resources().Instantiate(*prefab, *canvas);
    }
    // One message covers three causes: no canvas, no prefab of that name, or an Instantiate that
    // returned null. The last two both leave clone null.
    if (!canvas || !clone) {
        plat::Log::Error(owner +
                         "/LoadUIPanel()/‘_CanvasTransform’ Or ‘goCloneUIPrefab’==NULL!  , "
                         "方法参数 uIPanelType=" +
                         name + "，请检查！");
        plat::Log::Error(owner +
                         "/LoadUIPanel()/ 出现不可预知错误，请检查！ 方法参数 uIPanelType=" + name +
                         " ");
        return nullptr;
    }

    auto* panel = clone->GetComponent<BasePanel>();
    if (!panel) {
        plat::Log::Info(owner +
                        "/LoadUIPanel()/ basePanel==null！,请先确认克隆对象上是否加载了BasePanel的"
                        "子类。参数 uIPanelType='" +
                        name + "' ");
        // Useless without a panel, and it would be drawn over the UI.
        clone->Destroy();
    }
    return panel;
}
