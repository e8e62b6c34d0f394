#pragma once
// The scene tree: the two roots every live node hangs under, the lifecycle of the
// components on them, the destroys and layouts waiting for the frame's end, and the
// way from any node to the engine's systems. A node attached under a root knows its tree
// (Node::tree()), so nothing in the scene needs to ask for the one engine.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/scene.h"

namespace plat {

class Engine;
class Input;
class TweenMgr;
class Resources;
class PoolRegistry;
class Context;

class SceneTree {
  public:
    // What the engine runs beside the tree; the engine fills it in as it starts.
    struct Systems {
        Engine* engine = nullptr;
        Input* input = nullptr;
        TweenMgr* tweens = nullptr;
        Resources* resources = nullptr;
        PoolRegistry* pools = nullptr;
        Context* context = nullptr;
    };

    SceneTree();
    // Quietly: components get no callbacks while the tree goes away.
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // Top-level nodes of the active scene hang under sceneRoot(); nodes kept
    // across scene changes hang under keptRoot(). Both are always active.
    Node& sceneRoot() { return *sceneRoot_; }
    Node& keptRoot() { return *keptRoot_; }
    const Node& sceneRoot() const { return *sceneRoot_; }
    const Node& keptRoot() const { return *keptRoot_; }
    // A node of the scene (kept ones included) by its name, depth-first.
    Node* FindNode(std::string_view name) const;
    // A node by its path from the scene root, "Canvas/UINormal/StartPanel".
    // A segment "Name[2]" picks the third sibling of that name.
    Node* FindByPath(std::string_view path) const;
    // Keeps a top-level node alive across scene changes.
    void KeepAcrossScenes(Node& node);

    void SetSystems(const Systems& systems) { systems_ = systems; }
    // Each throws when the tree runs without it (a tree of its own, an engine going away).
    Engine& engine() const;
    Input& input() const;
    TweenMgr& tweens() const;
    Resources& resources() const;
    PoolRegistry& pools() const;
    Context& context() const;

    // The node of the button pressed last; none once it is destroyed.
    Node* currentSelection() const { return selection_.get(); }
    void SetCurrentSelection(Node* node) { selection_ = Ref<Node>(node); }

    // --- the lifecycle, run by nodes and components ---
    // Brings a component's creation and enabled state in line with its node.
    void SyncComponent(Component& component);
    void SyncSubtree(Node& node);
    void QueueDestroy(Object& object);
    // Asks for component.OnLayout() once the changes under way are in: at the end of
    // this frame's Step, or before the next draw for a change made between frames.
    // Several asks before it runs make one call.
    void RequestLayout(Component& component);
    // A destruction always completes: what its callbacks throw is logged.
    static void DestroyNodeNow(Node& node);
    static void DestroyComponentNow(Component& component);

    // --- run by the engine's frame ---
    // OnFirstFrame for those that have not had it, then OnFrame for every live one.
    void RunFrameCalls();
    void FlushDestroyQueue();
    // Runs the layouts asked for, and those they ask for in turn; drawing starts with it.
    void RunLayouts();
    // Whether a destroy, a layout, a first-frame call or a component's per-frame work waits.
    bool HasFrameWork() const;
    void NotifyPause(bool paused);
    void NotifyQuit();
    // Destroys every node, quietly; the tree takes no more work after it.
    void Close();

  private:
    // Nothing may enable a node of a tree whose destruction is under way.
    static void MarkDying(Node& node);

    std::unique_ptr<Node> sceneRoot_;
    std::unique_ptr<Node> keptRoot_;
    Systems systems_;
    Ref<Node> selection_;
    std::vector<Ref<Component>> liveComponents_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Component>> layoutRequests_;
    bool closing_ = false;
};

}  // namespace plat
