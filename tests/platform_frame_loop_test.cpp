// The window loop draws only after a change to what the scene shows, and sleeps
// while nothing needs a frame: the drawn-state revision, the engine's next work,
// and a window host on SDL's dummy display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>

#include "case_names.h"
#include "engine_test_support.h"
#include "platform/host.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/wake.h"
#include "platform/widgets.h"

namespace {

using plat::DrawnState;
using plat::Node;
using plat::Vec2;
using plat::Vec3;

// A still component and one with per-frame work.
class StillSc : public plat::Component {
    SPOT_COMPONENT(StillSc)
};
class TickingSc : public plat::Component {
    SPOT_COMPONENT(TickingSc)
  public:
    void OnFrame() override { ++frames; }
    int frames = 0;
};

// --- what counts as a change to the drawn scene ---

class DrawnChanges : public testsupport::EngineTest {};

// A small tree of its own for each case.
struct Parts {
    explicit Parts(Node& root) : root(root) {
        parent = &root.AddChild("Parent");
        node = &parent->AddChild("Node");
        parent->AddChild("Sibling");
        image = &node->AddComponent<plat::Image>();
        label = &node->AddChild("Label").AddComponent<plat::Text>();
        mask = &parent->AddComponent<plat::RectMask>();
    }
    Node& root;
    Node* parent;
    Node* node;
    plat::Image* image;
    plat::Text* label;
    plat::RectMask* mask;
};

TEST_F(DrawnChanges, EachOneMovesTheRevisionAndTheSameValueAgainDoesNot) {
    struct Case {
        const char* name;
        std::function<void(Parts&)> change;
        bool repeatable;  // doing it again sets the same value
    };
    const Case cases[] = {
        {"position",
         [](Parts& p) {
             p.node->SetLocalPosition({5, 6, 0});
         },
         true},
        {"world position",
         [](Parts& p) {
             p.node->SetWorldPosition({7, 8, 0});
         },
         true},
        {"scale", [](Parts& p) { p.node->SetLocalScale(Vec3::All(2)); }, true},
        {"size",
         [](Parts& p) {
             p.node->SetSize({30, 40});
         },
         true},
        {"hidden", [](Parts& p) { p.node->SetActive(false); }, true},
        {"sibling order", [](Parts& p) { p.node->SetAsLastSibling(); }, true},
        {"colour",
         [](Parts& p) {
             p.image->SetColor({1, 0, 0, 1});
         },
         true},
        {"alpha", [](Parts& p) { p.image->SetAlpha(0.5f); }, true},
        {"picture", [](Parts& p) { p.image->SetSprite("Pic/Other"); }, true},
        {"text", [](Parts& p) { p.label->SetText("你好"); }, true},
        {"font size", [](Parts& p) { p.label->SetFontSize(64); }, true},
        {"bold", [](Parts& p) { p.label->SetBold(true); }, true},
        {"alignment", [](Parts& p) { p.label->SetAlign(plat::TextAlign::Right); }, true},
        {"mask disabled", [](Parts& p) { p.mask->SetEnabled(false); }, true},
        {"graphic disabled", [](Parts& p) { p.image->SetEnabled(false); }, true},
        {"component added", [](Parts& p) { p.node->AddComponent<plat::Image>(); }, false},
        {"moved to another parent", [](Parts& p) { p.node->SetParent(p.root, false); }, false},
        {"child added", [](Parts& p) { p.node->AddChild("New"); }, false},
        {"component destroyed", [](Parts& p) { p.image->DestroyImmediate(); }, false},
        {"node destroyed", [](Parts& p) { p.node->DestroyImmediate(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parts parts(scene().AddChild(c.name));
        const auto before = DrawnState::revision();
        c.change(parts);
        const auto after = DrawnState::revision();
        EXPECT_NE(after, before);
        if (!c.repeatable) continue;
        c.change(parts);
        EXPECT_EQ(DrawnState::revision(), after) << "the same value again changes nothing drawn";
    }
}

// --- when the engine has work without input ---

class NextWork : public testsupport::EngineTest {};

TEST_F(NextWork, IsNowWhileSomethingMovesOrRunsEveryFrameAndLaterOtherwise) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(plat::Engine&, Node&)> setup;
        double due;              // seconds from now; kNever: only input
        bool frameFirst = true;  // a frame first runs the first-frame calls, starts tweens
    };
    const Case cases[] = {
        {"a still scene", [](plat::Engine&, Node& n) { n.AddComponent<StillSc>(); }, kNever},
        {"a running tween", [](plat::Engine&, Node& n) { plat::tween::LocalMoveX(n, 100, 2); }, 0},
        {"a delayed call on a tween",
         [](plat::Engine&, Node&) {
             plat::TweenHandle handle;
             plat::tween::NewSequence(handle)->AppendInterval(5).AppendCallback([] {});
         },
         0},
        {"a component with per-frame work",
         [](plat::Engine&, Node& n) { n.AddComponent<TickingSc>(); }, 0},
        {"a step routine",
         [](plat::Engine& e, Node& n) {
             e.StartStepRoutine(n.AddComponent<StillSc>(), [] { return true; });
         },
         0},
        {"an every-second routine",
         [](plat::Engine& e, Node& n) { e.StartEverySecond(n.AddComponent<StillSc>(), [] {}); }, 1},
        {"a destroy waiting for the frame's end",
         [](plat::Engine&, Node& n) { n.AddChild("Doomed").Destroy(); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& node = scene().AddChild(c.name);
        c.setup(engine(), node);
        if (c.frameFirst) Frames(1);
        const double now = plat::Time::realtimeSinceStartup();
        if (c.due == kNever)
            EXPECT_EQ(engine().NextWorkTime(), kNever);
        else
            EXPECT_NEAR(engine().NextWorkTime() - now, c.due, 0.1);
        // Gone with its node, or finished: the next case starts from a still scene.
        plat::tween::KillTweensOf(node);
        node.Destroy();
        Frames(1);
        for (int i = 0; i < 1000 && engine().tweens().RunningCount() > 0; ++i) Frames(1, 0.5);
        ASSERT_EQ(engine().NextWorkTime(), kNever);
    }
}

TEST_F(NextWork, AComponentWaitingForItsFirstFrameNeedsOne) {
    scene().AddChild("Node").AddComponent<StillSc>();
    EXPECT_EQ(engine().NextWorkTime(), plat::Time::realtimeSinceStartup());
    Frames(1);
    EXPECT_EQ(engine().NextWorkTime(), std::numeric_limits<double>::infinity());
}

// --- a window on SDL's dummy display, real time ---

class WindowLoop : public ::testing::Test {
  protected:
    WindowLoop() {
        box_ = &engine_.sceneRoot().AddChild("Box");
        box_->SetSize({200, 200});
        box_->AddComponent<plat::Image>().SetColor({0.2f, 0.6f, 0.9f, 1});
    }
    static double Now() { return plat::Time::MonotonicSeconds(); }

    plat::Engine engine_{SPOTDIFF_SOURCE_DIR "/res"};
    plat::Host host_{engine_, plat::Host::Mode::Window};
    Node* box_ = nullptr;
};

TEST_F(WindowLoop, AStillSceneIsDrawnOnceAndTheLoopSleeps) {
    host_.RunFor(0.5);
    const plat::FrameStats still = host_.frameStats();
    EXPECT_EQ(still.framesDrawn, 1);
    EXPECT_LT(still.framesRun, 10) << "30 frames at 60 a second; a sleeping loop runs a few";
    box_->SetLocalPosition({50, 0, 0});
    host_.RunFrame();
    EXPECT_EQ(host_.frameStats().framesDrawn, 2) << "a change is drawn on the next frame";
}

TEST_F(WindowLoop, FramesRunWhileATweenMovesAndStopAfterIt) {
    host_.RunFrame();
    plat::tween::LocalMoveX(*box_, 300, 0.3f);
    host_.RunFor(0.3);
    const plat::FrameStats moving = host_.frameStats();
    EXPECT_GE(moving.framesDrawn, 8) << "about 18 frames at 60 a second";
    host_.RunFor(0.5);
    EXPECT_LE(host_.frameStats().framesDrawn, moving.framesDrawn + 2);
    EXPECT_FLOAT_EQ(box_->localPosition().x, 300);
}

TEST_F(WindowLoop, WorkFromAnotherThreadOrATimeWakesTheSleep) {
    host_.RunFor(0.2);  // asleep from here
    std::atomic<bool> posted = false;
    bool seen = false;
    engine_.AddPreFrameService([&] { seen = seen || posted; });
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        posted = true;
        plat::WakeMainLoop();
    });
    const double start = Now();
    while (!seen && Now() - start < 3) host_.RunFrame();
    other.join();
    EXPECT_TRUE(seen);
    EXPECT_LT(Now() - start, 0.7) << "woken, not the longest sleep";

    const double timed = Now();
    plat::WakeMainLoopAt(plat::Time::realtimeSinceStartup() + 0.3);
    host_.RunFrame();  // sleeps until the time asked for
    EXPECT_NEAR(Now() - timed, 0.3, 0.15);
}

// A detached worker (the time query) may wake the loop while a host shuts SDL down.
TEST(WakeMainLoop, FromAThreadWhileHostsComeAndGoIsSafe) {
    std::atomic<bool> done = false;
    std::thread waker([&] {
        while (!done) plat::WakeMainLoop();
    });
    for (int i = 0; i < 50; ++i) {
        testsupport::TempResourceFolder res;
        plat::Engine engine(res.root(), true);
        plat::Host host(engine, plat::Host::Mode::Headless);
        host.RunFrame();
    }
    done = true;
    waker.join();
    plat::WakeMainLoop();  // no host: nothing to wake, nothing touched
}

// A thread waking faster than frames run must not fill SDL's queue: SDL keeps the error of a
// full queue on that thread and never frees it for a thread it did not start.
TEST(WakeMainLoop, ManyWakeUpsBetweenFramesQueueOneAndAPostAfterTheFrameQueuesAgain) {
    testsupport::TempResourceFolder res;
    plat::Engine engine(res.root(), true);
    plat::Host host(engine, plat::Host::Mode::Headless);
    const auto wakeUpsQueued = [] {
        SDL_Event seen[8];
        return SDL_PeepEvents(seen, 8, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT);
    };
    const auto wakeFromAThread = [](int times) {
        std::thread([times] {
            for (int i = 0; i < times; ++i) plat::WakeMainLoop();
        }).join();
    };
    wakeFromAThread(70000);  // more than SDL's queue holds
    EXPECT_EQ(wakeUpsQueued(), 1);
    host.RunFrame();
    EXPECT_EQ(wakeUpsQueued(), 0);
    wakeFromAThread(1);
    EXPECT_EQ(wakeUpsQueued(), 1) << "work posted after the frame took the wake-up wakes it again";
}

}  // namespace
