#pragma once
// Pointer input in design coordinates (y up, origin at the screen centre).
// A press and release within kTapSlop is a tap for the top-most tap target under
// the finger; it goes to the nearest node, from there up, that handles taps.
// A press that moves further is a drag: it scrolls a scroll view and is no tap.
#include "platform/math.h"
#include "platform/object.h"

namespace plat {

class Engine;
class Node;
class ScrollView;
class TapReceiver;

class Input {
  public:
    static constexpr float kTapSlop = 24.0f;
    explicit Input(Engine& engine) : engine_(engine) {}

    void PointerDown(Vec2 position);
    void PointerMove(Vec2 position);
    void PointerUp(Vec2 position);
    // Press and release at one point.
    void Tap(Vec2 position) {
        PointerDown(position);
        PointerUp(position);
    }

    // The top-most active tap target at a point, in draw order, or null.
    Node* HitTest(Vec2 position) const;
    // The nearest node from `node` up that has an enabled tap handler.
    static Node* TapHandlerFor(Node* node);

    // The node of the button just pressed.
    Node* currentSelection() const { return selection_.get(); }
    void SetCurrentSelection(Node* node) { selection_ = Ref<Node>(node); }

  private:
    Engine& engine_;
    Ref<Node> selection_;
    Ref<Node> pressed_;
    Ref<ScrollView> scroll_;
    Vec2 pressPosition_{};
    Vec2 lastPosition_{};
    bool down_ = false;
    bool dragging_ = false;
};

}  // namespace plat
