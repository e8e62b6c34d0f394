// The window loop draws only after a change to what the scene shows, and sleeps
// while nothing needs a frame: the drawn-state revision, the engine's next work,
// and a window host on SDL's dummy display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "adsdk/ad_sdk.h"
#include "case_names.h"
#include "engine_test_support.h"
#include "platform/audio.h"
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
         [](plat::Engine& engine, Node&) {
             plat::TweenHandle handle;
             plat::tween::NewSequence(engine.tweens(), handle)
                 ->AppendInterval(5)
                 .AppendCallback([] {});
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
    int moving = 0;
    for (; engine_.tweens().RunningCount() > 0 && moving < 10000; ++moving) {
        const long long slept = host_.frameStats().framesAfterSleep;
        host_.RunFrame();
        ASSERT_EQ(host_.frameStats().framesAfterSleep, slept) << "a sleep while it moves";
    }
    EXPECT_FLOAT_EQ(box_->localPosition().x, 300);
    EXPECT_GE(host_.frameStats().framesDrawn, moving) << "every frame it moved is drawn";
    plat::WakeMainLoop();  // a sleep ends at once
    host_.RunFrame();
    EXPECT_EQ(host_.frameStats().framesAfterSleep, 1) << "asleep once it is over";
}

// Load only slows frames down, so the cap is checked from above.
TEST_F(WindowLoop, AtMostSixtyFramesASecond) {
    host_.RunFrame();
    plat::tween::LocalMoveX(*box_, 300, 10);
    host_.RunFor(0.3);
    EXPECT_LE(host_.frameStats().framesRun, 1 + 20);
}

// How many wake-ups wait in SDL's queue for the loop.
int WakeUpsQueued() {
    SDL_Event seen[8];
    return SDL_PeepEvents(seen, 8, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT);
}

// --- a window on the manual clock: what the loop decides, not how long it takes ---

class SleepingWindow : public ::testing::Test {
  protected:
    SleepingWindow() {
        Node& box = engine_.sceneRoot().AddChild("Box");
        box.SetSize({200, 200});
        box.AddComponent<plat::Image>().SetColor({0.2f, 0.6f, 0.9f, 1});
        box_ = &box;
        engine_.AddPreFrameService([this] { steps_.push_back(plat::Time::unscaledDeltaTime()); });
        host_.RunFrame();  // the first frame draws; nothing moves from here
        dispatcher().Clear();
    }
    ~SleepingWindow() override { dispatcher().Clear(); }
    static adsdk::MainThreadDispatcher& dispatcher() {
        return adsdk::MainThreadDispatcher::Instance();
    }
    // A frame whose sleep, if it sleeps, ends at once: no test waits for real time.
    void RunFrameWoken() {
        plat::WakeMainLoop();
        host_.RunFrame();
    }
    const plat::FrameStats& stats() const { return host_.frameStats(); }

    plat::Engine engine_{SPOTDIFF_SOURCE_DIR "/res", true};
    plat::Host host_{engine_, plat::Host::Mode::Window};
    Node* box_ = nullptr;
    std::vector<float> steps_;  // each frame's real step
};

TEST_F(SleepingWindow, AChangeMadeBetweenFramesIsDrawnOnTheNextFrameWithoutASleep) {
    RunFrameWoken();
    ASSERT_EQ(stats().framesAfterSleep, 1) << "a still scene sleeps";
    ASSERT_EQ(stats().framesDrawn, 1);
    box_->SetLocalPosition({50, 0, 0});
    RunFrameWoken();
    EXPECT_EQ(stats().framesDrawn, 2);
    EXPECT_EQ(stats().framesAfterSleep, 1) << "drawn at once, not after a sleep";
}

TEST_F(SleepingWindow, TheFirstFrameAfterASleepStepsByOneFrameNotByTheTimeSlept) {
    RunFrameWoken();
    ASSERT_EQ(stats().framesAfterSleep, 1);
    EXPECT_FLOAT_EQ(steps_.back(), static_cast<float>(plat::Host::kFrameSeconds));
}

TEST_F(SleepingWindow, WorkFromAnotherThreadWakesTheSleep) {
    std::atomic<bool> posted = false;
    bool seen = false;
    engine_.AddPreFrameService([&] { seen = seen || posted; });
    std::thread([&] {
        posted = true;
        plat::WakeMainLoop();
    }).join();
    EXPECT_EQ(WakeUpsQueued(), 1) << "what ends the sleep";
    host_.RunFrame();
    EXPECT_TRUE(seen);
    EXPECT_EQ(WakeUpsQueued(), 0);
}

