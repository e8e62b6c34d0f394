#pragma once
// Scene nodes and the components on them. A node owns its children and its
// components; everything else refers to them through Ref handles.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace plat {

class Node;
class SceneTree;

// Counts changes to what the scene draws: placement, size, activity, order, what is
// attached, a graphic's look. The window loop draws a frame only after it moved.
// Main thread only, like the scene.
class DrawnState {
  public:
    static unsigned long long revision() { return revision_; }
    static void Changed() { ++revision_; }

  private:
    static inline unsigned long long revision_ = 1;
};

// Declares a component's full class name (cache keys, resource names, the
// registry that makes components from resources by name).
// It also tells the engine whether the class has per-frame work (overrides OnFrame).
#define SPOT_COMPONENT(ClassName)                                                             \
  public:                                                                                     \
    static constexpr const char* kTypeName = #ClassName;                                      \
    const char* TypeName() const override {                                                   \
        return kTypeName;                                                                     \
    }                                                                                         \
    bool TakesFrameCalls() const override {                                                   \
        return !std::is_same_v<decltype(&ClassName::OnFrame), void (::plat::Component::*)()>; \
    }

class Component : public Object {
  public:
    ~Component() override;

    Node& node() const { return *node_; }
    // Its node's tree, and through it the engine's systems; throws when the node is in none.
    SceneTree& tree() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on a node that is active in the hierarchy, and its creation has run.
    bool isActiveAndEnabled() const { return live_; }

    // Deferred to the end of the frame; DestroyImmediate removes it at once.
    void Destroy();
    void DestroyImmediate();

    // Settings as stored in a node-tree resource; also used to clone nodes.
    virtual void Configure(const nlohmann::json& settings) { (void)settings; }
    virtual nlohmann::json Settings() const { return nlohmann::json::object(); }

    // Lifecycle, called by the engine in this order.
    virtual void OnCreated() {}     // first time its node is active in the hierarchy
    virtual void OnEnabled() {}     // every time it becomes enabled and active
    virtual void OnDisabled() {}    // every time it stops being so
    virtual void OnFirstFrame() {}  // before its first OnFrame
    virtual void OnFrame() {}       // every frame while enabled and active
    // Whether OnFrame does anything: a window with none of these live may sleep.
    virtual bool TakesFrameCalls() const { return true; }
    virtual void OnDestroyed() {}  // once, if its creation ran
    // What a layout of its node's children reads changed: a child was added, removed,
    // moved in the order, shown, hidden or resized, or the node itself was resized.
    virtual void OnLayoutChanged() {}
    // Asked for with SceneTree::RequestLayout: runs once the frame's changes are in.
    virtual void OnLayout() {}
    // Application notifications, for every enabled and active component.
    virtual void OnAppPause(bool paused) { (void)paused; }
    virtual void OnAppQuit() {}

  private:
    friend class Node;
    friend class SceneTree;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroyQueued_ = false;
    bool inLiveList_ = false;
    bool layoutRequested_ = false;
};

// Anything that reacts to a tap on its node (or on a child without a handler).
class TapReceiver {
  public:
    virtual ~TapReceiver() = default;
    virtual void OnTap() = 0;
};

class Node final : public Object {
  public:
    explicit Node(std::string name = "Node");
    ~Node() override;
    const char* TypeName() const override { return "Node"; }

    const std::string& name() const { return name_; }
    Node& SetName(std::string name) {
        name_ = std::move(name);
        return *this;
    }

