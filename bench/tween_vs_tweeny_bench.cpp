// The same tween workload on our tween manager and on the header-only tweeny
// library: N float tweens writing a value each (through a setter, or in place), or N
// tweens moving a node each, stepped one 60 fps frame per iteration. Built only where tweeny's
// header is. Goal: ours at most 0.8x tweeny's cost per tween per frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <tweeny/tweeny.h>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace {

using plat::Node;
using plat::Vec3;

constexpr float kFrameSeconds = 1.0f / 60;
constexpr std::int32_t kFrameMs = 16;
constexpr float kForeverSeconds = 1e6f;  // outlasts the benchmark
constexpr std::uint32_t kForeverMs = 1'000'000'000;

void CountPerTween(benchmark::State& state, int count) {
    // Shown in seconds per tween per frame ("n" is nanoseconds).
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void AddNodes(plat::Engine& engine, int count, std::vector<Node*>& nodes) {
    for (int i = 0; i < count; ++i) {
        std::string name = "N";
        name += std::to_string(i);
        nodes.push_back(&engine.sceneRoot().AddChild(name));
    }
}

// Arg 0: tween count; arg 1, the kind: 0 value tweens through a setter, 1 node moves,
// 2 value tweens in place (tweeny's are the same as 0: its values are always written
// straight to their place).
enum Kind : int { kValueBySetter, kNodeMove, kValueInPlace };

void BM_OursTweenStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const Kind kind = static_cast<Kind>(state.range(1));
    const bool onNodes = kind == kNodeMove;
    plat::Engine engine(".", true);
    std::vector<float> values(count);
    std::vector<Node*> nodes;
    if (onNodes) AddNodes(engine, count, nodes);
    for (int i = 0; i < count; ++i) {
        if (onNodes) {
            plat::tween::LocalMove(*nodes[i], {100, 200, 0}, kForeverSeconds)
                .SetEase(plat::Ease::OutExpo);
        } else if (kind == kValueBySetter) {
            float* v = &values[i];
            plat::tween::Float(
                engine.tweens(), [v] { return *v; }, [v](float x) { *v = x; }, 1, kForeverSeconds);
        } else {
            plat::tween::Float(engine.tweens(), values[i], 1, kForeverSeconds);
        }
    }
    engine.tweens().Update(0, 0);  // start them all
    for (auto _ : state) engine.tweens().Update(kFrameSeconds, kFrameSeconds);
    CountPerTween(state, count);
    benchmark::DoNotOptimize(values.data());
}

// The same tweens in tweeny, used its leanest way: each step's values written
// straight to their place, no step callbacks. A node move keeps a handle to its
// node, as ours do, so that a destroyed node is not written to.
void BM_TweenyStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool onNodes = state.range(1) == kNodeMove;
    plat::Engine engine(".", true);
    std::vector<float> values(count);
    std::vector<Node*> nodes;
    std::vector<tweeny::tween<float>> valueTweens;
    std::vector<std::pair<tweeny::tween<float, float, float>, plat::Ref<Node>>> moves;
    if (onNodes) AddNodes(engine, count, nodes);
    for (int i = 0; i < count; ++i) {
        if (onNodes) {
            const Vec3 p = nodes[i]->localPosition();
            moves.emplace_back(tweeny::from(p.x, p.y, p.z)
                                   .to(100.0f, 200.0f, 0.0f)
                                   .during(kForeverMs)
                                   .via(tweeny::easing::exponentialOut),
                               plat::Ref<Node>(*nodes[i]));
        } else {
            valueTweens.push_back(tweeny::from(values[i])
                                      .to(1.0f)
                                      .during(kForeverMs)
                                      .via(tweeny::easing::quadraticOut));
        }
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < valueTweens.size(); ++i)
            values[i] = valueTweens[i].step(kFrameMs, true);
        for (auto& [t, node] : moves) {
            const auto& [x, y, z] = t.step(kFrameMs, true);
            if (node) node->SetLocalPosition({x, y, z});
        }
    }
    CountPerTween(state, count);
    benchmark::DoNotOptimize(values.data());
}

BENCHMARK(BM_OursTweenStep)
    ->ArgsProduct({{1000, 10000}, {kValueBySetter, kNodeMove, kValueInPlace}})
    ->ArgNames({"tweens", "kind"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenyStep)
    ->ArgsProduct({{1000, 10000}, {kValueBySetter, kNodeMove}})
    ->ArgNames({"tweens", "kind"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
