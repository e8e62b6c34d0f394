#pragma once
// Node names and the panel table path of the stack panel manager and the modal mask.

struct UISysDefine {
    static constexpr const char* SYS_CANVAS_NODE_NAME = "Canvas";
    static constexpr const char* SYS_CANVAS_UICAMERA_NODE_NAME = "MainUICamera";
    static constexpr const char* SYS_CANVAS_UIMASK_NODE_NAME = "UIMaskPanel";
    static constexpr const char* SYS_CANVAS_NORMAL_NODE_NAME = "UINormal";
    static constexpr const char* SYS_CANVAS_FIXED_NODE_NAME = "UIFixed";
    static constexpr const char* SYS_CANVAS_POPUP_NODE_NAME = "UIPopUp";
    static constexpr const char* UI_JSON_PATH = "Vantle/JsonCfg/UIPanelType";
};
