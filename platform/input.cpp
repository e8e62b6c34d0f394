#include "platform/input.h"

#include "platform/engine.h"
#include "platform/widgets.h"

namespace plat {
namespace {
// A rectangle shrunk to nothing (scale 0) covers no point, not even its centre.
bool Covers(const Rect& rect, Vec2 p) {
    return rect.width > 0 && rect.height > 0 && rect.Contains(p);
}

bool IsTapTarget(const Node& node) {
    for (std::size_t i = 0; i < node.componentCount(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(node.component(i));
            g && g->isActiveAndEnabled() && g->raycastTarget)
            return true;
    return false;
}

// Visits in draw order, so the last hit is the top-most. Only called inside every
// mask above, so a point outside a mask skips that mask's children. Reads children
// and components by index: a tap allocates nothing per node.
void Visit(Node& node, Vec2 p, Node*& hit) {
    if (!node.activeInHierarchy()) return;
    const bool covered = Covers(node.WorldRect(), p);
    if (covered && IsTapTarget(node)) hit = &node;
    if (auto* mask = node.GetComponent<RectMask>(); mask && mask->isActiveAndEnabled() && !covered)
        return;
    for (std::size_t i = 0; i < node.childCount(); ++i) Visit(*node.child(i), p, hit);
}

TapReceiver* EnabledReceiver(Component* c) {
    auto* receiver = dynamic_cast<TapReceiver*>(c);
    return receiver && c->isActiveAndEnabled() ? receiver : nullptr;
}

ScrollView* ScrollViewAbove(Node* node) {
    for (; node; node = node->parent())
        if (auto* s = node->GetComponent<ScrollView>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}
}  // namespace

Node* Input::HitTest(Vec2 position) const {
    Node* hit = nullptr;
    Visit(engine_.sceneRoot(), position, hit);
    Visit(engine_.keptRoot(), position, hit);
    return hit;
}

Node* Input::TapHandlerFor(Node* node) {
    for (; node; node = node->parent())
        for (std::size_t i = 0; i < node->componentCount(); ++i)
            if (EnabledReceiver(node->component(i))) return node;
    return nullptr;
}

void Input::PointerDown(Vec2 position) {
    down_ = true;
    dragging_ = false;
    pressPosition_ = lastPosition_ = position;
    Node* hit = HitTest(position);
    pressed_ = Ref<Node>(hit);
    scroll_ = Ref<ScrollView>(ScrollViewAbove(hit));
}

void Input::PointerMove(Vec2 position) {
    if (!down_) return;
    if (!dragging_) {
        if ((position - pressPosition_).Length() <= kTapSlop) return;
        dragging_ = true;  // the content follows the finger from here, without a jump
    } else if (ScrollView* s = scroll_.get()) {
        s->ScrollBy(position - lastPosition_);
    }
    lastPosition_ = position;
}

void Input::PointerUp(Vec2 position) {
    if (!down_) return;
    PointerMove(position);
    down_ = false;
    if (dragging_) return;  // a drag is no tap
    Node* handler = TapHandlerFor(HitTest(position));
    if (!handler || handler != TapHandlerFor(pressed_.get())) return;
    std::vector<Ref<Component>> receivers;
    for (std::size_t i = 0; i < handler->componentCount(); ++i)
        if (EnabledReceiver(handler->component(i))) receivers.emplace_back(handler->component(i));
    for (const auto& ref : receivers)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled())
            Engine::GuardedCall("OnTap failed: ", c,
                                [c] { dynamic_cast<TapReceiver*>(c)->OnTap(); });
}

}  // namespace plat