    // --- hierarchy ---
    Node* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size() - holes_; }
    Node* child(std::size_t index) const;
    std::vector<Node*> Children() const;
    int siblingIndex() const;
    Node& SetAsLastSibling();
    Node& SetAsFirstSibling();
    Node& SetSiblingIndex(int index);
    // Moves this node under another one, as its last child. keepWorld keeps the
    // world placement (position and scale); otherwise the local values stay.
    Node& SetParent(Node& newParent, bool keepWorld);
    // A descendant by a path of names, "Scroll View/Viewport/Content".
    Node* Find(std::string_view path) const;
    // A child created here, at the end of the children.
    Node& AddChild(std::string name);
    // Takes a detached tree as the last child; its creation runs now if active.
    // That creation may destroy the tree again: hold a Ref when it can happen.
    Node& AttachChild(std::unique_ptr<Node> child);
    bool IsDescendantOf(const Node& ancestor) const;
    // The node's path from the scene root, "Canvas/UINormal/StartPanel".
    std::string Path() const;
    // The tree it hangs in, and through it the engine's systems. A tree built apart
    // (from a resource, before it is attached) is in none: tree() throws there.
    SceneTree& tree() const;
    bool inTree() const { return tree_ != nullptr; }

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    Node& SetActive(bool active);

    // --- placement: position is the centre relative to the parent's centre, y up ---
    Vec3 localPosition() const { return localPosition_; }
    Node& SetLocalPosition(Vec3 position) {
        if (position == localPosition_) return *this;
        localPosition_ = position;
        MarkWorldDirty();
        return *this;
    }
    Vec3 localScale() const { return localScale_; }
    Node& SetLocalScale(Vec3 scale) {
        if (scale == localScale_) return *this;
        localScale_ = scale;
        MarkWorldDirty();
        return *this;
    }
    Vec3 worldPosition() const;
    Node& SetWorldPosition(Vec3 position);
    Vec3 worldScale() const;
    // Layout rectangle (width, height), centred on the position.
    Vec2 size() const { return size_; }
    Node& SetSize(Vec2 size) {
        if (size == size_) return *this;
        size_ = size;
        DrawnState::Changed();
        LayoutChanged();
        if (parent_) parent_->LayoutChanged();
        return *this;
    }
    Rect WorldRect() const;

    // --- components ---
    template <class T>
    T& AddComponent() {
        return static_cast<T&>(AddComponent(std::make_unique<T>()));
    }
    Component& AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // The component on the descendant at `path`, or null when either is missing.
    template <class T>
    T* GetComponentAt(std::string_view path) const {
        const Node* found = Find(path);
        return found ? found->GetComponent<T>() : nullptr;
    }
    // Depth-first, this node first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        WalkSubtree([&](Node& n) {
            if (found || (!includeInactive && !n.activeInHierarchy_)) return false;
            found = n.GetComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectComponents(found, includeInactive);
        return found;
    }
    std::vector<Component*> Components() const;
    // Walks that must not allocate read the components by index.
    std::size_t componentCount() const { return components_.size(); }
    Component* component(std::size_t index) const { return components_[index].get(); }

    // Destroyed at the end of the current frame; DestroyImmediate at once.
    void Destroy();
    void DestroyImmediate();
    bool destroyQueued() const { return destroyQueued_; }

  private:
    friend class Component;
    friend class SceneTree;

    // This node and every descendant, depth-first, parents first, without recursion:
    // a chain can be far deeper than the stack. `visit(Node&)` returns whether to
    // go on below the node it was given.
    template <class F>
    void WalkSubtree(F&& visit) const {
        std::vector<Node*> stack;  // stays unallocated for a leaf
        auto goBelow = [&stack](const Node& n) {
            for (auto it = n.children_.rbegin(); it != n.children_.rend(); ++it)
                if (*it) stack.push_back(it->get());
        };
        if (visit(const_cast<Node&>(*this))) goBelow(*this);
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (visit(*n)) goBelow(*n);
        }
    }
    template <class T>
    void CollectComponents(std::vector<T*>& out, bool includeInactive) const {
        WalkSubtree([&](Node& n) {
            if (!includeInactive && !n.activeInHierarchy_) return false;
            for (const auto& c : n.components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
    }
    void CollectSubtreeComponents(std::vector<Ref<Component>>& out) const;
    void RefreshActiveInHierarchy();
    // Takes `child` as the last child: its placement now follows this node, and it
    // shares this node's dying state (a tree moved out of one being destroyed lives on).
    Node& Adopt(std::unique_ptr<Node> child);
    std::unique_ptr<Node> DetachFromParent();
    void PackChildren() const;
    void MarkWorldDirty();
    void RefreshWorld() const;
    // Tells this node's live components that what a layout reads changed.
    void LayoutChanged();

    std::string name_;
    Node* parent_ = nullptr;     // the owner, never dangling: it outlives its children
    SceneTree* tree_ = nullptr;  // its root's; null for a tree built apart
    // A removal leaves a hole (null) instead of shifting the siblings after it; the
    // holes are packed away before anyone reads a position. Packing changes no
    // order, hence mutable.
    mutable std::vector<std::unique_ptr<Node>> children_;
    mutable std::size_t holes_ = 0;
    mutable std::size_t indexInParent_ = 0;  // its entry in parent_->children_
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true only once attached under an active root
    bool isRoot_ = false;
    bool destroyQueued_ = false;
    bool dying_ = false;  // its destruction is under way: nothing may enable it again
    Vec3 localPosition_{};
    Vec3 localScale_ = Vec3::One();
    Vec2 size_{};
    // The world placement, worked out once per change above. A dirty node's whole
    // subtree is dirty too, so marking stops at the first dirty one.
    mutable Vec3 worldPosition_{};
    mutable Vec3 worldScale_ = Vec3::One();
    mutable bool worldDirty_ = true;
};

}  // namespace plat
