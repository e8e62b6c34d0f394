#include "platform/engine.h"

#include <algorithm>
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
bool g_engineRunning = false;
}  // namespace

Engine::Engine(std::string resourceRoot, bool manualClock)
    : tweens_(std::make_unique<TweenMgr>()),
      input_(std::make_unique<Input>(tree_)),
      resources_(std::make_unique<Resources>(std::move(resourceRoot))),
      pools_(std::make_unique<PoolRegistry>()) {
    if (g_engineRunning) throw std::logic_error("only one engine may exist at a time");
    context_ = std::make_unique<Context>();
    g_engineRunning = true;
    context_->SetTree(&tree_);
    tree_.SetSystems(
        {this, input_.get(), tweens_.get(), resources_.get(), pools_.get(), context_.get()});
    RegisterPlatformComponents();
    Time::UseManualClock(manualClock);
    Time::Reset();
}

Engine::~Engine() {
    // Tear down quietly: components get no callbacks while the engine goes away.
    g_engineRunning = false;
    tweens_.reset();
    tree_.Close();
    context_.reset();  // the singletons hold handles into the scene, never the reverse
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
    tree_.RunLayouts();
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
    if (tweens_->RunningCount() > 0 || tree_.HasFrameWork()) return now;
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
