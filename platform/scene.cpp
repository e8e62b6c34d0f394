/*
 * Implements a tree of nodes in which each node owns its children and components and caches its
 * world position, world scale and whether it is active in the hierarchy. Moves and changes mark
 * the cached world values of a subtree dirty, and reading them recomputes what is needed. A move
 * to another parent detaches the node, adopts it under the new one, refreshes the active flags and
 * then lets SceneTree bring the components in line, in that order. Detaching leaves a null hole in
 * the parent's list, so code here either skips nulls or packs the list first.
 */
#include "platform/scene.h"

#include <algorithm>
#include <stdexcept>

#include "platform/scene_tree.h"

namespace plat {

// ---------------- Component ----------------

Component::~Component() = default;

// Needs a component that is on a node; throws std::logic_error when that node is in no tree.
SceneTree& Component::tree() const {
    return node_->tree();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // One that is not on a node yet follows its flag once it is added.
    if (node_ && node_->tree_) node_->tree_->SyncComponent(*this);
}

void Component::Destroy() {
    if (destroyQueued_) return;
    tree().QueueDestroy(*this);
    // Set only after queueing, so when tree() throws, the component is not taken for queued and a
    // later call can still succeed.
    destroyQueued_ = true;
}

void Component::DestroyImmediate() {
    SceneTree::DestroyComponentNow(*this);
}

// ---------------- Node ----------------

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Descendants before their ancestors, and each node's children before its
    // components, so that nothing sees a half node; without recursion, as a chain
    // can be far deeper than the stack. Later entries are deeper (breadth-first).
    std::vector<std::unique_ptr<Node>> doomed;
    for (auto& c : children_)
        if (c) doomed.push_back(std::move(c));
    // The list grows while it is walked, hence the index and not iterators. With children B and C,
    // and D under B, it becomes B, C, D and is emptied from the back. Each node has lost its
    // children by then, so its own destructor does not recurse.
    for (std::size_t i = 0; i < doomed.size(); ++i)
        for (auto& c : doomed[i]->children_)
            if (c) doomed.push_back(std::move(c));
    while (!doomed.empty()) doomed.pop_back();
    children_.clear();
    components_.clear();
}

// Closes the holes without changing the order of the children: [A, null, C] becomes [A, C], and
// C's index goes from 2 to 1. An index read before this call may no longer fit.
void Node::PackChildren() const {
    if (holes_ == 0) return;
    std::erase(children_, nullptr);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->indexInParent_ = i;
    holes_ = 0;
}

Node* Node::child(std::size_t index) const {
    PackChildren();
    return index < children_.size() ? children_[index].get() : nullptr;
}

// A snapshot, so the caller may change the tree while going through it. The plain pointers do not
// keep the nodes alive.
std::vector<Node*> Node::Children() const {
    std::vector<Node*> out;
    out.reserve(childCount());
    for (const auto& c : children_)
        if (c) out.push_back(c.get());
    return out;
}

int Node::siblingIndex() const {
    if (!parent_) return 0;
    // indexInParent_ counts holes as places until the list is packed.
    parent_->PackChildren();
    return static_cast<int>(indexInParent_);
}

Node& Node::SetSiblingIndex(int index) {
    if (!parent_) return *this;
    auto& siblings = parent_->children_;
    const int from = siblingIndex();  // packs them
    // The list holds at least this node, so the upper bound is never below 0. Among 4 siblings, -5
    // becomes 0 and 99 becomes 3.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (index == from) return *this;
    DrawnState::Changed();
    // `index` is the final position, after the removal. Moving A from 0 to 2 in [A, B, C, D] gives
    // [B, C, D], then [B, C, A, D]; only places 0 to 2 need new indices, and D keeps 3.
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + index, std::move(self));
    for (int i = std::min(from, index); i <= std::max(from, index); ++i)
        siblings[i]->indexInParent_ = static_cast<std::size_t>(i);
    parent_->LayoutChanged();
    return *this;
}

Node& Node::SetAsLastSibling() {
    return parent_ ? SetSiblingIndex(static_cast<int>(parent_->childCount()) - 1) : *this;
}

Node& Node::SetAsFirstSibling() {
    return SetSiblingIndex(0);
}

// Hands ownership to the caller; dropping the result destroys the node. The hole left behind keeps
// the siblings' indices valid. tree_, dying_ and the active flag keep their old values until the
// node is adopted and refreshed.
std::unique_ptr<Node> Node::DetachFromParent() {
    if (!parent_) return nullptr;
    Node& parent = *parent_;
    std::unique_ptr<Node> self = std::move(parent.children_[indexInParent_]);
    ++parent.holes_;
    // Packed here too once holes outnumber children, so a parent nobody reads stays small.
    if (parent.holes_ > parent.childCount()) parent.PackChildren();
    parent_ = nullptr;
    MarkWorldDirty();
    parent.LayoutChanged();
    return self;
}

