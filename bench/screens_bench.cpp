// One frame of each real screen, drawn off-screen at 1080x1920: the game is
// booted headless against a time server on 127.0.0.1 and played to the screen
// by taps, as the QA scripts do; then only Renderer::Draw is timed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ad_mgr.h"
#include "adsdk/ad_sdk.h"
#include "app/options.h"
#include "app/start_game.h"
#include "data/network_time.h"
#include "data/save_data.h"
#include "game/ending_panel.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/save_store.h"
#include "platform/scene.h"
#include "platform/sntp_responder.h"
#include "platform/time.h"
#include "ui/ui_mgr.h"

namespace {

constexpr double kFrame = 1.0 / 60;
const std::string kStart = "Canvas/UINormal/StartPanel";
const std::string kLevel1 = "Canvas/UINormal/LevelPanel/Lvl-1";

enum class Screen { Title, LevelTwoSpotsFound, Chooser, PassDialog, Ending };

// A fresh save folder of its own, removed afterwards.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("spotdiff-bench-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The whole game on the manual clock, first run, from the title onwards.
class GameRun {
  public:
    GameRun() {
        plat::Log::SetEchoToStderr(false);  // a boot's worth of lines per benchmark
        plat::SaveStore::SetFolder(saves_.path());
        engine_ = std::make_unique<plat::Engine>(app::FindResDir(""), true);
        SetTimeServer("127.0.0.1", timeServer_.port());
        if (!app::StartGame(*engine_, {.waitForThreads = true}))
            throw std::runtime_error("no start-up scene");
        Wait(0.5);
        Expect(kStart);
    }
    ~GameRun() {
        adsdk::AdSdk::Shutdown();
        adsdk::MainThreadDispatcher::Instance().Clear();
        engine_.reset();
        plat::Time::UseManualClock(false);
        plat::Time::Reset();
        plat::Log::SetEchoToStderr(true);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    plat::Engine& engine() { return *engine_; }

    void Wait(double seconds) {
        for (double done = 0; done < seconds; done += kFrame) engine_->Step(kFrame);
    }
    plat::Node& Expect(const std::string& path) {
        plat::Node* node = engine_->FindByPath(path);
        if (!node || !node->activeInHierarchy()) throw std::runtime_error(path + " is not shown");
        return *node;
    }
    // A tap, then time for the press effect, a found spot's bounce or a dialog's pop-in.
    void Tap(const std::string& path) {
        engine_->input().Tap(Expect(path).WorldRect().Center());
        Wait(0.6);
    }

    void GoTo(Screen screen) {
        switch (screen) {
            case Screen::Title:
                break;
            case Screen::LevelTwoSpotsFound:
                Tap(kStart + "/StartBtn");
                Tap(kLevel1 + "/Bottom/Spot1");
                Tap(kLevel1 + "/Top/Twin2");
                break;
            case Screen::Chooser:
                Tap(kStart + "/ChooseBtn");
                Expect("Canvas/UINormal/ChoosePanel");
                break;
            case Screen::PassDialog:
                GoTo(Screen::LevelTwoSpotsFound);
                Tap(kLevel1 + "/Bottom/Spot3");
                Expect("Canvas/DialogUI/PassLvlDlg");
                break;
            case Screen::Ending:
                // As after the last level: over the title, its celebration swinging.
                UIMgr::Ins().ShowPanel<EndingPanel>();
                Wait(0.5);
                Expect("Canvas/UINormal/EndingPanel");
                break;
        }
    }

  private:
    ScratchFolder saves_;
    plat::SntpResponder timeServer_;
    std::unique_ptr<plat::Engine> engine_;
};

void BM_ScreenDraw(benchmark::State& state, Screen screen) {
    try {
        GameRun game;
        game.GoTo(screen);
        auto renderer = plat::Renderer::Offscreen(game.engine(), 1080, 1920);
        renderer->Draw();  // pictures and labels made once, then reused
        for (auto _ : state) renderer->Draw();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK_CAPTURE(BM_ScreenDraw, title, Screen::Title)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenDraw, level1_two_found, Screen::LevelTwoSpotsFound)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenDraw, chooser, Screen::Chooser)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenDraw, pass_dialog, Screen::PassDialog)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenDraw, ending, Screen::Ending)->Unit(benchmark::kMillisecond);

}  // namespace
