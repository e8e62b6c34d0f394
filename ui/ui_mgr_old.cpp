/*
 * Shows and closes panels through two separate records, a map of shown panels and a stack. Both
 * public calls take the panel from the cache of loaded ones and branch on its show mode. Normal
 * and HideOther panels go through the map, ReverseChange panels only through the stack, so
 * ShownPanel() does not find a stacked panel. Closing drops a panel from its record but leaves it
 * in the cache for the next show.
 */
#include "ui/ui_mgr_old.h"

#include <stdexcept>

#include "platform/context.h"
#include "platform/json_rows.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_tree.h"
#include "ui/panel_loader.h"
#include "ui/ui_panel_info.h"
#include "ui/ui_sys_define.h"

namespace {
constexpr const char* kOwner = "UIMgrOld";
}

UIMgrOld::UIMgrOld() {
    _canvasTransform = plat::Context::Current().tree().FindNode(UISysDefine::SYS_CANVAS_NODE_NAME);
    if (_canvasTransform)
        _canTransformNormal = _canvasTransform->Find(UISysDefine::SYS_CANVAS_NORMAL_NODE_NAME);
    InitUIPanelPathsData();
}

void UIMgrOld::InitUIPanelPathsData() {
    const std::string where = std::string(kOwner) + "/InitUIPanelPathsData()/ panel table \"" +
                              UISysDefine::UI_JSON_PATH + "\"";
    const auto text =
        plat::Context::Current().tree().resources().LoadText(UISysDefine::UI_JSON_PATH);
    if (!text) throw std::runtime_error(where + " is missing");
    _dicUIPanelPaths = ReadPanelTable(*text, where);
}

std::map<UIPanelType, std::string> UIMgrOld::ReadPanelTable(std::string_view text,
                                                            const std::string& where) {
    std::vector<UIPanelInfo> rows;
    try {
        // Resource authors may note things beside the two keys.
        rows = plat::ReadJsonRows<UIPanelInfo>(text, plat::UnknownKeys::Ignore);
    } catch (const std::runtime_error& e) {
        // Thrown again with the table's place in front, so the message tells which resource
        // failed.
        throw std::runtime_error(where + ": " + e.what());
    }
    std::map<UIPanelType, std::string> paths;
    for (const UIPanelInfo& row : rows) {
        const auto type = UIPanelTypeFromName(row.PanelType);
        // Names must match exactly: "GamePanel" gives member 0, while "gamepanel" ends here.
        if (!type)
            throw std::runtime_error(where + ": PanelType \"" + row.PanelType +
                                     "\" names no UIPanelType member");
        // emplace() keeps the first row and returns false in second for a repeated key, which is
        // how duplicates show.
        if (!paths.emplace(*type, row.Path).second)
            throw std::runtime_error(where + ": PanelType \"" + row.PanelType +
                                     "\" is listed twice");
    }
    return paths;
}

void UIMgrOld::ShowPanel(UIPanelType uiPanelType, const IUIBaseData* data) {
    BasePanel* panel = LoadUIPanelToAllUIPanelCache(uiPanelType);
    if (!panel) return;
    // Has to come before the switch: with two panels stacked, a ReverseChange panel that clears
    // finds no top to pause and becomes the only entry.
    if (panel->CurrentUIType().IsClearReverseChange) ClearStackArray();
    switch (panel->CurrentUIType().uiFormsShowMode) {
        case UIFormsShowMode::Normal:
            EnterUIPanelCache(uiPanelType, data);
            break;
        case UIFormsShowMode::ReverseChange:
            PushPanel(uiPanelType, data);
            break;
        case UIFormsShowMode::HideOther:
            EnterUIPanelToCacheHideOther(uiPanelType, data);
            break;
    }
}

void UIMgrOld::CloseOrReturnUIPanel(UIPanelType uIPanelType) {
    // Looks only in the cache, so closing a panel that was not loaded does nothing instead of
    // loading it.
    BasePanel* panel = LoadedPanel(uIPanelType);
    if (!panel) return;
    switch (panel->CurrentUIType().uiFormsShowMode) {
        case UIFormsShowMode::Normal:
            ExitUIPanelCache(uIPanelType);
            break;
        case UIFormsShowMode::ReverseChange:
            PopPanel();
            break;
        case UIFormsShowMode::HideOther:
            ExitUIPanelFromCacheAndShowOther(uIPanelType);
            break;
    }
}

BasePanel* UIMgrOld::GetBasePanel(UIPanelType) {
    return nullptr;
}

bool UIMgrOld::ClearStackArray() {
    const bool hadPanels = !_staCurrentUIPanel.empty();
    _staCurrentUIPanel.clear();
    return hadPanels;
}

BasePanel* UIMgrOld::LoadUIPanelToAllUIPanelCache(UIPanelType uIPanelType) {
    if (BasePanel* panel = LoadedPanel(uIPanelType)) return panel;
    return LoadUIPanel(uIPanelType);
}