// Only links the node in. The caller still has to refresh the active flags and sync the
// components, as SetParent and AttachChild do.
Node& Node::Adopt(std::unique_ptr<Node> child) {
    Node& added = *child;
    added.parent_ = this;
    added.indexInParent_ = children_.size();
    children_.push_back(std::move(child));
    added.MarkWorldDirty();
    LayoutChanged();
    // Looking at the top node alone relies on a whole subtree sharing one tree_ and one dying_
    // value; the walk keeps it so.
    if (added.dying_ != dying_ || added.tree_ != tree_)
        added.WalkSubtree([dying = dying_, tree = tree_](Node& n) {
            n.dying_ = dying;
            n.tree_ = tree;
            return true;
        });
    return added;
}

Node& Node::SetParent(Node& newParent, bool keepWorld) {
    if (&newParent == parent_ && !keepWorld) return SetAsLastSibling();
    // Checked before anything is detached: under its own descendant the node would end up owning
    // itself.
    if (newParent.IsDescendantOf(*this) || &newParent == this)
        throw std::logic_error("SetParent: a node cannot move under itself: " + name_);
    // Read while the old parents are still linked, since the world values depend on them.
    const Vec3 worldPos = worldPosition();
    const Vec3 worldScl = worldScale();
    const bool wasDying = dying_;
    // Moved out of the tree, its components still leave through it.
    SceneTree* const oldTree = tree_;
    std::unique_ptr<Node> self = DetachFromParent();
    if (!self) throw std::logic_error("SetParent: a root node cannot move: " + name_);
    newParent.Adopt(std::move(self));
    // Solves world = parent position + local * parent scale for the local values. With the parent
    // at 40 and scaled by 2, a world x of 100 gives (100 - 40) / 2 = 30, and a world scale of 3
    // gives 1.5. On an axis where the parent's scale is 0 the value is kept undivided.
    if (keepWorld) {
        const Vec3 parentScale = newParent.worldScale();
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        const Vec3 offset = worldPos - newParent.worldPosition();
        localPosition_ = {safeDiv(offset.x, parentScale.x), safeDiv(offset.y, parentScale.y),
                          safeDiv(offset.z, parentScale.z)};
        localScale_ = {safeDiv(worldScl.x, parentScale.x), safeDiv(worldScl.y, parentScale.y),
                       safeDiv(worldScl.z, parentScale.z)};
        MarkWorldDirty();
    }
    // Detaching and adopting leave this flag alone, so it still tells the state before the move.
    const bool was = activeInHierarchy_;
    RefreshActiveInHierarchy();
    // Out of a dying tree, its components follow their new place again.
    const bool changed = was != activeInHierarchy_ || wasDying != dying_;
    if (SceneTree* tree = tree_ ? tree_ : oldTree; changed && tree) tree->SyncSubtree(*this);
    return *this;
}

