#include "platform/engine.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace plat {
namespace {
Engine* g_engine = nullptr;
}  // namespace

Engine::Engine(std::string resourceRoot, bool manualClock)
    : sceneRoot_(std::make_unique<Node>("<scene>")),
      keptRoot_(std::make_unique<Node>("<kept>")),
      tweens_(std::make_unique<TweenMgr>()),
      input_(std::make_unique<Input>(*this)),
      resources_(std::make_unique<Resources>(std::move(resourceRoot))),
      pools_(std::make_unique<PoolRegistry>()) {
    if (g_engine) throw std::logic_error("only one engine may exist at a time");
    context_ = std::make_unique<Context>();
    g_engine = this;
    RegisterPlatformComponents();
    for (Node* root : {sceneRoot_.get(), keptRoot_.get()}) {
        root->isRoot_ = true;
        root->activeInHierarchy_ = true;
    }
    Time::UseManualClock(manualClock);
    Time::Reset();
}

Engine::~Engine() {
    // Tear down quietly: components get no callbacks while the engine goes away.
    g_engine = nullptr;
    tweens_.reset();
    sceneRoot_.reset();
    keptRoot_.reset();
    context_.reset();  // the singletons hold handles into the scene, never the reverse
}

Engine& Engine::Get() {
    if (!g_engine) throw std::logic_error("no engine is running");
    return *g_engine;
}

bool Engine::Exists() {
    return g_engine != nullptr;
}

namespace {
Node* FindDepthFirst(const Node& from, std::string_view name) {
    for (Node* c : from.Children()) {
        if (c->name() == name) return c;
        if (Node* found = FindDepthFirst(*c, name)) return found;
    }
    return nullptr;
}
}  // namespace

Node* Engine::FindNode(std::string_view name) const {
    if (Node* n = FindDepthFirst(*sceneRoot_, name)) return n;
    return FindDepthFirst(*keptRoot_, name);
}

Node* Engine::FindByPath(std::string_view path) const {
    auto step = [](const std::vector<Node*>& candidates, std::string_view segment) -> Node* {
        int wanted = 0;
        if (const auto open = segment.find('[');
            open != std::string_view::npos && segment.back() == ']') {
            // "Name[i]": a malformed index finds nothing rather than the first one.
            const char* first = segment.data() + open + 1;
            const char* last = segment.data() + segment.size() - 1;
            const auto [end, error] = std::from_chars(first, last, wanted);
            if (error != std::errc() || end != last || first == last || wanted < 0) return nullptr;
            segment = segment.substr(0, open);
        }
        for (Node* c : candidates)
            if (c->name() == segment && wanted-- == 0) return c;
        return nullptr;
    };
    std::vector<Node*> candidates = sceneRoot_->Children();
    for (Node* k : keptRoot_->Children()) candidates.push_back(k);
    Node* current = nullptr;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        current = step(candidates, path.substr(0, slash));
        if (!current) return nullptr;
        candidates = current->Children();
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}

void Engine::KeepAcrossScenes(Node& node) {
    Node* top = &node;
    while (top->parent() && !top->parent()->isRoot_) top = top->parent();
    if (top->parent() != keptRoot_.get()) top->SetParent(*keptRoot_, true);
}

bool Engine::LoadScene(const std::string& resourcePath) {
    auto prefab = resources_->LoadPrefab(resourcePath);
    if (!prefab) return false;
    if (loadingScene_) {
        pendingScenes_.push_back(std::move(prefab));
        return true;
    }
    struct Loading {
        Engine& engine;
        explicit Loading(Engine& e) : engine(e) { engine.loadingScene_ = true; }
        ~Loading() {
            engine.loadingScene_ = false;
            engine.pendingScenes_.clear();
        }
    } loading(*this);
    ReplaceScene(*prefab);
    while (!pendingScenes_.empty()) {
        const auto next = std::move(pendingScenes_.front());
        pendingScenes_.pop_front();
        ReplaceScene(*next);
    }
    return true;
}

