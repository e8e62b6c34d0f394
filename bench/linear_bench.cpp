// Steps whose cost must stay linear in N at any size the engine allows: giving N
// items back to a pool, killing the tweens of N targets one target at a time, and
// a tap on a scene of N nodes. Each reports its cost per item: flat across the
// sizes when the step is linear.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/pool.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace {

using plat::Node;

constexpr float kForever = 1e6f;

void PerItem(benchmark::State& state, const char* name, int count) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// N items despawned, then spawned back from the free list (no building).
void BM_PoolDespawn(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    plat::Engine engine(".", true);
    Node& host = engine.sceneRoot().AddChild("Pool");
    auto& pool = host.AddComponent<plat::ObjectPool>();
    Node& parent = engine.sceneRoot().AddChild("Items");
    std::vector<Node*> items;
    for (int i = 0; i < count; ++i) items.push_back(&parent.AddChild("Item"));
    for (auto _ : state) {
        for (Node* item : items) pool.Despawn(*item);
        for (Node*& item : items) item = pool.Spawn("Item", parent);
    }
    PerItem(state, "per_item", count);
}
BENCHMARK(BM_PoolDespawn)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("items")
    ->Unit(benchmark::kMicrosecond);

// N targets with two tweens each; every target's tweens killed by their target.
void BM_KillTweensOfEachTarget(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    plat::Engine engine(".", true);
    std::vector<Node*> targets;
    for (int i = 0; i < count; ++i) targets.push_back(&engine.sceneRoot().AddChild("T"));
    for (auto _ : state) {
        state.PauseTiming();
        for (Node* t : targets) {
            plat::tween::LocalMoveX(*t, 100, kForever);
            plat::tween::Scale(*t, plat::Vec3::All(2), kForever);
        }
        engine.tweens().Update(0, 0);  // running, not pending
        state.ResumeTiming();
        for (Node* t : targets) benchmark::DoNotOptimize(plat::tween::KillTweensOf(*t));
        engine.tweens().Update(0, 0);  // drops the killed ones
    }
    PerItem(state, "per_target", count);
}
BENCHMARK(BM_KillTweensOfEachTarget)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("targets")
    ->Unit(benchmark::kMicrosecond);

// A tap on a button under N picture nodes in rows of 20 (each row a parent with
// its own picture), the button on top.
void BM_TapOnScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    plat::Engine engine(".", true);
    Node& canvas = engine.sceneRoot().AddChild("Canvas");
    canvas.SetSize({1080, 1920});
    int nodes = 1;
    while (nodes < count) {
        Node& row = canvas.AddChild("Row");
        row.SetSize({1000, 40});
        row.AddComponent<plat::Image>();
        for (int c = 0; c < 19; ++c) {
            Node& cell = row.AddChild("Cell");
            cell.SetSize({40, 40});
            cell.AddComponent<plat::Image>();
        }
        nodes += 20;
    }
    Node& button = canvas.AddChild("Button");
    button.SetSize({100, 100});
    button.AddComponent<plat::Image>();
    int taps = 0;
    auto& tapped = button.AddComponent<plat::Button>();
    tapped.onClick.AddListener(tapped, [&taps] { ++taps; });
    engine.Step(0);
    for (auto _ : state) engine.input().Tap({0, 0});
    if (taps == 0) state.SkipWithError("the tap missed the button");
    PerItem(state, "per_node", nodes + 1);
}
BENCHMARK(BM_TapOnScene)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("nodes")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
