#pragma once
// Panels: the component on the root node of a screen. Every button of the
// panel is routed to its one OnBtnClick, which learns the button from the
// input's current selection; overrides call the base first, then compare
// curClickBtn's name with their button names.
#include <any>
#include <map>
#include <string>

#include "platform/math.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "ui/ui_type.h"

class BasePanel : public plat::Component {
  public:
    // Duration of each half of the button press effect.
    static constexpr float SCALE_TIME = 0.1f;
    // The sound of the press effect, when the game has one by that name.
    static constexpr const char* PRESS_SOUND = "button";

    plat::Ref<plat::Node> curClickBtn;  // the button of the click being handled
    std::map<std::string, plat::Ref<plat::Button>> buttonDic;  // by node name; first found wins

    UIType& CurrentUIType() { return _currentUIType; }
    void SetCurrentUIType(const UIType& type) { _currentUIType = type; }

    virtual void OnEnter();   // activates the panel's node
    virtual void OnExit();    // deactivates it
    virtual void OnResume();  // activates it
    virtual void OnPause();   // deactivates it
    virtual void PopUp() {}
    // OnExit(), then the node is destroyed at the end of the frame.
    virtual void DestoryPanel();
    // Once, when the panel is created from its resource.
    virtual void OnCreate();
    // Rebuilds buttonDic and routes every button of the subtree to OnBtnClick.
    virtual void InitBtn();
    // Whether InitBtn takes this button; a panel may leave some out.
    virtual bool RoutesButton(const plat::Button& button) const {
        (void)button;
        return true;
    }
    // Records the clicked button and plays the press effect on it, with its sound.
    virtual void OnBtnClick();

    // The panel's creation; override OnCreate instead.
    void OnCreated() final { OnCreate(); }

    // The name of the button being handled, empty when there is none.
    std::string ClickedName() const;

  private:
    UIType _currentUIType;
};

// A modal dialog over a pooled black mask under the dialog layer.
class DialogPanel : public BasePanel {
  public:
    static constexpr const char* BLK_MSK = "BlackMask";
    static constexpr const char* CLOSE_BTN_NAME = "CloseBtn";

    plat::Ref<plat::Node> backGround;  // the mask held while the dialog is up

    void OnExit() override;
    void OnBtnClick() override;
    using BasePanel::PopUp;  // inherited, does nothing: dialogs pop up with PopUp(obj)
    // Mask, then the dialog on top of it, bouncing from 0.8 to 1. The payload is
    // ignored; callers pass none: PopUp(std::any()).
    virtual void PopUp(std::any obj);
    // Shrinks to nothing, then OnExit().
    virtual void CloseView();
};

// A full panel that slides in from the right edge.
class SlidePanel : public BasePanel {
  public:
    plat::Vec3 outV;  // the off-screen position of the last pop-up

    void PopUp() override;
    void OnBtnClick() override;
};
