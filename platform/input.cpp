#include "platform/input.h"

#include <optional>

#include "platform/engine.h"
#include "platform/widgets.h"

namespace plat {
namespace {
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const float left = std::max(a->left, b.left), bottom = std::max(a->bottom, b.bottom);
    const float right = std::min(a->left + a->width, b.left + b.width);
    const float top = std::min(a->bottom + a->height, b.bottom + b.height);
    return Rect{left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

void Visit(Node& node, Vec2 p, std::optional<Rect> clip, Node*& hit) {
    if (!node.activeInHierarchy()) return;
    const Rect rect = node.WorldRect();
    for (Component* c : node.Components()) {
        auto* g = dynamic_cast<Graphic*>(c);
        if (g && g->isActiveAndEnabled() && g->raycastTarget && rect.Contains(p) &&
            (!clip || clip->Contains(p)))
            hit = &node;
    }
    if (auto* mask = node.GetComponent<RectMask>(); mask && mask->isActiveAndEnabled())
        clip = Intersect(clip, rect);
    for (Node* child : node.Children()) Visit(*child, p, clip, hit);
}

ScrollView* ScrollViewAbove(Node* node) {
    for (; node; node = node->parent())
        if (auto* s = node->GetComponent<ScrollView>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}
}  // namespace

Node* Input::HitTest(Vec2 position) const {
    Node* hit = nullptr;
    Visit(engine_.sceneRoot(), position, std::nullopt, hit);
    Visit(engine_.keptRoot(), position, std::nullopt, hit);
    return hit;
}

Node* Input::TapHandlerFor(Node* node) {
    for (; node; node = node->parent())
        for (Component* c : node->Components())
            if (dynamic_cast<TapReceiver*>(c) && c->isActiveAndEnabled()) return node;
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
    for (Component* c : handler->Components())
        if (dynamic_cast<TapReceiver*>(c) && c->isActiveAndEnabled()) receivers.emplace_back(c);
    for (const auto& ref : receivers)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled())
            dynamic_cast<TapReceiver*>(c)->OnTap();
}

}  // namespace plat
