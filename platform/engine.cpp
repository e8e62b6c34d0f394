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
    : tweens_(std::make_unique<TweenMgr>()),
      input_(std::make_unique<Input>(tree_)),
      resources_(std::make_unique<Resources>(std::move(resourceRoot))),
      pools_(std::make_unique<PoolRegistry>()) {
    if (g_engine) throw std::logic_error("only one engine may exist at a time");
    context_ = std::make_unique<Context>();
    g_engine = this;
    tree_.SetSystems(
        {this, input_.get(), tweens_.get(), resources_.get(), pools_.get(), context_.get()});
    RegisterPlatformComponents();
    Time::UseManualClock(manualClock);
    Time::Reset();
}

Engine::~Engine() {
    // Tear down quietly: components get no callbacks while the engine goes away.
    g_engine = nullptr;
    tweens_.reset();
    tree_.Close();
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
    if (Node* n = FindDepthFirst(tree_.sceneRoot(), name)) return n;
    return FindDepthFirst(tree_.keptRoot(), name);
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
    std::vector<Node*> candidates = tree_.sceneRoot().Children();
    for (Node* k : tree_.keptRoot().Children()) candidates.push_back(k);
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
    // The roots are the only nodes without a parent.
    Node* top = &node;
    while (top->parent() && top->parent()->parent()) top = top->parent();
    if (top->parent() != &keptRoot()) top->SetParent(keptRoot(), true);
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
    Node& sceneRoot = tree_.sceneRoot();
    for (int round = 0; sceneRoot.childCount() > 0; ++round) {
        if (round == kMaxRounds) {
            Log::Error("engine: leaving scene " + sceneName_ + ": its teardown keeps adding " +
                       "nodes; " + std::to_string(sceneRoot.childCount()) + " stay");
            break;
        }
        // Handles: a node's destruction may destroy a later one.
        std::vector<Ref<Node>> leaving;
        for (Node* n : sceneRoot.Children()) leaving.emplace_back(n);
        for (const auto& ref : leaving)
            if (Node* n = ref.get(); n && n->parent() == &sceneRoot) SceneTree::DestroyNodeNow(*n);
    }
    const std::string left = sceneName_;
    sceneName_ = prefab.path;
    resources_->InstantiateChildren(prefab, sceneRoot);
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
    tree_.RunFrameCalls();
    RunRoutines();
    tweens_->Update(Time::deltaTime(), Time::unscaledDeltaTime());
    tree_.FlushDestroyQueue();
    RunLayouts();
}

void Engine::RequestLayout(Component& component) {
    if (component.layoutRequested_) return;
    component.layoutRequested_ = true;
    layoutRequests_.emplace_back(component);
}

void Engine::RunLayouts() {
    // A layout that resizes its node may ask for another (the list it is a cell of):
    // rounds until none is asked for.
    constexpr int kMaxRounds = 100;
    for (int round = 0; !layoutRequests_.empty(); ++round) {
        const std::vector<Ref<Component>> requests = std::move(layoutRequests_);
        layoutRequests_.clear();
        for (const auto& ref : requests)
            if (Component* c = ref.get()) c->layoutRequested_ = false;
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
    if (tweens_->RunningCount() > 0 || tree_.HasFrameWork() || !layoutRequests_.empty()) return now;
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
    tree_.NotifyPause(paused);
}

void Engine::NotifyQuit() {
    tree_.NotifyQuit();
}

}  // namespace plat
