#include "platform/scene.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine.h"

namespace plat {

// ---------------- Component ----------------

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // One that is not on a node yet follows its flag once it is added.
    if (node_ && Engine::Exists()) Engine::Get().SyncComponent(*this);
}

void Component::Destroy() {
    if (destroyQueued_) return;
    destroyQueued_ = true;
    Engine::Get().QueueDestroy(*this);
}

void Component::DestroyImmediate() {
    Engine::Get().DestroyComponentNow(*this);
}

// ---------------- Node ----------------

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children first, then the components, so that nothing sees a half node.
    children_.clear();
    components_.clear();
}

Node* Node::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<Node*> Node::Children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

int Node::siblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

Node& Node::SetSiblingIndex(int index) {
    if (!parent_) return *this;
    auto& siblings = parent_->children_;
    const int from = siblingIndex();
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + index, std::move(self));
    return *this;
}

Node& Node::SetAsLastSibling() {
    return parent_ ? SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1) : *this;
}

Node& Node::SetAsFirstSibling() {
    return SetSiblingIndex(0);
}

std::unique_ptr<Node> Node::DetachFromParent() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

Node& Node::SetParent(Node& newParent, bool keepWorld) {
    if (&newParent == parent_ && !keepWorld) return SetAsLastSibling();
    if (newParent.IsDescendantOf(*this) || &newParent == this)
        throw std::logic_error("SetParent: a node cannot move under itself: " + name_);
    const Vec3 worldPos = worldPosition();
    const Vec3 worldScl = worldScale();
    std::unique_ptr<Node> self = DetachFromParent();
    if (!self) throw std::logic_error("SetParent: a root node cannot move: " + name_);
    parent_ = &newParent;
    newParent.children_.push_back(std::move(self));
    if (keepWorld) {
        const Vec3 parentScale = newParent.worldScale();
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        const Vec3 offset = worldPos - newParent.worldPosition();
        localPosition_ = {safeDiv(offset.x, parentScale.x), safeDiv(offset.y, parentScale.y),
                          safeDiv(offset.z, parentScale.z)};
        localScale_ = {safeDiv(worldScl.x, parentScale.x), safeDiv(worldScl.y, parentScale.y),
                       safeDiv(worldScl.z, parentScale.z)};
    }
    const bool was = activeInHierarchy_;
    RefreshActiveInHierarchy();
    if (was != activeInHierarchy_ && Engine::Exists()) Engine::Get().SyncSubtree(*this);
    return *this;
}

Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& c : current->children_)
            if (c->name_ == segment) {
                next = c.get();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(current);
}

Node& Node::AddChild(std::string name) {
    return AttachChild(std::make_unique<Node>(std::move(name)));
}

Node& Node::AttachChild(std::unique_ptr<Node> child) {
    Node& added = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    added.RefreshActiveInHierarchy();
    if (added.activeInHierarchy_ && Engine::Exists()) Engine::Get().SyncSubtree(added);
    return added;
}

bool Node::IsDescendantOf(const Node& ancestor) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

std::string Node::Path() const {
    if (isRoot_ || !parent_) return "";
    const std::string above = parent_->Path();
    return above.empty() ? name_ : above + "/" + name_;
}

Node& Node::SetActive(bool active) {
    if (activeSelf_ == active) return *this;
    activeSelf_ = active;
    const bool was = activeInHierarchy_;
    RefreshActiveInHierarchy();
    if (was != activeInHierarchy_ && Engine::Exists()) Engine::Get().SyncSubtree(*this);
    return *this;
}

void Node::RefreshActiveInHierarchy() {
    const bool parentActive = isRoot_ || (parent_ && parent_->activeInHierarchy_);
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_) c->RefreshActiveInHierarchy();
}

Vec3 Node::worldScale() const {
    return parent_ ? parent_->worldScale() * localScale_ : localScale_;
}

Vec3 Node::worldPosition() const {
    if (!parent_) return localPosition_;
    return parent_->worldPosition() + localPosition_ * parent_->worldScale();
}

Node& Node::SetWorldPosition(Vec3 position) {
    if (!parent_) {
        localPosition_ = position;
        return *this;
    }
    const Vec3 scale = parent_->worldScale();
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    const Vec3 offset = position - parent_->worldPosition();
    localPosition_ = {safeDiv(offset.x, scale.x), safeDiv(offset.y, scale.y),
                      safeDiv(offset.z, scale.z)};
    return *this;
}

Rect Node::WorldRect() const {
    const Vec3 pos = worldPosition();
    const Vec3 scale = worldScale();
    const float w = size_.x * std::abs(scale.x);
    const float h = size_.y * std::abs(scale.y);
    return {pos.x - w / 2, pos.y - h / 2, w, h};
}

Component& Node::AddComponent(std::unique_ptr<Component> component) {
    Component& added = *component;
    component->node_ = this;
    components_.push_back(std::move(component));
    if (Engine::Exists()) Engine::Get().SyncComponent(added);
    return added;
}

std::vector<Component*> Node::Components() const {
    std::vector<Component*> out;
    for (const auto& c : components_) out.push_back(c.get());
    return out;
}

void Node::CollectSubtreeComponents(std::vector<Ref<Component>>& out) const {
    for (const auto& c : components_) out.emplace_back(c.get());
    for (const auto& c : children_) c->CollectSubtreeComponents(out);
}

void Node::Destroy() {
    if (destroyQueued_ || isRoot_) return;
    destroyQueued_ = true;
    Engine::Get().QueueDestroy(*this);
}

void Node::DestroyImmediate() {
    if (isRoot_) return;
    Engine::Get().DestroyNodeNow(*this);
}

}  // namespace plat
