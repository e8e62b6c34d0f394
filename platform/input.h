#pragma once
// Pointer input in design coordinates (y up, origin at the screen centre).
// A press and release within kTapSlop is a tap for the top-most tap target under
// the finger; it goes to the nearest node, from there up, that handles taps.
// A press that moves further is a drag: it scrolls a scroll view, or goes to the
// nearest gesture receiver above the pressed node, and is no tap. A second finger
// makes the press a pinch (zoom and pan for that receiver). The back key goes to the
// top-most visible back receiver.
#include <cstdint>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/scene_tree.h"

namespace plat {

class Node;
class ScrollView;
class TapReceiver;

// A component that takes the drags, zooms and double taps begun on its node or below.
class GestureReceiver {
  public:
    virtual ~GestureReceiver() = default;
    virtual void OnDrag(Vec2 delta) { (void)delta; }
    // Grow by `factor` around a point (a pinch step, a wheel turn).
    virtual void OnZoom(Vec2 at, float factor) {
        (void)at;
        (void)factor;
    }
    // True when it takes the double tap; its second tap is then no tap.
    virtual bool OnDoubleTap(Vec2 at) {
        (void)at;
        return false;
    }
};

// A component that answers the back key. The key goes to the last one in draw order
// that wants it and is visible: a tap at its node's centre would reach that node or
// nothing else. A dialog with no back control covers those below, so the key is lost.
class BackReceiver {
  public:
    virtual ~BackReceiver() = default;
    virtual bool WantsBack() const { return true; }
    virtual void OnBack() = 0;
};

// On a button: the back key clicks it. With `text` set, only while the button's
// label reads that (a dialog's close button is a cancel only when it says so).
class BackKeyBtn : public Component, public BackReceiver {
    SPOT_COMPONENT(BackKeyBtn)
  public:
    std::string text;
    bool WantsBack() const override;
    void OnBack() override;
    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;
};

class Input {
  public:
    static constexpr float kTapSlop = 24.0f;
    // A second tap this soon after the first and this near it makes a double tap.
    static constexpr double kDoubleTapSeconds = 0.3;
    static constexpr float kDoubleTapReach = 60.0f;
    explicit Input(SceneTree& tree) : tree_(tree) {}

    void PointerDown(Vec2 position);
    void PointerMove(Vec2 position);
    void PointerUp(Vec2 position);
    // Press and release at one point.
    void Tap(Vec2 position) {
        PointerDown(position);
        PointerUp(position);
    }
    // A second finger while the pointer is down; others are ignored.
    void SecondPointerDown(std::int64_t finger, Vec2 position);
    void SecondPointerMove(std::int64_t finger, Vec2 position);
    void SecondPointerUp(std::int64_t finger);
    // A wheel turn or another zoom at a point, for the gesture receiver under it.
    void Zoom(Vec2 at, float factor);
    // The back key (Escape, the Android back key).
    void Back();

    // The top-most active tap target at a point, in draw order, or null.
    Node* HitTest(Vec2 position) const;
    // The nearest node from `node` up that has an enabled tap handler.
    static Node* TapHandlerFor(Node* node);
    // Where the tap being handled was released.
    Vec2 tapPosition() const { return lastPosition_; }

    // The node of the button just pressed (kept by the tree, where the button sets it).
    Node* currentSelection() const { return tree_.currentSelection(); }
    void SetCurrentSelection(Node* node) { tree_.SetCurrentSelection(node); }

  private:
    void PinchStep();
    // False when a gesture receiver took the tap as the second of a double tap.
    bool PassesDoubleTap(Node* hit, Vec2 position);

    SceneTree& tree_;
    Ref<Node> pressed_;
    Ref<ScrollView> scroll_;
    Ref<Component> gesture_;
    Vec2 pressPosition_{};
    Vec2 lastPosition_{};
    bool down_ = false;
    bool dragging_ = false;
    // The pinch: the second finger, and the middle and span at its last step.
    std::int64_t secondFinger_ = -1;
    Vec2 secondPosition_{};
    Vec2 pinchMiddle_{};
    float pinchSpan_ = 0;
    // The last tap, for double taps.
    double lastTapTime_ = -1;
    Vec2 lastTapPosition_{};
};

// The SDL name of a key ("Escape", "AC Back") is one SDL knows.
bool IsKeyName(const std::string& name);
// Posts a press and release of the named key to the event queue, as a keyboard
// would; the host's next frame dispatches them. False, with a log line, on failure.
bool PostKey(const std::string& name);
// Asks the frame loop to quit as a closed window does. False, with a log line, when
// there is no event queue to take the request.
bool RequestQuit();

}  // namespace plat
