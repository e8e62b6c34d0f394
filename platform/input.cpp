/*
 * Finds the node under a point and turns pointer, wheel and back-key input into calls on
 * components. A press remembers the node hit and the scroll view and gesture receiver above it;
 * later moves go to those, wherever the finger is by then. The release becomes a tap only if no
 * drag or pinch began, and a gesture receiver may first claim it as a double tap. Posted keys and
 * quit requests take another way: they are only pushed onto SDL's event queue.
 */
#include "platform/input.h"

#include <SDL.h>

#include <cmath>

#include "platform/guarded_call.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace plat {
namespace {
// A rectangle shrunk to nothing (scale 0) covers no point, not even its centre.
bool Covers(const Rect& rect, Vec2 p) {
    return rect.width > 0 && rect.height > 0 && rect.Contains(p);
}

// Asks only for an enabled graphic that takes raycasts, not for a tap handler, so a plain picture
// can be hit and hide what lies under it.
bool IsTapTarget(const Node& node) {
    for (std::size_t i = 0; i < node.componentCount(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(node.component(i));
            g && g->isActiveAndEnabled() && g->raycastTarget)
            return true;
    return false;
}

bool MasksOut(const Node& node, bool covered) {
    auto* mask = node.GetComponent<RectMask>();
    return mask && mask->isActiveAndEnabled() && !covered;
}

// Visits in draw order, so the last hit is the top-most. Only called inside every
// mask above, so a point outside a mask skips that mask's children. Reads children
// and components by index: a tap allocates nothing per node.
void Visit(Node& node, Vec2 p, Node*& hit) {
    if (!node.activeInHierarchy()) return;
    const bool covered = Covers(node.WorldRect(), p);
    // The node is tested before its children, so a child that is hit replaces its parent.
    if (covered && IsTapTarget(node)) hit = &node;
    if (MasksOut(node, covered)) return;
    // Without an active mask, children are visited even when the node itself misses the point, as
    // they may reach beyond its rectangle.
    for (std::size_t i = 0; i < node.childCount(); ++i) Visit(*node.child(i), p, hit);
}

// Every back receiver that wants the key, in draw order.
void CollectBackReceivers(Node& node, std::vector<Ref<Component>>& found) {
    if (!node.activeInHierarchy()) return;
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        Component* c = node.component(i);
        auto* receiver = dynamic_cast<BackReceiver*>(c);
        if (receiver && c->isActiveAndEnabled() && receiver->WantsBack()) found.emplace_back(c);
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) CollectBackReceivers(*node.child(i), found);
}

// A null component gives null, as dynamic_cast passes null through.
TapReceiver* EnabledReceiver(Component* c) {
    auto* receiver = dynamic_cast<TapReceiver*>(c);
    return receiver && c->isActiveAndEnabled() ? receiver : nullptr;
}

ScrollView* ScrollViewAbove(Node* node) {
    for (; node; node = node->parent())
        if (auto* s = node->GetComponent<ScrollView>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

// Returns the component rather than its GestureReceiver side, because callers keep it in a
// Ref<Component> or hand it to GuardedCall.
Component* GestureReceiverAbove(Node* node) {
    for (; node; node = node->parent())
        for (std::size_t i = 0; i < node->componentCount(); ++i)
            if (Component* c = node->component(i);
                dynamic_cast<GestureReceiver*>(c) && c->isActiveAndEnabled())
                return c;
    return nullptr;
}

Vec2 Middle(Vec2 a, Vec2 b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Checked at each use, since the receiver may have been disabled after the press.
GestureReceiver* AsGesture(const Ref<Component>& ref) {
    Component* c = ref.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<GestureReceiver*>(c) : nullptr;
}
}  // namespace

// ---------------- BackKeyBtn ----------------

bool BackKeyBtn::WantsBack() const {
    const auto* button = node().GetComponent<Button>();
    if (!button || !button->isActiveAndEnabled() || !button->interactable) return false;
    if (text.empty()) return true;
    const auto* label = node().GetComponentInChildren<Label>();
    return label && label->text() == text;
}

void BackKeyBtn::OnBack() {
    if (auto* button = node().GetComponent<Button>()) button->OnTap();
}

void BackKeyBtn::Configure(const nlohmann::json& settings) {
    text = settings.value("text", text);
}

nlohmann::json BackKeyBtn::Settings() const {
    // An empty text is left out; Configure then keeps the value it has.
    return text.empty() ? nlohmann::json::object() : nlohmann::json{{"text", text}};
}

// ---------------- Input ----------------

Node* Input::HitTest(Vec2 position) const {
    Node* hit = nullptr;
    Visit(tree_.sceneRoot(), position, hit);
    // Visited second, so a hit under the kept root wins over one in the scene.
    Visit(tree_.keptRoot(), position, hit);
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
    secondFinger_ = -1;
    pressPosition_ = lastPosition_ = position;
    Node* hit = HitTest(position);
    pressed_ = Ref<Node>(hit);
    scroll_ = Ref<ScrollView>(ScrollViewAbove(hit));
    gesture_ = Ref<Component>(GestureReceiverAbove(hit));
}

void Input::PointerMove(Vec2 position) {
    if (!down_) return;
    if (secondFinger_ >= 0) {
        // Kept current during the pinch, so that the drag left when the second finger lifts goes
        // on from here.
        lastPosition_ = position;
        PinchStep();
        return;
    }
    if (!dragging_) {
        // With a press at x = 0, a move to 20 does nothing, a move to 30 passes the slop of 24 and
        // starts the drag, and a move to 35 then scrolls by 5.
        if ((position - pressPosition_).Length() <= kTapSlop) return;
        dragging_ = true;  // the content follows the finger from here, without a jump
    } else if (ScrollView* s = scroll_.get()) {
        // A scroll view comes before a gesture receiver: the receiver gets one-finger drags only
        // when there is no scroll view.
        s->ScrollBy(position - lastPosition_);
    } else if (GestureReceiver* g = AsGesture(gesture_)) {
        const Vec2 delta = position - lastPosition_;
        GuardedCall("OnDrag failed: ", gesture_.get(), [g, delta] { g->OnDrag(delta); });
    }
    lastPosition_ = position;
}

void Input::PointerUp(Vec2 position) {
    if (!down_) return;
    // Run as a move first, so that a release beyond the slop counts as a drag even if no move was
    // reported before it.
    PointerMove(position);
    down_ = false;
    secondFinger_ = -1;
    if (dragging_) return;  // a drag or a pinch is no tap
    Node* hit = HitTest(position);
    if (!PassesDoubleTap(hit, position)) return;
    Node* handler = TapHandlerFor(hit);
    // Press and release must lead to the same handler; a finger that slid onto a neighbouring
    // button within the slop taps neither.
    if (!handler || handler != TapHandlerFor(pressed_.get())) return;
    // Collected before any call, because an OnTap may change the node or its components. Each one
    // is checked again just before its turn.
    std::vector<Ref<Component>> receivers;
    for (std::size_t i = 0; i < handler->componentCount(); ++i)
        if (EnabledReceiver(handler->component(i))) receivers.emplace_back(handler->component(i));
    for (const auto& ref : receivers)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled())
            GuardedCall("OnTap failed: ", c, [c] { dynamic_cast<TapReceiver*>(c)->OnTap(); });
}

bool Input::PassesDoubleTap(Node* hit, Vec2 position) {
    const double now = Time::realtimeSinceStartup();
    // A lastTapTime_ of -1 means no first tap is waiting. For taps at 10.0, 10.2 and 10.4 s on one
    // spot, the second is 0.2 s after the first and makes the pair, and the third finds -1 and
    // only stores its time.
    const bool second = lastTapTime_ >= 0 && now - lastTapTime_ <= kDoubleTapSeconds &&
                        (position - lastTapPosition_).Length() <= kDoubleTapReach;
    // A third tap starts a new pair.
    lastTapTime_ = second ? -1 : now;
    lastTapPosition_ = position;
    if (!second) return true;
    Component* c = GestureReceiverAbove(hit);
    // With no gesture receiver above, the second tap stays an ordinary one, so quick taps on a
    // button all count.
    if (!c) return true;
    bool taken = false;
    GuardedCall("OnDoubleTap failed: ", c, [c, position, &taken] {
        taken = dynamic_cast<GestureReceiver*>(c)->OnDoubleTap(position);
    });
    return !taken;
}

void Input::SecondPointerDown(std::int64_t finger, Vec2 position) {
    // Negative ids are refused because -1 in secondFinger_ stands for no second finger.
    if (!down_ || secondFinger_ >= 0 || finger < 0) return;
    secondFinger_ = finger;
    secondPosition_ = position;
    dragging_ = true;  // the press is a pinch now, never a tap
    // The starting values for the first PinchStep, which reports only the change from here.
    pinchMiddle_ = Middle(lastPosition_, secondPosition_);
    pinchSpan_ = (secondPosition_ - lastPosition_).Length();
}

void Input::SecondPointerMove(std::int64_t finger, Vec2 position) {
    if (!down_ || finger != secondFinger_) return;
    secondPosition_ = position;
    PinchStep();
}

void Input::SecondPointerUp(std::int64_t finger) {
    // The first finger goes on as a drag.
    if (finger == secondFinger_) secondFinger_ = -1;
}

void Input::PinchStep() {
    const Vec2 middle = Middle(lastPosition_, secondPosition_);
    const float span = (secondPosition_ - lastPosition_).Length();
    // From fingers at x = 0 and 100, the second moving to 150 shifts the middle from 50 to 75 and
    // the span from 100 to 150: a move of 25 and a factor of 1.5.
    const Vec2 moved = middle - pinchMiddle_;
    // Fingers on one spot give no ratio; the span is taken again once they part.
    const float factor = pinchSpan_ > 1 && span > 1 ? span / pinchSpan_ : 1;
    // Stored before the receiver is looked up, so that steps nobody took are not added to a later
    // one.
    pinchMiddle_ = middle;
    pinchSpan_ = span;
    GestureReceiver* g = AsGesture(gesture_);
    if (!g) return;
    GuardedCall("OnZoom failed: ", gesture_.get(), [g, middle, moved, factor] {
        // The pan comes first: it brings the content to the new middle, around which the zoom then
        // grows it.
        g->OnDrag(moved);
        if (factor != 1) g->OnZoom(middle, factor);
    });
}

void Input::Zoom(Vec2 at, float factor) {
    // Zero, negative, infinite and NaN factors are dropped here, so no receiver has to scale by
    // them.
    if (!std::isfinite(factor) || factor <= 0) return;
    Component* c = GestureReceiverAbove(HitTest(at));
    if (!c) return;
    GuardedCall("OnZoom failed: ", c,
                [c, at, factor] { dynamic_cast<GestureReceiver*>(c)->OnZoom(at, factor); });
}

void Input::Back() {
    std::vector<Ref<Component>> receivers;
    CollectBackReceivers(tree_.sceneRoot(), receivers);
    CollectBackReceivers(tree_.keptRoot(), receivers);
    // Backwards through the draw order, so the top-most receiver is asked first.
    for (auto it = receivers.rbegin(); it != receivers.rend(); ++it) {
        Component* c = it->get();
        if (!c) continue;
        const Rect rect = c->node().WorldRect();
        if (rect.width <= 0 || rect.height <= 0) continue;  // shrunk away: not visible
        const Node* hit = HitTest(rect.Center());
        // A hit on the receiver's node or below it, or no hit at all, lets the key through.
        if (hit && hit != &c->node() && !hit->IsDescendantOf(c->node())) continue;  // covered
        GuardedCall("OnBack failed: ", c, [c] { dynamic_cast<BackReceiver*>(c)->OnBack(); });
        // One key press reaches one receiver, so a dialog closed by it does not pass the key on to
        // what lies below.
        return;
    }
}

// ---------------- keys and quitting, through SDL's event queue ----------------

bool IsKeyName(const std::string& name) {
    return SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN;
}

bool PostKey(const std::string& name) {
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) {
        Log::Error("input: no key is named '" + name + "'");
        return false;
    }
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        // Zeroed, so the key carries no modifiers and is not marked as a repeat.
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        // Only a negative result is a failure; SDL returns 0 for an event that a filter dropped,
        // and that passes as posted.
        if (SDL_PushEvent(&event) < 0) {
            Log::Error(std::string("input: cannot post the key '") + name + "': " + SDL_GetError());
            return false;
        }
    }
    return true;
}

bool RequestQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    if (SDL_PushEvent(&event) < 0) {
        Log::Error(std::string("input: cannot ask the frame loop to quit: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace plat
