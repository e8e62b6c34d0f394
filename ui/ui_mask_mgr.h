#pragma once
// The modal mask: "Canvas/UIPopUp/UIMaskPanel" placed behind a panel with one
// of four lucency levels, and the UI camera's depth raised while it is up.
// An ordinary object: whoever creates it owns it. Main thread only.
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "ui/ui_camera.h"
#include "ui/ui_type.h"

class UIMaskMgr {
  public:
    // Goes into the information line written when there is no UI camera.
    static constexpr const char* kFullName = "HotUpdateScripts.UIFramework.Manger.UIMaskMgr";
    static constexpr float kDepthRaise = 100;

    // Finds the mask nodes and the camera on "MainUICamera", and records its depth.
    UIMaskMgr();

    // Raises the pop-up layer, tints the mask (Pentrate leaves it as it is), puts
    // showUIPanel above it and raises the camera depth once more.
    void SetMaskWindow(plat::Node& showUIPanel, UIFormsLucenyType lucenyType);
    // Lowers the pop-up layer, hides the mask and restores the recorded depth.
    void CancelMaskWindow();

  private:
    plat::Ref<plat::Node> _goCanvasRoot;
    plat::Ref<plat::Node> _goTopPanel;   // "UIPopUp"
    plat::Ref<plat::Node> _goMaskPanel;  // "UIMaskPanel", with an image
    plat::Ref<UICamera> _uICamera;
    float _originalUICameralDepth = 0;
};
