#pragma once
// The engine: owns the scene tree and its systems and runs one frame at a time. One
// engine exists at a time; a node reaches it through its tree, and code where no node
// is at hand (the game's singletons, delayed calls) through the context's tree
// (Context::Current().tree()).
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/context.h"
#include "platform/event.h"
#include "platform/guarded_call.h"
#include "platform/scene.h"
#include "platform/scene_tree.h"

namespace plat {

class TweenMgr;
class Input;
class Resources;
class PoolRegistry;
struct Prefab;

class Engine {
  public:
    // resourceRoot is the res/ folder; manualClock makes time move only with Step.
    explicit Engine(std::string resourceRoot, bool manualClock = false);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The nodes; every node in it reaches the engine's systems through it.
    SceneTree& tree() { return tree_; }
    // Top-level nodes of the active scene hang under sceneRoot(); nodes kept
    // across scene changes hang under keptRoot(). Both are always active.
    Node& sceneRoot() { return tree_.sceneRoot(); }
    Node& keptRoot() { return tree_.keptRoot(); }
    const std::string& sceneName() const { return sceneName_; }
    // The tree's look-ups and keeping (SceneTree).
    Node* FindNode(std::string_view name) const { return tree_.FindNode(name); }
    Node* FindByPath(std::string_view path) const { return tree_.FindByPath(path); }
    void KeepAcrossScenes(Node& node) { tree_.KeepAcrossScenes(node); }

    // Replaces the active scene with a node-tree resource and fires sceneChanged;
    // false, keeping the scene, when the resource is missing or malformed. Every top
    // node leaves, those added by the leaving scene's teardown callbacks too, unless
    // it is kept (KeepAcrossScenes, from a teardown callback as well). A load asked
    // for while one runs (from a teardown, a creation or a sceneChanged listener) is
    // queued: true at once, and it runs when the running one has entered its scene.
    bool LoadScene(const std::string& resourcePath);
    Event<const std::string&, const std::string&> sceneChanged{
        "sceneChanged listener failed: "};  // (left, entered)

    // One frame: time, pre-frame services, first-frame and per-frame calls,
    // routines, tweens, the destroys queued during the frame, then the layouts.
    void Step(double realDeltaSeconds);
    // Per-frame services run before the components (the ad SDK's dispatcher), in
    // the order they were added; one added during a frame starts next frame.
    // Returns the service's id, never the same twice in a process.
    std::size_t AddPreFrameService(std::function<void()> service);
    // At once: a removed service does not run again, not even later this frame.
    void RemovePreFrameService(std::size_t id);

    // When the engine next has work of its own, in real seconds since start-up: now
    // while tweens run, step routines go on, or first-frame calls, per-frame calls
    // (a live component that takes them) or destroys wait; else the next every-second
    // routine; infinity when only input can change anything. A layout asked for
    // (SceneTree::RequestLayout) is work now too.
    double NextWorkTime() const;

    void NotifyPause(bool paused);
    void NotifyQuit();
    bool paused() const { return paused_; }
    int frameCount() const { return frameCount_; }

    // Routines owned by a component: they stop when it is destroyed.
    // Runs `call` once every real-time second.
    void StartEverySecond(Component& owner, std::function<void()> call);
    // Runs `keepGoing` once a frame until it returns false.
    void StartStepRoutine(Component& owner, std::function<bool()> keepGoing);

    // Runs one callback into game code from the engine's own loop (frame calls,
    // routines, tweens, taps, pre-frame services, pause and quit, destruction).
    // Whatever it throws ends here: it is logged as "<lead><reason> (at <node path>,
    // <component>)" and the caller goes on with its next callback, so one faulty
    // component costs neither the frame nor the quit save. `on` is the node or
    // component the callback belongs to, if any; the callback may destroy it.
    // False when the callback threw.
    template <class F>
    static bool GuardedCall(std::string_view lead, const Object* on, F&& callback) {
        return plat::GuardedCall(lead, on, std::forward<F>(callback));
    }
    // For a callback run for many objects a frame: costs nothing more unless it throws.
    template <class T, class F>
    static bool GuardedCall(const char* lead, const Ref<T>& on, F&& callback) {
        return plat::GuardedCall(lead, on, std::forward<F>(callback));
    }

    // The game's singletons: made on first use, destroyed with the engine, after its scene.
    Context& context() { return *context_; }
    TweenMgr& tweens() { return *tweens_; }
    Input& input() { return *input_; }
    Resources& resources() { return *resources_; }
    PoolRegistry& pools() { return *pools_; }

  private:
    struct Routine {
        Ref<Component> owner;
        std::function<void()> everySecond;
        std::function<bool()> step;
        double nextSecond = 0;
    };
    // Tears the scene down and builds the prefab's in its place.
    void ReplaceScene(const Prefab& prefab);
    void RunRoutines();

    SceneTree tree_;
    std::string sceneName_;
    bool loadingScene_ = false;
    std::deque<std::shared_ptr<const Prefab>> pendingScenes_;  // loads asked for during one
    struct PreFrameService {
        std::size_t id;
        std::function<void()> run;
    };
    std::vector<PreFrameService> preFrameServices_;
    static inline std::size_t lastServiceId_ = 0;
    std::vector<Routine> routines_;
    std::unique_ptr<TweenMgr> tweens_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<PoolRegistry> pools_;
    std::unique_ptr<Context> context_;
    bool paused_ = false;
    int frameCount_ = 0;
};

}  // namespace plat