BasePanel* UIMgrOld::LoadUIPanel(UIPanelType uIPanelType) {
    const std::string name = UIPanelTypeName(uIPanelType);
    BasePanel* panel = ClonePanelResource(kOwner, name, _canvasTransform.get());
    if (!panel) return nullptr;
    if (_canTransformNormal)
        panel->node().SetParent(*_canTransformNormal, false);
    else
        plat::Log::Error(std::string(kOwner) + "/LoadUIPanel()/ 缺少层节点 " +
                         UISysDefine::SYS_CANVAS_NORMAL_NODE_NAME +
                         "，面板留在 Canvas 下 uIPanelType=" + name);
    // LoadedPanel() returns null both for a panel not yet loaded and for a reference that has gone
    // null; in the second case this replaces the old entry.
    _dicAllUIPanel[uIPanelType] = panel;
    return panel;
}

void UIMgrOld::EnterUIPanelCache(UIPanelType uIPanelType, const IUIBaseData*) {
    // A panel already shown gets no second OnEnter() and is not moved to the front.
    if (ShownPanel(uIPanelType)) return;
    BasePanel* panel = LoadedPanel(uIPanelType);
    if (!panel) return;
    // Recorded before OnEnter(), so an override that shows the same panel again stops at the check
    // above instead of recursing.
    _dicCurrentShowUIPanel[uIPanelType] = panel;
    panel->OnEnter();
    panel->node().SetAsLastSibling();
}

void UIMgrOld::ExitUIPanelCache(UIPanelType uIPanelType) {
    const plat::Ref<BasePanel> panel = ShownPanel(uIPanelType);
    if (!panel) return;
    // The panel still counts as shown during this call, so a request from inside OnExit() to enter
    // it again is ignored; the erase follows.
    panel->OnExit();
    _dicCurrentShowUIPanel.erase(uIPanelType);
}

void UIMgrOld::EnterUIPanelToCacheHideOther(UIPanelType uIPanelType, const IUIBaseData* data) {
    if (ShownPanel(uIPanelType)) return;
    // Runs before the new panel is recorded, or that panel would get OnExit() as well. The others
    // stay in the map and on the stack, which is how they are found again for OnResume().
    CallShownThenStacked(&BasePanel::OnExit);
    EnterUIPanelCache(uIPanelType, data);
}

void UIMgrOld::ExitUIPanelFromCacheAndShowOther(UIPanelType uIPanelType) {
    if (!ShownPanel(uIPanelType)) return;
    // Taken out of the map first, so the closing panel is not among those resumed.
    ExitUIPanelCache(uIPanelType);
    CallShownThenStacked(&BasePanel::OnResume);
}

// If GamePanel is pushed while StartPage is on top, StartPage is paused, GamePanel enters and the
// stack reads StartPage, GamePanel. PopPanel() then makes GamePanel exit and resumes StartPage.
void UIMgrOld::PushPanel(UIPanelType uIPanelType, const IUIBaseData*) {
    if (!_staCurrentUIPanel.empty())
        if (BasePanel* top = _staCurrentUIPanel.back().get()) top->OnPause();
    BasePanel* panel = LoadedPanel(uIPanelType);
    if (!panel) {
        plat::Log::Info(std::string(kOwner) +
                        "/PushPanel()/ basePanel==null! 核心错误，请检查 uIPanelType=" +
                        UIPanelTypeName(uIPanelType) + " ");
        return;
    }
    panel->OnEnter();
    panel->node().SetAsLastSibling();
    _staCurrentUIPanel.emplace_back(panel);
}

void UIMgrOld::PopPanel() {
    if (_staCurrentUIPanel.empty()) return;
    const plat::Ref<BasePanel> top = _staCurrentUIPanel.back();
    // Removed before OnExit(), so an override that shows or closes panels works on the remaining
    // stack. The panel to resume is read afterwards and is whichever one is on top by then.
    _staCurrentUIPanel.pop_back();
    if (top) top->OnExit();
    if (!_staCurrentUIPanel.empty())
        if (BasePanel* below = _staCurrentUIPanel.back().get()) below->OnResume();
}

BasePanel* UIMgrOld::LoadedPanel(UIPanelType uIPanelType) const {
    const auto found = _dicAllUIPanel.find(uIPanelType);
    return found == _dicAllUIPanel.end() ? nullptr : found->second.get();
}

BasePanel* UIMgrOld::ShownPanel(UIPanelType uIPanelType) const {
    const auto found = _dicCurrentShowUIPanel.find(uIPanelType);
    return found == _dicCurrentShowUIPanel.end() ? nullptr : found->second.get();
}

void UIMgrOld::CallShownThenStacked(void (BasePanel::*call)()) {
    // Copies: a panel's override may show or close panels meanwhile.
    const auto shown = _dicCurrentShowUIPanel;
    const auto stacked = _staCurrentUIPanel;
    // The map is sorted by key, so calls go in enum order, GamePanel (0) before StartPage (1), not
    // in the order of showing.
    for (const auto& [type, panel] : shown)
        if (panel) (panel.get()->*call)();
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it)
        if (*it) (it->get()->*call)();
}
