#pragma once
// The panel manager: loads each panel class once from
// "Vantle/Prefab/UIPanel/<class name>", parents it under its layer, caches it
// by class name for the run, and shows, closes and destroys it. It also holds
// the UI object pool of masks, toasts and the screen fade. Main thread only.
#include <exception>
#include <map>
#include <string>

#include "framework/singletons.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/scene.h"
#include "ui/base_panel.h"

class UIMgr : public VSingleton<UIMgr> {
  public:
    static constexpr const char* UI_POOL_NAME = "UI_POOL_NAME";

    // Finds "Canvas", its children "UINormal" and "DialogUI", and the pool
    // registered as UI_POOL_NAME; the scene must have them.
    UIMgr();

    plat::Ref<plat::Node> canvasTf;  // the UI root
    plat::Ref<plat::Node> NormalTf;  // the layer of every panel that is not a dialog
    plat::Ref<plat::Node> dialogUI;  // the layer of dialogs and their masks
    plat::Ref<plat::ObjectPool> uiPool;

    // The panel of class T, loaded on first use; null when it cannot be had.
    template <class T>
    T* GetUI();
    template <class T>
    static T* GU() {
        return Ins().GetUI<T>();
    }
    // Whether the panel of class T is loaded; loads nothing.
    template <class T>
    bool IsLoaded() const {
        const auto found = uiCacheDics.find(T::kTypeName);
        return found != uiCacheDics.end() && found->second;
    }
    // OnEnter() of the panel; dialogs and slide panels are popped up by their callers.
    template <class T>
    void ShowPanel();
    template <class T>
    void ClosePanel();
    // DestoryPanel(), then the next GetUI<T>() loads a fresh one.
    template <class T>
    void Destroy();

    // Loads, parents, deactivates and caches one panel; null, with a log line, on failure.
    BasePanel* loadUIPanel(const std::string& tName);
    // The cached panel if it is still alive, else loadUIPanel(typeName).
    BasePanel* loadUIPanelToCachDic(const std::string& typeName);

  private:
    std::map<std::string, plat::Ref<BasePanel>> uiCacheDics;
};

template <class T>
T* UIMgr::GetUI() {
    const std::string key = T::kTypeName;
    try {
        if (!uiCacheDics.contains(key)) loadUIPanel(key);
        const auto found = uiCacheDics.find(key);
        return found == uiCacheDics.end() ? nullptr : dynamic_cast<T*>(found->second.get());
    } catch (const std::exception& e) {
        plat::Log::Error("UIMgr/GetUI()/ 加载面板出错 uIPanelType=" + key + "：" + e.what());
        return nullptr;
    }
}

template <class T>
void UIMgr::ShowPanel() {
    T* panel = GetUI<T>();
    if (!panel) {
        plat::Log::Info("面板为空！！");
        return;
    }
    panel->OnEnter();
}

template <class T>
void UIMgr::ClosePanel() {
    if (T* panel = GetUI<T>()) panel->OnExit();
}

template <class T>
void UIMgr::Destroy() {
    T* panel = GetUI<T>();
    if (!panel) return;
    panel->DestoryPanel();
    uiCacheDics.erase(T::kTypeName);
}