void Engine::ReplaceScene(const Prefab& prefab) {
    // Round after round: a teardown callback may add top nodes, which leave as well.
    // What a callback keeps is under keptRoot by then and is passed over.
    constexpr int kMaxRounds = 100;
    for (int round = 0; sceneRoot_->childCount() > 0; ++round) {
        if (round == kMaxRounds) {
            Log::Error("engine: leaving scene " + sceneName_ + ": its teardown keeps adding " +
                       "nodes; " + std::to_string(sceneRoot_->childCount()) + " stay");
            break;
        }
        // Handles: a node's destruction may destroy a later one.
        std::vector<Ref<Node>> leaving;
        for (Node* n : sceneRoot_->Children()) leaving.emplace_back(n);
        for (const auto& ref : leaving)
            if (Node* n = ref.get(); n && n->parent() == sceneRoot_.get()) DestroyNodeNow(*n);
    }
    const std::string left = sceneName_;
    sceneName_ = prefab.path;
    resources_->InstantiateChildren(prefab, *sceneRoot_);
    sceneChanged.Invoke(left, sceneName_);
}

std::size_t Engine::AddPreFrameService(std::function<void()> service) {
    preFrameServices_.push_back({++lastServiceId_, std::move(service)});
    return lastServiceId_;
}

void Engine::RemovePreFrameService(std::size_t id) {
    std::erase_if(preFrameServices_, [id](const PreFrameService& s) { return s.id == id; });
}

void Engine::Step(double realDeltaSeconds) {
    Time::BeginFrame(realDeltaSeconds);
    ++frameCount_;
    // A snapshot: a service may add another one, which starts next frame, or remove
    // one, which is skipped at once.
    const std::vector<PreFrameService> services = preFrameServices_;
    for (const PreFrameService& service : services) {
        const bool removed =
            std::none_of(preFrameServices_.begin(), preFrameServices_.end(),
                         [&service](const PreFrameService& s) { return s.id == service.id; });
        if (!removed) GuardedCall("pre-frame service failed: ", nullptr, service.run);
    }
    RunFrameCalls();
    RunRoutines();
    tweens_->Update(Time::deltaTime(), Time::unscaledDeltaTime());
    FlushDestroyQueue();
}

void Engine::RunFrameCalls() {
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
    for (const auto& ref : snapshot) {
        Component* c = ref.get();
        if (c && c->live_ && c->started_) GuardedCall("OnFrame failed: ", c, [c] { c->OnFrame(); });
    }
}

void Engine::StartEverySecond(Component& owner, std::function<void()> call) {
    routines_.push_back(
        {Ref<Component>(owner), std::move(call), nullptr, Time::realtimeSinceStartup() + 1.0});
}

void Engine::StartStepRoutine(Component& owner, std::function<bool()> keepGoing) {
    routines_.push_back({Ref<Component>(owner), nullptr, std::move(keepGoing), 0});
}

void Engine::RunRoutines() {
    // Routines started while these run join from the next frame, after the older ones.
    std::vector<Routine> running = std::move(routines_);
    routines_.clear();
    const double now = Time::realtimeSinceStartup();
    std::vector<Routine> kept;
    for (auto& r : running) {
        if (!r.owner) continue;
        bool keep = true;
        if (r.everySecond) {
            // At most once a frame: after a long frame (the app was away) the missed
            // seconds are skipped, not run in a burst.
            if (now >= r.nextSecond) {
                r.nextSecond += 1.0;
                if (r.nextSecond <= now) r.nextSecond = now + 1.0;
                GuardedCall("every-second routine failed: ", r.owner.get(), r.everySecond);
            }
        } else {
            // A step routine that threw cannot say whether it goes on: it ends.
            keep = false;
            GuardedCall("step routine failed: ", r.owner.get(), [&] { keep = r.step(); });
        }
        if (keep && r.owner) kept.push_back(std::move(r));
    }
    for (auto& r : routines_) kept.push_back(std::move(r));
    routines_ = std::move(kept);
}