// Takes the first child with the wanted name at each level and does not go back: if two children
// are called A and only the second has a B, "A/B" finds nothing. An empty path gives the node
// itself, and inactive nodes are found too.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& c : current->children_)
            if (c && c->name_ == segment) {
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

// The flags are refreshed first because the sync depends on them. A child that ends up inactive,
// or in no tree, is not synced here.
Node& Node::AttachChild(std::unique_ptr<Node> child) {
    Node& added = Adopt(std::move(child));
    added.RefreshActiveInHierarchy();
    if (added.activeInHierarchy_ && tree_) tree_->SyncSubtree(added);
    return added;
}

bool Node::IsDescendantOf(const Node& ancestor) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

SceneTree& Node::tree() const {
    if (!tree_) throw std::logic_error("node " + name_ + " is in no scene tree");
    return *tree_;
}

// The name of the topmost node is left out, so the path fits a Find from there: B under A under
// the root gives "A/B", and the root gives an empty string.
std::string Node::Path() const {
    std::vector<const Node*> up;
    for (const Node* n = this; n->parent_ && !n->isRoot_; n = n->parent_) up.push_back(n);
    std::string path;
    for (auto it = up.rbegin(); it != up.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name_;
    }
    return path;
}

Node& Node::SetActive(bool active) {
    if (activeSelf_ == active) return *this;
    activeSelf_ = active;
    DrawnState::Changed();
    if (parent_) parent_->LayoutChanged();
    const bool was = activeInHierarchy_;
    RefreshActiveInHierarchy();
    // Under an inactive parent only activeSelf_ changes, and no sync follows until the hierarchy
    // itself becomes active.
    if (was != activeInHierarchy_ && tree_) tree_->SyncSubtree(*this);
    return *this;
}

void Node::RefreshActiveInHierarchy() {
    WalkSubtree([](Node& n) {
        // A node with no parent that is not a root counts as inactive, so a detached tree is
        // inactive throughout, whatever its activeSelf_ flags say.
        const bool parentActive = n.isRoot_ || (n.parent_ && n.parent_->activeInHierarchy_);
        const bool now = parentActive && n.activeSelf_;
        const bool changed = now != n.activeInHierarchy_;
        n.activeInHierarchy_ = now;
        return changed;  // below an unchanged node nothing changes
    });
}

void Node::MarkWorldDirty() {
    DrawnState::Changed();
    WalkSubtree([](Node& n) {
        // Everything below a dirty node is dirty already, so the walk can stop there. RefreshWorld
        // keeps that rule by cleaning from the top down.
        if (n.worldDirty_) return false;
        n.worldDirty_ = true;
        return true;
    });
}

void Node::LayoutChanged() {
    for (const auto& c : components_)
        if (c->live_) c->OnLayoutChanged();
}

void Node::RefreshWorld() const {
    if (!worldDirty_) return;
    // The dirty ones from the top-most down, each from its parent's fresh values.
    std::vector<const Node*> dirty;
    // Stops at the first clean ancestor, whose values are current. With that parent at 10 and
    // scaled by 2, a local x of 5 becomes 10 + 5 * 2 = 20. Dirty nodes off this path stay dirty
    // until they are read.
    for (const Node* n = this; n && n->worldDirty_; n = n->parent_) dirty.push_back(n);
    for (auto it = dirty.rbegin(); it != dirty.rend(); ++it) {
        const Node& n = **it;
        const Node* p = n.parent_;
        n.worldPosition_ =
            p ? p->worldPosition_ + n.localPosition_ * p->worldScale_ : n.localPosition_;
        n.worldScale_ = p ? p->worldScale_ * n.localScale_ : n.localScale_;
        n.worldDirty_ = false;
    }
}

Vec3 Node::worldScale() const {
    RefreshWorld();
    return worldScale_;
}

Vec3 Node::worldPosition() const {
    RefreshWorld();
    return worldPosition_;
}

// The reverse of the sum in RefreshWorld, for the position only. Without a parent, local and world
// position are the same.
Node& Node::SetWorldPosition(Vec3 position) {
    if (!parent_) return SetLocalPosition(position);
    const Vec3 scale = parent_->worldScale();
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    const Vec3 offset = position - parent_->worldPosition();
    return SetLocalPosition(
        {safeDiv(offset.x, scale.x), safeDiv(offset.y, scale.y), safeDiv(offset.z, scale.z)});
}

// The position is the centre of the rectangle, and a mirrored node still gets a positive size: 100
// by 50 at the origin with scale -2, 1 gives x -100, y -25, width 200, height 50.
Rect Node::WorldRect() const {
    const Vec3 pos = worldPosition();
    const Vec3 scale = worldScale();
    const float w = size_.x * std::abs(scale.x);
    const float h = size_.y * std::abs(scale.y);
    return {pos.x - w / 2, pos.y - h / 2, w, h};
}

Component& Node::AddComponent(std::unique_ptr<Component> component) {
    Component& added = *component;
    // Set before the sync, which may need the component's node. On a node in no tree the component
    // just waits in the list.
    component->node_ = this;
    components_.push_back(std::move(component));
    if (tree_) tree_->SyncComponent(added);
    return added;
}

std::vector<Component*> Node::Components() const {
    std::vector<Component*> out;
    for (const auto& c : components_) out.push_back(c.get());
    return out;
}

// Includes this node's own components and those of inactive nodes; nothing is filtered.
void Node::CollectSubtreeComponents(std::vector<Ref<Component>>& out) const {
    WalkSubtree([&out](Node& n) {
        for (const auto& c : n.components_) out.emplace_back(c.get());
        return true;
    });
}

// Does nothing for a root or a node already queued. As with components, the flag is set only once
// queueing has succeeded.
void Node::Destroy() {
    if (destroyQueued_ || isRoot_) return;
    tree().QueueDestroy(*this);
    destroyQueued_ = true;
}

void Node::DestroyImmediate() {
    SceneTree::DestroyNodeNow(*this);
}

}  // namespace plat
