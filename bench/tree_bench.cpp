// Engine cost on deep and wide trees: loading a node-tree resource, a tap, one
// frame (update and an off-screen draw), and destroying siblings one by one.
// Goal: every case grows linearly with the node count (compare the two sizes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "tests/temp_folder.h"

namespace {

using plat::Node;

constexpr double kFrame = 1.0 / 60;

enum Shape { kChain = 0, kSiblings = 1 };

// A chain nests each node in the one before; siblings all hang under one node.
std::string TreeText(Shape shape, int nodes) {
    std::string text;
    if (shape == kChain) {
        for (int i = 0; i < nodes; ++i) text += R"({"name": "N", "size": [40, 40], "children": [)";
        for (int i = 0; i < nodes; ++i) text += "]}";
    } else {
        text = R"({"name": "Row", "size": [40, 40], "children": [)";
        for (int i = 0; i < nodes; ++i) {
            if (i) text += ',';
            text += R"({"name": "N"})";
        }
        text += "]}";
    }
    return text;
}

// The same tree built in code, with a tap target at its deepest (or last) node.
Node& BuildTree(Node& under, Shape shape, int nodes) {
    Node& top = under.AddChild("Top");
    top.SetSize({40, 40});
    Node* last = &top;
    for (int i = 1; i < nodes; ++i) {
        Node& n = (shape == kChain ? *last : top).AddChild("N");
        n.SetSize({40, 40}).SetLocalScale({1.0001f, 1.0001f, 1});
        last = &n;
    }
    last->AddComponent<plat::Image>();
    auto& button = last->AddComponent<plat::Button>();
    button.onClick.AddListener(button, [] {});
    return top;
}

void Label(benchmark::State& state) {
    state.counters["nodes"] = static_cast<double>(state.range(1));
    state.SetLabel(state.range(0) == kChain ? "chain" : "siblings");
}

// Reading, parsing and building the tree from its file (fresh each time).
void BM_TreeLoad(benchmark::State& state) {
    const auto shape = static_cast<Shape>(state.range(0));
    const int nodes = static_cast<int>(state.range(1));
    testsupport::TempFolder folder;
    folder.Write("Tree.json", TreeText(shape, nodes));
    plat::Engine engine(folder.root(), true);
    bool built = false;
    for (auto _ : state) {
        plat::Resources resources(folder.root());
        Node* tree = resources.Instantiate("Tree", engine.sceneRoot());
        built = tree != nullptr;
        state.PauseTiming();
        if (tree) tree->DestroyImmediate();
        state.ResumeTiming();
    }
    Label(state);
    state.counters["built"] = built ? 1 : 0;  // 0: refused as too deep
}

void BM_TreeTap(benchmark::State& state) {
    plat::Engine engine(".", true);
    BuildTree(engine.sceneRoot(), static_cast<Shape>(state.range(0)),
              static_cast<int>(state.range(1)));
    for (auto _ : state) engine.input().Tap({0, 0});
    Label(state);
}

void BM_TreeFrame(benchmark::State& state) {
    plat::Engine engine(".", true);
    BuildTree(engine.sceneRoot(), static_cast<Shape>(state.range(0)),
              static_cast<int>(state.range(1)));
    auto renderer = plat::Renderer::Offscreen(engine);
    for (auto _ : state) {
        engine.Step(kFrame);
        renderer->Draw();
    }
    Label(state);
}

// Arg 0: 0 destroys from the first sibling on, 1 from the last one back.
void BM_DestroySiblingsOneByOne(benchmark::State& state) {
    const bool fromLast = state.range(0) == 1;
    const int count = static_cast<int>(state.range(1));
    plat::Engine engine(".", true);
    for (auto _ : state) {
        state.PauseTiming();
        Node& row = engine.sceneRoot().AddChild("Row");
        std::vector<Node*> siblings;
        for (int i = 0; i < count; ++i) siblings.push_back(&row.AddChild("N"));
        if (fromLast) std::reverse(siblings.begin(), siblings.end());
        state.ResumeTiming();
        for (Node* n : siblings) n->DestroyImmediate();
        state.PauseTiming();
        row.DestroyImmediate();
        state.ResumeTiming();
    }
    state.counters["nodes"] = count;
    state.SetLabel(fromLast ? "from last" : "from first");
}

const std::vector<std::vector<int64_t>> kTreeSizes = {
    {kChain, 500}, {kChain, 1000}, {kSiblings, 50000}, {kSiblings, 100000}};

void TreeArgs(benchmark::internal::Benchmark* b) {
    for (const auto& args : kTreeSizes) b->Args(args);
    b->ArgNames({"shape", "nodes"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_TreeLoad)->Apply(TreeArgs)->Args({kChain, 128})->Args({kChain, 256});
BENCHMARK(BM_TreeTap)->Apply(TreeArgs);
BENCHMARK(BM_TreeFrame)->Apply(TreeArgs);
BENCHMARK(BM_DestroySiblingsOneByOne)
    ->ArgsProduct({{0, 1}, {5000, 10000}})
    ->ArgNames({"fromLast", "nodes"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