TEST_F(SleepingWindow, TimedWorkEndsTheSleepWhenItIsDue) {
    plat::WakeMainLoopAt(plat::Time::realtimeSinceStartup() + 0.3);
    RunFrameWoken();
    EXPECT_EQ(stats().framesAfterSleep, 1);
    EXPECT_NEAR(stats().lastSleepLimitSeconds, 0.3, 1e-9);
    RunFrameWoken();
    EXPECT_DOUBLE_EQ(stats().lastSleepLimitSeconds, plat::Host::kLongestSleepSeconds)
        << "asked for once, then forgotten";
}

// The ad SDK's delayed actions (a video's close after its length) run on time, not when the
// longest sleep happens to end.
TEST_F(SleepingWindow, ADelayedActionOfTheAdSdkEndsTheSleepWhenItIsDue) {
    bool ran = false;
    double due = std::numeric_limits<double>::infinity();
    int framesOffTime = 0;
    engine_.AddPreFrameService([] { dispatcher().Drain(); });
    engine_.AddPreFrameService([&] {  // the action runs on the first frame of its time
        if (ran != (plat::Time::realtimeSinceStartup() >= due)) ++framesOffTime;
    });
    dispatcher().Post([&] { ran = true; }, 0.25f);
    EXPECT_EQ(WakeUpsQueued(), 1) << "a post wakes the loop";
    RunFrameWoken();  // takes it: due a quarter of a second from now
    due = plat::Time::realtimeSinceStartup() + 0.25;
    for (int frame = 1; !ran && frame < 100; ++frame) {
        const double left = due - plat::Time::realtimeSinceStartup();
        const long long sleptBefore = stats().framesAfterSleep;
        RunFrameWoken();
        if (stats().framesAfterSleep > sleptBefore) {  // within a frame of it, no sleep
            ASSERT_NEAR(stats().lastSleepLimitSeconds, left, 1e-9) << "frame " << frame;
        }
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(framesOffTime, 0);
}

// The sound device's thread wakes every period while it is open: once nothing sounds, the loop
// sleeps at most until the device is to close, and after that as it would without sound.
TEST_F(SleepingWindow, AQuietSoundDeviceClosesOnTimeAndThenLeavesTheSleepAlone) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::Audio audio(SPOTDIFF_SOURCE_DIR "/res/Sound");
    ASSERT_TRUE(audio.deviceOpen());
    engine_.AddPreFrameService([&] { audio.CloseWhenQuiet(); });
    RunFrameWoken();
    ASSERT_EQ(WakeUpsQueued(), 0);
    audio.Play("button");  // the mixer's thread wakes the loop when it is over
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((audio.EffectsAudible() > 0 || WakeUpsQueued() == 0) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(audio.EffectsAudible(), 0);
    EXPECT_EQ(WakeUpsQueued(), 1) << "the quiet spell starts at once, not at the next sleep's end";
    RunFrameWoken();  // quiet from this frame
    const double closes =
        plat::Time::realtimeSinceStartup() + plat::Audio::kQuietSecondsBeforeClose;
    int frames = 0;
    for (; audio.deviceOpen() && frames < 1000; ++frames) {
        const double left = closes - plat::Time::realtimeSinceStartup();
        const long long sleptBefore = stats().framesAfterSleep;
        RunFrameWoken();
        if (stats().framesAfterSleep > sleptBefore) {
            ASSERT_NEAR(stats().lastSleepLimitSeconds,
                        std::min(left, plat::Host::kLongestSleepSeconds), 1e-9)
                << "frame " << frames;
        }
    }
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_GE(plat::Time::realtimeSinceStartup(), closes);
    EXPECT_LT(plat::Time::realtimeSinceStartup(), closes + 2 * plat::Host::kFrameSeconds);
    RunFrameWoken();
    EXPECT_DOUBLE_EQ(stats().lastSleepLimitSeconds, plat::Host::kLongestSleepSeconds);
    EXPECT_FALSE(audio.silent());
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
    const auto wakeFromAThread = [](int times) {
        std::thread([times] {
            for (int i = 0; i < times; ++i) plat::WakeMainLoop();
        }).join();
    };
    wakeFromAThread(70000);  // more than SDL's queue holds
    EXPECT_EQ(WakeUpsQueued(), 1);
    host.RunFrame();
    EXPECT_EQ(WakeUpsQueued(), 0);
    wakeFromAThread(1);
    EXPECT_EQ(WakeUpsQueued(), 1) << "work posted after the frame took the wake-up wakes it again";
}

}  // namespace