double Engine::NextWorkTime() const {
    const double now = Time::realtimeSinceStartup();
    if (tweens_->RunningCount() > 0 || !destroyQueue_.empty()) return now;
    for (const auto& ref : liveComponents_)
        if (const Component* c = ref.get(); c && c->live_ && (!c->started_ || c->TakesFrameCalls()))
            return now;
    double next = std::numeric_limits<double>::infinity();
    for (const auto& r : routines_) {
        if (!r.owner) continue;
        if (!r.everySecond) return now;
        next = std::min(next, r.nextSecond);
    }
    return next;
}

void Engine::NotifyPause(bool paused) {
    paused_ = paused;
    const std::vector<Ref<Component>> snapshot = liveComponents_;
    for (const auto& ref : snapshot)
        if (Component* c = ref.get(); c && c->live_)
            GuardedCall("OnAppPause failed: ", c, [c, paused] { c->OnAppPause(paused); });
}

void Engine::NotifyQuit() {
    const std::vector<Ref<Component>> snapshot = liveComponents_;
    for (const auto& ref : snapshot)
        if (Component* c = ref.get(); c && c->live_)
            GuardedCall("OnAppQuit failed: ", c, [c] { c->OnAppQuit(); });
}

// Creation and enabling run inside the call that caused them (SetActive, AddComponent,
// an instantiation, which catches and reports them itself): what they throw reaches
// that caller, and if it does not catch, the engine's guard around the callback that
// made the call.
void Engine::SyncComponent(Component& component) {
    const Ref<Component> ref(component);
    Node& node = *component.node_;
    if (node.dying_) return;
    if (!component.created_ && node.activeInHierarchy_) {
        component.created_ = true;
        component.OnCreated();
        if (!ref || node.dying_) return;
    }
    const bool want = component.created_ && component.enabled_ && node.activeInHierarchy_;
    if (want == component.live_) return;
    component.live_ = want;
    DrawnState::Changed();
    if (want) {
        if (!component.inLiveList_) {
            component.inLiveList_ = true;
            liveComponents_.push_back(ref);
        }
        component.OnEnabled();
    } else {
        component.OnDisabled();
    }
}

void Engine::SyncSubtree(Node& node) {
    std::vector<Ref<Component>> components;
    node.CollectSubtreeComponents(components);
    for (const auto& ref : components)
        if (Component* c = ref.get()) SyncComponent(*c);
}

void Engine::QueueDestroy(Object& object) {
    destroyQueue_.emplace_back(&object);
}

void Engine::MarkDying(Node& node) {
    node.WalkSubtree([](Node& n) {
        n.dying_ = true;
        return true;
    });
}

// A destruction always completes: what its callbacks throw is logged, never half-done.
void Engine::DestroyNodeNow(Node& node) {
    if (node.isRoot_ || node.dying_) return;
    const Ref<Node> ref(node);
    MarkDying(node);
    std::vector<Ref<Component>> components;
    node.CollectSubtreeComponents(components);
    for (const auto& c : components)
        if (Component* comp = c.get(); comp && comp->live_ && comp->node_->dying_) {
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
    std::unique_ptr<Node> owned = node.DetachFromParent();
    owned.reset();
}

void Engine::DestroyComponentNow(Component& component) {
    const Ref<Component> ref(component);
    if (component.live_) {
        component.live_ = false;
        GuardedCall("OnDisabled failed: ", &component, [&] { component.OnDisabled(); });
    }
    if (ref && component.created_) {
        component.created_ = false;
        GuardedCall("OnDestroyed failed: ", &component, [&] { component.OnDestroyed(); });
    }
    if (!ref) return;
    DrawnState::Changed();
    auto& list = component.node_->components_;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) list.erase(it);
}

void Engine::FlushDestroyQueue() {
    while (!destroyQueue_.empty()) {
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

}  // namespace plat
