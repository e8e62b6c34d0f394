/*
 * Runs the life of components and nodes under two permanent roots: creation, enabling, frame
 * calls, layouts and destruction. SyncComponent turns a change of activity into OnCreated,
 * OnEnabled or OnDisabled and feeds the live list, which the frame calls and application
 * notifications then work from. Destroys and layout requests wait in queues until
 * FlushDestroyQueue and RunLayouts drain them. Callbacks may change the scene under the loop that
 * calls them, so loops walk snapshots of Ref handles and test each one again before use. Once
 * closing_ is set, syncing and queueing do nothing.
 */
#include "platform/scene_tree.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/guarded_call.h"
#include "platform/log.h"

namespace plat {

namespace {
// Turns a system that was not filled in into a std::logic_error naming it, such as "the scene tree
// has no input", so the accessors below never return a reference made from null.
template <class T>
T& Present(T* system, const char* what) {
    if (!system) throw std::logic_error(std::string("the scene tree has no ") + what);
    return *system;
}
}  // namespace

SceneTree::SceneTree()
    : sceneRoot_(std::make_unique<Node>("<scene>")), keptRoot_(std::make_unique<Node>("<kept>")) {
    // The roots are never attached to anything, so the state a node otherwise gets from its parent
    // is set by hand here. isRoot_ also makes DestroyNodeNow refuse them.
    for (Node* root : {sceneRoot_.get(), keptRoot_.get()}) {
        root->isRoot_ = true;
        root->activeInHierarchy_ = true;
        root->tree_ = this;
    }
}

SceneTree::~SceneTree() {
    Close();
}

void SceneTree::Close() {
    // Must come before the resets: it turns SyncComponent, SyncSubtree, QueueDestroy and
    // RequestLayout into no-ops while the nodes go away. Running Close again from the destructor
    // is harmless, as resetting an empty pointer does nothing.
    closing_ = true;
    sceneRoot_.reset();
    keptRoot_.reset();
}

Engine& SceneTree::engine() const {
    return Present(systems_.engine, "engine");
}
Input& SceneTree::input() const {
    return Present(systems_.input, "input");
}
TweenMgr& SceneTree::tweens() const {
    return Present(systems_.tweens, "tween manager");
}
Resources& SceneTree::resources() const {
    return Present(systems_.resources, "resources");
}
PoolRegistry& SceneTree::pools() const {
    return Present(systems_.pools, "pool registry");
}
Context& SceneTree::context() const {
    return Present(systems_.context, "context");
}

namespace {
// Searches the whole subtree of one child before looking at its next sibling, so a deep match
// under the first child wins over a direct second child. `from` itself is not compared.
Node* FindDepthFirst(const Node& from, std::string_view name) {
    for (Node* c : from.Children()) {
        if (c->name() == name) return c;
        if (Node* found = FindDepthFirst(*c, name)) return found;
    }
    return nullptr;
}
}  // namespace

Node* SceneTree::FindNode(std::string_view name) const {
    if (Node* n = FindDepthFirst(sceneRoot(), name)) return n;
    return FindDepthFirst(keptRoot(), name);
}

Node* SceneTree::FindByPath(std::string_view path) const {
    auto step = [](const std::vector<Node*>& candidates, std::string_view segment) -> Node* {
        int wanted = 0;
        // With an empty segment find returns npos, and the && then keeps back() from being called
        // on an empty view.
        if (const auto open = segment.find('[');
            open != std::string_view::npos && segment.back() == ']') {
            // "Name[i]": a malformed index finds nothing rather than the first one.
            const char* first = segment.data() + open + 1;
            const char* last = segment.data() + segment.size() - 1;
            const auto [end, error] = std::from_chars(first, last, wanted);
            // from_chars accepts a minus sign and stops at the first non-digit, so "[-1]" and
            // "[2x]" need the tests for a negative value and for unread characters.
            if (error != std::errc() || end != last || first == last || wanted < 0) return nullptr;
            segment = segment.substr(0, open);
        }
        // The count drops only on a name match. For "Name[2]" wanted goes 2, 1, 0 over the matches
        // and the third is returned; without an index it starts at 0 and the first is taken.
        for (Node* c : candidates)
            if (c->name() == segment && wanted-- == 0) return c;
        return nullptr;
    };
    // Scene nodes come before kept ones, so an index on the first segment counts through both
    // lists in that order.
    std::vector<Node*> candidates = sceneRoot().Children();
    for (Node* k : keptRoot().Children()) candidates.push_back(k);
    Node* current = nullptr;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        // The choice is final: if the first "A" has no child "B", then "A/B" finds nothing even
        // when a second "A" has one. An empty path gives null, and a trailing slash is ignored.
        current = step(candidates, path.substr(0, slash));
        if (!current) return nullptr;
        candidates = current->Children();
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}

void SceneTree::KeepAcrossScenes(Node& node) {
    // The roots are the only nodes without a parent.
    Node* top = &node;
    while (top->parent() && top->parent()->parent()) top = top->parent();
    if (top->parent() != &keptRoot()) top->SetParent(keptRoot(), true);
}

// Creation and enabling run inside the call that caused them (SetActive, AddComponent,
// an instantiation, which catches and reports them itself): what they throw reaches
// that caller, and if it does not catch, the engine's guard around the callback that
// made the call.
void SceneTree::SyncComponent(Component& component) {
    if (closing_) return;
    // The callbacks below can destroy the component, so this handle must be tested before the
    // component is touched again.
    const Ref<Component> ref(component);
    Node& node = *component.node_;
    if (node.dying_) return;
    if (!component.created_ && node.activeInHierarchy_) {
        // Set before the call so that a nested sync, caused by OnCreated changing activity, does
        // not run OnCreated a second time.
        component.created_ = true;
        component.OnCreated();
        if (!ref || node.dying_) return;
    }
    // Worked out after OnCreated, which may have disabled the component or deactivated its node.
    const bool want = component.created_ && component.enabled_ && node.activeInHierarchy_;
    if (want == component.live_) return;
    component.live_ = want;
    DrawnState::Changed();
    if (want) {
        // A component disabled and enabled again before the next RunFrameCalls still has its old
        // entry; the flag prevents a second one, which would give it two OnFrame calls per frame.
        if (!component.inLiveList_) {
            component.inLiveList_ = true;
            liveComponents_.push_back(ref);
        }
        component.OnEnabled();
    } else {
        component.OnDisabled();
    }
}

void SceneTree::SyncSubtree(Node& node) {
    if (closing_) return;
    // Handles are collected first because a callback may add, move or destroy nodes, which would
    // upset a direct walk. Those destroyed on the way turn null and are skipped.
    std::vector<Ref<Component>> components;
    node.CollectSubtreeComponents(components);
    for (const auto& ref : components)
        if (Component* c = ref.get()) SyncComponent(*c);
}

void SceneTree::QueueDestroy(Object& object) {
    if (!closing_) destroyQueue_.emplace_back(&object);
}

void SceneTree::MarkDying(Node& node) {
    node.WalkSubtree([](Node& n) {
        n.dying_ = true;
        return true;
    });
}

// Two passes over the subtree: all OnDisabled calls come before the first OnDestroyed, so a
// component being disabled can still reach others that have not been told of their destruction.
// The dying mark is set first, which stops SyncComponent from enabling anything again and ends a
// nested call for the same node.
void SceneTree::DestroyNodeNow(Node& node) {
    if (node.isRoot_ || node.dying_) return;
    const Ref<Node> ref(node);
    MarkDying(node);
    std::vector<Ref<Component>> components;
    node.CollectSubtreeComponents(components);
    for (const auto& c : components)
        if (Component* comp = c.get(); comp && comp->live_ && comp->node_->dying_) {
            // Cleared before the callback, so a nested destruction does not repeat it.
            comp->live_ = false;
            GuardedCall("OnDisabled failed: ", comp, [comp] { comp->OnDisabled(); });
        }
    for (const auto& c : components)
        if (Component* comp = c.get(); comp && comp->created_ && comp->node_->dying_) {
            comp->created_ = false;
            GuardedCall("OnDestroyed failed: ", comp, [comp] { comp->OnDestroyed(); });
        }
    // Whatever a callback moved out of the tree meanwhile lives on.
    if (!ref || !node.dying_) return;
    // The parent owns the node, so ownership is taken from it first and the node is deleted when
    // `owned` is reset.
    std::unique_ptr<Node> owned = node.DetachFromParent();
    owned.reset();
}

void SceneTree::DestroyComponentNow(Component& component) {
    const Ref<Component> ref(component);
    if (component.live_) {
        component.live_ = false;
        GuardedCall("OnDisabled failed: ", &component, [&] { component.OnDisabled(); });
    }
    // OnDisabled may itself have destroyed the component, hence the handle is tested before each
    // further step.
    if (ref && component.created_) {
        component.created_ = false;
        GuardedCall("OnDestroyed failed: ", &component, [&] { component.OnDestroyed(); });
    }
    if (!ref) return;
    DrawnState::Changed();
    auto& list = component.node_->components_;
    // Looked up only now, since the callbacks may have added or removed components and shifted the
    // positions. Erasing the entry deletes the component.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) list.erase(it);
}

void SceneTree::FlushDestroyQueue() {
    while (!destroyQueue_.empty()) {
        // Callbacks may queue more destroys, which go to the emptied member list and are taken by
        // the next pass. An object queued twice is null at its second entry, and both casts then
        // fail.
        const std::vector<Ref<Object>> queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (const auto& ref : queue) {
            Object* o = ref.get();
            if (auto* n = dynamic_cast<Node*>(o))
                DestroyNodeNow(*n);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(*c);
        }
    }
}

void SceneTree::RequestLayout(Component& component) {
    if (closing_ || component.layoutRequested_) return;
    component.layoutRequested_ = true;
    layoutRequests_.emplace_back(component);
}

void SceneTree::RunLayouts() {
    // A layout that resizes its node may ask for another (the list it is a cell of):
    // rounds until none is asked for.
    constexpr int kMaxRounds = 100;
    for (int round = 0; !layoutRequests_.empty(); ++round) {
        const std::vector<Ref<Component>> requests = std::move(layoutRequests_);
        layoutRequests_.clear();
        // Flags are cleared before any layout runs, so OnLayout can ask again for its own
        // component or another. This also comes before the cap, so components left out there can
        // ask again later.
        for (const auto& ref : requests)
            if (Component* c = ref.get()) c->layoutRequested_ = false;
        // Rounds 0 to 99 run their layouts; the requests of round 100 are dropped and logged,
        // which keeps an endless cycle from hanging the frame.
        if (round == kMaxRounds) {
            Log::Error("engine: layouts keep asking for layouts; " +
                       std::to_string(requests.size()) + " left out this frame");
            return;
        }
        for (const auto& ref : requests)
            if (Component* c = ref.get(); c && c->live_)
                GuardedCall("OnLayout failed: ", c, [c] { c->OnLayout(); });
    }
}

void SceneTree::RunFrameCalls() {
    // Drop what is no longer live, then call a snapshot: callbacks may enable,
    // disable or destroy anything.
    std::erase_if(liveComponents_, [](const Ref<Component>& ref) {
        Component* c = ref.get();
        if (c && !c->live_) c->inLiveList_ = false;
        return !c || !c->live_;
    });
    const std::vector<Ref<Component>> snapshot = liveComponents_;
    for (const auto& ref : snapshot) {
        Component* c = ref.get();
        if (c && c->live_ && !c->started_) {
            c->started_ = true;
            GuardedCall("OnFirstFrame failed: ", c, [c] { c->OnFirstFrame(); });
        }
    }
    // A separate pass, so OnFirstFrame has run across the snapshot before the first OnFrame. A
    // component that another's OnFirstFrame enabled after its own turn passed is live but not
    // started, and waits for the next frame.
    for (const auto& ref : snapshot) {
        Component* c = ref.get();
        if (c && c->live_ && c->started_) GuardedCall("OnFrame failed: ", c, [c] { c->OnFrame(); });
    }
}

bool SceneTree::HasFrameWork() const {
    if (!destroyQueue_.empty() || !layoutRequests_.empty()) return true;
    // A component that has not started counts even without an OnFrame of its own, because its
    // OnFirstFrame is still due.
    for (const auto& ref : liveComponents_)
        if (const Component* c = ref.get(); c && c->live_ && (!c->started_ || c->TakesFrameCalls()))
            return true;
    return false;
}

void SceneTree::NotifyPause(bool paused) {
    // Copied because a callback that enables a component appends to liveComponents_, which could
    // reallocate it during the loop.
    const std::vector<Ref<Component>> snapshot = liveComponents_;
    for (const auto& ref : snapshot)
        if (Component* c = ref.get(); c && c->live_)
            GuardedCall("OnAppPause failed: ", c, [c, paused] { c->OnAppPause(paused); });
}

void SceneTree::NotifyQuit() {
    const std::vector<Ref<Component>> snapshot = liveComponents_;
    for (const auto& ref : snapshot)
        if (Component* c = ref.get(); c && c->live_)
            GuardedCall("OnAppQuit failed: ", c, [c] { c->OnAppQuit(); });
}

}  // namespace plat
