// A list costs what it shows: a chooser-like list view of 10 and of 1,000 items in a
// masked scroll view over a full-screen background, drawn off-screen at 1080x1920
// with the game's pictures. The viewport shows ten cells at rest (two columns, five
// rows), so both lists draw as much; the rest of the long list lies below the clip.
// Goals: the 1,000-cell frame at most 1.1x the 10-cell one, its heap within 2 MB.
//   BM_ListFrame/cells:N      collect and draw one frame, nothing changed
//   BM_ListFrameWhole/cells:N the same frame drawn whole, as after an expose
//   BM_ListScrolling/cells:N  a drag step, the engine's frame and the draw
//   BM_ListHeap/cells:N       heap in use for the list and everything drawn, at its
//                             highest over 20 s of scrolling, against before building it
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "ui/v_list_sc.h"

namespace {

using plat::Node;
using plat::Vec2;
using plat::Vec3;

constexpr double kFrame = 1.0 / 60;
constexpr float kDragStep = 30;  // design units a frame: a brisk flick
constexpr Vec2 kCell{440, 250};
constexpr Vec2 kSpacing{20, 20};
constexpr int kColumns = 2;
constexpr int kRowsShown = 5;

std::string LevelText(int level) {
    std::string text = "第";  // appended: g++ 12 gives a false -Wrestrict on operator+ at -O2
    text += std::to_string(level);
    text += "关";
    return text;
}

// Shows its item as the chooser's cells do.
class BenchCellSc : public VCellSc<int> {
    SPOT_COMPONENT(BenchCellSc)
  public:
    void Init(const std::any& obj, VListSc& list) override {
        VCellSc<int>::Init(obj, list);
        if (auto* text = node().GetComponentAt<plat::Text>("lvlNumTxt"))
            text->SetText(LevelText(data()));
    }
};
REGISTER_COMPONENT(BenchCellSc);

// The chooser's look: a background, the list's back, and cells of a picture, a
// label and three stars, filled by a list view.
class ListScreen {
  public:
    explicit ListScreen(int cells) : engine_(app::FindResDir(""), true) {
        Node& canvas = engine_.sceneRoot().AddChild("Canvas");
        canvas.SetSize({1080, 1920});
        canvas.AddComponent<plat::Image>().SetSprite("Vantle/Img/ChooseBg");
        const Vec2 view{kColumns * kCell.x + (kColumns - 1) * kSpacing.x,
                        kRowsShown * kCell.y + (kRowsShown - 1) * kSpacing.y};
        Node& scroll = canvas.AddChild("Scroll View");
        scroll.SetSize({view.x + 40, view.y + 40});
        scroll.AddComponent<plat::Image>().SetSprite("Vantle/Img/ListBack");
        scroll_ = &scroll.AddComponent<plat::ScrollView>();
        Node& viewport = scroll.AddChild("Viewport");
        viewport.SetSize(view);
        viewport.AddComponent<plat::RectMask>();
        Node& content = viewport.AddChild("Content");
        content.SetSize({view.x, 0}).SetLocalPosition({0, view.y / 2, 0});
        auto& layout = content.AddComponent<plat::ListLayout>();
        layout.SetColumns(kColumns);
        layout.SetCellSize(kCell);
        layout.SetSpacing(kSpacing);
        auto& list = content.AddComponent<VListSc>();
        list.ReuseCellsNearClip();
        Node& cell = content.AddChild("Cell");
        cell.SetSize(kCell);
        cell.AddComponent<plat::Image>().SetSprite("Vantle/Img/LvlCell");
        Node& label = cell.AddChild("lvlNumTxt");
        label.SetSize({400, 80}).SetLocalPosition({0, -70, 0});
        auto& text = label.AddComponent<plat::Text>();
        text.SetFontSize(54);
        text.SetBold(true);
        for (int s = 0; s < 3; ++s) {
            Node& star = cell.AddChild("Star");
            star.SetSize({70, 70}).SetLocalPosition({-75.0f + 75 * s, 30, 0});
            star.AddComponent<plat::Image>().SetSprite("Vantle/Img/StarOn");
        }
        list.InitFirstCell<BenchCellSc>();
        std::vector<int> items;
        for (int i = 1; i <= cells; ++i) items.push_back(i);
        list.Init(items);
        content_ = &content;
        renderer_ = plat::Renderer::Offscreen(engine_);
        engine_.Step(kFrame);
        renderer_->Draw();
    }

    plat::Renderer& renderer() { return *renderer_; }
    // Scrolls on by a step, turning back at either end.
    void Scroll() {
        const float before = content_->localPosition().y;
        scroll_->ScrollBy({0, direction_ * kDragStep});
        if (content_->localPosition().y == before) {
            direction_ = -direction_;
            scroll_->ScrollBy({0, direction_ * kDragStep});
        }
        engine_.Step(kFrame);
        renderer_->Draw();
    }

  private:
    plat::Engine engine_;
    plat::ScrollView* scroll_ = nullptr;
    Node* content_ = nullptr;
    std::unique_ptr<plat::Renderer> renderer_;
    float direction_ = 1;
};

void Quietly(benchmark::State& state, void (*run)(benchmark::State&, int)) {
    plat::Log::SetEchoToStderr(false);  // font and picture lines once per screen
    run(state, static_cast<int>(state.range(0)));
    plat::Log::SetEchoToStderr(true);
}

void BM_ListFrame(benchmark::State& state) {
    Quietly(state, [](benchmark::State& s, int cells) {
        ListScreen screen(cells);
        for (auto _ : s) screen.renderer().Draw();
        s.counters["graphics_drawn"] = static_cast<double>(screen.renderer().graphicsDrawn());
        s.counters["label_textures"] = static_cast<double>(screen.renderer().cachedLabelCount());
    });
}
BENCHMARK(BM_ListFrame)->ArgName("cells")->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ListFrameWhole(benchmark::State& state) {
    Quietly(state, [](benchmark::State& s, int cells) {
        ListScreen screen(cells);
        for (auto _ : s) {
            screen.renderer().RedrawWhole();
            screen.renderer().Draw();
        }
    });
}
BENCHMARK(BM_ListFrameWhole)->ArgName("cells")->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ListScrolling(benchmark::State& state) {
    Quietly(state, [](benchmark::State& s, int cells) {
        ListScreen screen(cells);
        for (auto _ : s) screen.Scroll();
        s.counters["label_textures_made"] = screen.renderer().labelTexturesMade();
    });
}
BENCHMARK(BM_ListScrolling)->ArgName("cells")->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// Heap in use, large blocks included: SDL's pixels and textures are malloc'd too.
double HeapMiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1 << 20);
}

void BM_ListHeap(benchmark::State& state) {
    Quietly(state, [](benchmark::State& s, int cells) {
        for (auto _ : s) {
            const double before = HeapMiB();
            ListScreen screen(cells);
            double highest = HeapMiB();
            for (int frame = 0; frame < 20 * 60; ++frame) {
                screen.Scroll();
                highest = std::max(highest, HeapMiB());
            }
            s.counters["heap_MiB"] = highest - before;
        }
    });
}
BENCHMARK(BM_ListHeap)
    ->ArgName("cells")
    ->Arg(10)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
