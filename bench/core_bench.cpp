// Engine core speed: tween updates, and one frame of a 500-node UI (update
// alone, and update plus an off-screen draw).
// Goals: at most 100 ns per running tween per frame; under 50 us for the
// update of the 500-node UI.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace {

using plat::Node;
using plat::Vec3;

constexpr double kFrame = 1.0 / 60;
constexpr float kForever = 1e6f;  // tweens that outlast the benchmark

// Appends instead of operator+: g++ 12 gives a false -Wrestrict on the latter at -O2.
std::string Numbered(const char* before, int number, const char* after = "") {
    std::string text = before;
    text += std::to_string(number);
    text += after;
    return text;
}

// Per-frame cost of N running tweens. Arg 1: 0 value tweens, 1 node moves.
void BM_TweenUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool onNodes = state.range(1) == 1;
    plat::Engine engine(".", true);
    std::vector<float> values(count);
    for (int i = 0; i < count; ++i) {
        if (onNodes) {
            Node& node = engine.sceneRoot().AddChild(Numbered("N", i));
            plat::tween::LocalMove(node, {100, 200, 0}, kForever).SetEase(plat::Ease::OutExpo);
        } else {
            float* v = &values[i];
            plat::tween::Float(
                engine.tweens(), [v] { return *v; }, [v](float x) { *v = x; }, 1, kForever);
        }
    }
    engine.tweens().Update(0, 0);  // start them all
    for (auto _ : state) engine.tweens().Update(kFrame, kFrame);
    // Shown in seconds per tween per frame ("n" is nanoseconds).
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenUpdate)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"tweens", "onNodes"})
    ->Unit(benchmark::kMicrosecond);

// Ten panels in a 2x5 grid, each: a background, a title, and a masked scroll view
// whose laid-out content holds 15 cells (a button picture with a label and an
// icon): 501 nodes, 20 running tweens. Returns the node count.
int BuildUi(plat::Engine& engine) {
    Node& canvas = engine.sceneRoot().AddChild("Canvas");
    canvas.SetSize({1080, 1920});
    int nodes = 1;
    for (int p = 0; p < 10; ++p) {
        Node& panel = canvas.AddChild(Numbered("Panel", p));
        panel.SetSize({520, 370})
            .SetLocalPosition({p % 2 == 0 ? -270.0f : 270.0f, 760.0f - 380 * (p / 2), 0});
        panel.AddComponent<plat::Image>().SetColor({0.2f, 0.2f, 0.3f, 0.9f});
        Node& title = panel.AddChild("Title");
        title.SetSize({400, 40}).SetLocalPosition({0, 160, 0});
        title.AddComponent<plat::Text>().SetText(Numbered("第", p + 1, "关"));
        Node& scroll = panel.AddChild("Scroll View");
        scroll.SetSize({500, 300}).SetLocalPosition({0, -25, 0});
        scroll.AddComponent<plat::Image>().SetAlpha(0.1f);
        scroll.AddComponent<plat::ScrollView>();
        Node& viewport = scroll.AddChild("Viewport");
        viewport.SetSize({500, 300});
        viewport.AddComponent<plat::RectMask>();
        Node& content = viewport.AddChild("Content");
        content.SetSize({500, 0}).SetLocalPosition({0, 150, 0});
        auto& layout = content.AddComponent<plat::ListLayout>();
        layout.SetCellSize({160, 70});
        layout.SetColumns(3);
        nodes += 5;
        for (int c = 0; c < 15; ++c) {
            Node& cell = content.AddChild("Cell");
            cell.SetSize({150, 60});
            cell.AddComponent<plat::Image>().SetColor({0.9f, 0.8f, 0.3f, 1});
            auto& button = cell.AddComponent<plat::Button>();
            button.onClick.AddListener(button, [] {});
            Node& label = cell.AddChild("Label");
            label.SetSize({100, 40});
            label.AddComponent<plat::Text>().SetText(std::to_string(p * 15 + c + 1));
            Node& icon = cell.AddChild("Icon");
            icon.SetSize({20, 20}).SetLocalPosition({60, 15, 0});
            icon.AddComponent<plat::Image>();
            if (c < 2) {
                plat::tween::Scale(cell, Vec3::All(1.2f), kForever);
                plat::tween::Fade(*icon.GetComponent<plat::Image>(), 0.2f, kForever);
            }
            nodes += 3;
        }
    }
    return nodes;
}

void BM_UiFrameUpdate(benchmark::State& state) {
    plat::Engine engine(".", true);
    const int nodes = BuildUi(engine);
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_UiFrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_UiFrameUpdateAndDraw(benchmark::State& state) {
    plat::Engine engine(".", true);
    const int nodes = BuildUi(engine);
    auto renderer = plat::Renderer::Offscreen(engine);
    engine.Step(kFrame);
    renderer->Draw();  // labels made once, then reused
    for (auto _ : state) {
        engine.Step(kFrame);
        renderer->Draw();
    }
    state.counters["nodes"] = nodes;
    state.counters["label_textures_made"] = renderer->labelTexturesMade();
}
BENCHMARK(BM_UiFrameUpdateAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
