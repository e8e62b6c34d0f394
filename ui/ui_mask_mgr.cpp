/*
 * Places a tinted mask behind a chosen panel and later takes it away. The constructor looks up the
 * nodes and the camera once; the two other calls work on those references and skip whichever is
 * null. Layering comes from sibling order alone, so the sequence of moves decides what covers
 * what.
 */
#include "ui/ui_mask_mgr.h"

#include <optional>
#include <string>

#include "framework/some_ex_fun.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/scene_tree.h"
#include "ui/ui_sys_define.h"

namespace {
// The mask's colour for a lucency; none for Pentrate, which keeps the mask as it is.
std::optional<plat::Color> MaskColor(UIFormsLucenyType lucenyType) {
    switch (lucenyType) {
        case UIFormsLucenyType::Lucency:
            return plat::Color{1, 1, 1, 0};
        case UIFormsLucenyType::Translucence:
            // The f suffix keeps the division in floating point; 50 / 255 in integers would give
            // 0.
            return plat::Color{220 / 255.f, 220 / 255.f, 220 / 255.f, 50 / 255.f};
        case UIFormsLucenyType::ImPenetrable:
            return plat::Color{50 / 255.f, 50 / 255.f, 50 / 255.f, 200 / 255.f};
        case UIFormsLucenyType::Pentrate:
            break;
    }
    return std::nullopt;
}
}  // namespace

UIMaskMgr::UIMaskMgr() {
    const plat::SceneTree& tree = plat::Context::Current().tree();
    _goCanvasRoot = tree.FindNode(UISysDefine::SYS_CANVAS_NODE_NAME);
    if (_goCanvasRoot) _goTopPanel = _goCanvasRoot->Find(UISysDefine::SYS_CANVAS_POPUP_NODE_NAME);
    if (_goTopPanel) _goMaskPanel = _goTopPanel->Find(UISysDefine::SYS_CANVAS_UIMASK_NODE_NAME);
    if (!_goMaskPanel || !_goMaskPanel->GetComponent<plat::Image>())
        plat::Log::Error(std::string("UIMaskMgr/UIMaskMgr()/ 缺少遮罩节点 ") +
                         UISysDefine::SYS_CANVAS_NODE_NAME + "/" +
                         UISysDefine::SYS_CANVAS_POPUP_NODE_NAME + "/" +
                         UISysDefine::SYS_CANVAS_UIMASK_NODE_NAME + " 或其上的 Image");

    plat::Node* cameraNode = tree.FindNode(UISysDefine::SYS_CANVAS_UICAMERA_NODE_NAME);
    _uICamera = cameraNode ? cameraNode->GetComponent<UICamera>() : nullptr;
    if (!_uICamera) {
        plat::Log::Info(std::string(kFullName) + "UICamera is Null!");
        return;
    }
    // Recorded once, so a cancel returns to this value however often the depth was raised.
    _originalUICameralDepth = _uICamera->depth;
}

void UIMaskMgr::SetMaskWindow(plat::Node& showUIPanel, UIFormsLucenyType lucenyType) {
    if (_goTopPanel) _goTopPanel->SetAsLastSibling();
    if (_goMaskPanel) {
        // Without a colour the mask is neither shown nor tinted, so a hidden one stays hidden; it
        // is still moved below.
        if (const auto color = MaskColor(lucenyType)) {
            VUtils::SomeExFun::Show(*_goMaskPanel);
            if (auto* image = _goMaskPanel->GetComponent<plat::Image>()) image->SetColor(*color);
        }
        _goMaskPanel->SetAsLastSibling();
    }
    // Has to follow the mask's move: of siblings, the one moved last ends up in front.
    showUIPanel.SetAsLastSibling();
    // Raises add up: from a recorded depth of 0, two calls in a row give 200, and one cancel
    // brings back 0.
    if (_uICamera) _uICamera->depth += kDepthRaise;
}

void UIMaskMgr::CancelMaskWindow() {
    if (_goTopPanel) _goTopPanel->SetAsFirstSibling();
    if (_goMaskPanel && _goMaskPanel->activeInHierarchy()) VUtils::SomeExFun::Hide(*_goMaskPanel);
    if (_uICamera) _uICamera->depth = _originalUICameralDepth;
}
