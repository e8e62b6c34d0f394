#pragma once
// The stack panel manager: panels by UIPanelType, shown and closed by the show
// mode of their descriptor. Normal panels stand beside each other; ReverseChange
// panels form a stack (the new one pauses the one below, closing it resumes that
// one); a HideOther panel hides every other shown panel while it is up.
// Panels are loaded once and kept for the run. Main thread only.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/singletons.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "ui/base_panel.h"
#include "ui/i_ui_base_data.h"
#include "ui/ui_camera.h"
#include "ui/ui_panel_type.h"

class UIMgrOld : public VSingleton<UIMgrOld> {
  public:
    // Finds "Canvas" and "UINormal" and reads the panel table; throws
    // std::runtime_error when the table is missing, malformed, names no
    // UIPanelType member or lists one twice.
    UIMgrOld();

    // `data` is for the panel; nothing reads it yet.
    void ShowPanel(UIPanelType uiPanelType, const IUIBaseData* data = nullptr);
    // ReverseChange closes the top of the stack, whichever panel that is.
    void CloseOrReturnUIPanel(UIPanelType uIPanelType);

    // The loaded panel of the member named like T; null when there is none or it is no T.
    template <class T>
    T* GetPanel();
    // Always null: panels are reached by GetPanel<T>().
    BasePanel* GetBasePanel(UIPanelType uIPanelType);
    // Always null: the manager wires no camera (the modal mask finds its own).
    UICamera* GetUICamera() { return _uICamera.get(); }

    // True when the stack held a panel. The emptied panels are not called.
    bool ClearStackArray();

    // The panel table's text as type -> Path; `where` starts every message.
    // Throws std::runtime_error on malformed JSON, a PanelType that names no
    // member or a member listed twice; keys other than the two are read past.
    static std::map<UIPanelType, std::string> ReadPanelTable(std::string_view text,
                                                             const std::string& where);

  private:
    void InitUIPanelPathsData();
    BasePanel* LoadUIPanelToAllUIPanelCache(UIPanelType uIPanelType);
    BasePanel* LoadUIPanel(UIPanelType uIPanelType);
    void EnterUIPanelCache(UIPanelType uIPanelType, const IUIBaseData* data);
    void ExitUIPanelCache(UIPanelType uIPanelType);
    void EnterUIPanelToCacheHideOther(UIPanelType uIPanelType, const IUIBaseData* data);
    void ExitUIPanelFromCacheAndShowOther(UIPanelType uIPanelType);
    void PushPanel(UIPanelType uIPanelType, const IUIBaseData* data);
    void PopPanel();
    BasePanel* LoadedPanel(UIPanelType uIPanelType) const;
    BasePanel* ShownPanel(UIPanelType uIPanelType) const;
    // On every shown panel, then on the stack from top to bottom.
    void CallShownThenStacked(void (BasePanel::*call)());

    std::map<UIPanelType, std::string> _dicUIPanelPaths;  // read by nothing yet
    std::map<UIPanelType, plat::Ref<BasePanel>> _dicAllUIPanel;
    std::vector<plat::Ref<BasePanel>> _staCurrentUIPanel;  // back = top, the front-most
    std::map<UIPanelType, plat::Ref<BasePanel>> _dicCurrentShowUIPanel;
    plat::Ref<plat::Node> _canvasTransform;
    plat::Ref<plat::Node> _canTransformNormal;
    plat::Ref<plat::Node> _canTransformFixed;  // the Fixed and PopUp layers are not wired
    plat::Ref<plat::Node> _canTransformPopUp;
    plat::Ref<UICamera> _uICamera;
};

template <class T>
T* UIMgrOld::GetPanel() {
    const auto type = UIPanelTypeFromName(T::kTypeName);
    if (!type) return nullptr;
    const auto found = _dicAllUIPanel.find(*type);
    return found == _dicAllUIPanel.end() ? nullptr : dynamic_cast<T*>(found->second.get());
}
