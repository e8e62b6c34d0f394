// Tweens through the engine: end values, easing, game and real time, killing,
// zero durations, sequences, snapping, failing callbacks and destroyed targets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace {

using plat::Color;
using plat::Ease;
using plat::Node;
using plat::TweenHandle;
using plat::Vec3;
namespace tween = plat::tween;

// Runs tweens through a real engine, frame by frame, and checks the values, callbacks and counts
// they leave behind. One frame is 1/64 s, so 32 frames are half a second and 16 are 0.25 s, and
// the expected numbers follow from that. A tween is made on a node, a picture, a text or a plain
// float, then Frames() or RunToEnd() drives the engine's tween manager, which does the work:
// nothing moves inside the call that makes the tween. Callbacks capture locals by reference, so
// those locals have to outlive the tweens that use them.
class Tweens : public testsupport::EngineTest {
  protected:
    // Steps frames until the tween is gone; fails after `limit` frames.
    int RunToEnd(const TweenHandle& handle, int limit = 1000) {
        int frames = 0;
        // A handle that is already dead gives 0 frames. The returned count is what several tests
        // compare with the time left, such as 32 for half a second.
        while (handle.alive() && frames < limit) {
            Frames(1);
            ++frames;
        }
        // An expectation rather than an assertion, since this function returns a value; on a
        // timeout the caller carries on with the frame count equal to `limit`.
        EXPECT_FALSE(handle.alive()) << "still running after " << limit << " frames";
        return frames;
    }
};

TEST_F(Tweens, EveryKindEndsOnItsEndValue) {
    Node& parent = scene().AddChild("Parent");
    // The parent's offset and scale make world and local positions differ, which the MoveY case
    // needs to tell the two apart.
    parent.SetLocalPosition({0, 100, 0}).SetLocalScale(Vec3::All(2));
    Node& node = parent.AddChild("Node");
    node.SetLocalPosition({1, 2, 3});
    auto& image = node.AddComponent<plat::Image>();
    image.SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    float value = 0.3f;

    struct Case {
        const char* kind;
        std::function<TweenHandle()> start;
        std::function<void()> check;
    };
    // The order matters: the cases share one node, picture and float, and later ones expect what
    // earlier ones left. LocalMoveX, for instance, expects the y of 7.7 and z of 0.9 set by
    // LocalMove.
    const std::vector<Case> cases = {
        {"Scale",
         [&] {
             return tween::Scale(node, {0.7f, 1.3f, 0.1f}, 0.3f);
         },
         [&] {
             // Exact equality on purpose: values like 0.7 and 0.1 have no exact float form, so an
             // end computed as start plus difference could miss by a rounding step. The tween has
             // to land on the very value it was given.
             EXPECT_EQ(node.localScale(), (Vec3{0.7f, 1.3f, 0.1f}));
         }},
        {"LocalMove",
         [&] {
             return tween::LocalMove(node, {-3.3f, 7.7f, 0.9f}, 0.3f);
         },
         [&] {
             EXPECT_EQ(node.localPosition(), (Vec3{-3.3f, 7.7f, 0.9f}));
         }},
        {"LocalMoveX", [&] { return tween::LocalMoveX(node, 12.1f, 0.3f); },
         [&] {
             EXPECT_EQ(node.localPosition(), (Vec3{12.1f, 7.7f, 0.9f}));
         }},
        {"LocalMoveY", [&] { return tween::LocalMoveY(node, -0.7f, 0.3f); },
         [&] {
             EXPECT_EQ(node.localPosition(), (Vec3{12.1f, -0.7f, 0.9f}));
         }},
        {"MoveY", [&] { return tween::MoveY(node, 50.0f, 0.3f); },
         [&] {
             EXPECT_FLOAT_EQ(node.worldPosition().y, 50.0f);
             // The parent sits at y 100 with scale 2, so world 50 means 100 + 2 * y = 50, giving a
             // local y of -25.
             EXPECT_FLOAT_EQ(node.localPosition().y, -25.0f);
             // Moving along world y must leave the x from the LocalMoveX case as it was.
             EXPECT_FLOAT_EQ(node.localPosition().x, 12.1f);
         }},
        {"Color",
         [&] {
             return tween::Color(image, {0.9f, 0.7f, 0.11f, 0.6f}, 0.3f);
         },
         [&] {
             EXPECT_EQ(image.color(), (Color{0.9f, 0.7f, 0.11f, 0.6f}));
         }},
        {"Fade", [&] { return tween::Fade(image, 0.05f, 0.3f); },
         [&] {
             // Fade changes alpha alone; red, green and blue are still those set by the Color
             // case.
             EXPECT_EQ(image.color(), (Color{0.9f, 0.7f, 0.11f, 0.05f}));
         }},
        {"Float",
         [&] {
             return tween::Float(
                 engine().tweens(), [&] { return value; }, [&](float v) { value = v; }, 0.9f, 0.3f);
         },
         [&] { EXPECT_EQ(value, 0.9f); }},
        {"Float in place", [&] { return tween::Float(engine().tweens(), value, -0.4f, 0.3f); },
         [&] { EXPECT_EQ(value, -0.4f); }},
    };
    for (const Case& c : cases) {
        // The second pass starts with the value already at its end, so it also checks that a tween
        // with no distance to cover still completes and stays exact.
        for (Ease ease : {Ease::Linear, Ease::OutBounce}) {
            SCOPED_TRACE(c.kind);
            TweenHandle handle = c.start().SetEase(ease);
            bool completed = false;
            // The callback refers to a local of this loop pass, which holds because RunToEnd
            // finishes the tween before the pass ends.
            handle.OnComplete([&] { completed = true; });
            RunToEnd(handle);
            EXPECT_TRUE(completed);
            c.check();
        }
    }
}

TEST(TweenEasing, EveryCurveRunsFromZeroToOne) {
    // The list is kept by hand, so a new curve is tested only once it is added here.
    const Ease all[] = {Ease::Linear, Ease::InQuad,  Ease::OutQuad,  Ease::InOutQuad,
                        Ease::InExpo, Ease::OutExpo, Ease::OutBounce};
    for (Ease ease : all) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(plat::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(plat::Evaluate(ease, 1.0f), 1.0f);
        // Progress outside 0 to 1 is clamped: -1 gives the start and 2 gives the end, so a frame
        // that oversteps the duration cannot push a value past its end.
        EXPECT_EQ(plat::Evaluate(ease, -1.0f), 0.0f);
        EXPECT_EQ(plat::Evaluate(ease, 2.0f), 1.0f);
        const float mid = plat::Evaluate(ease, 0.5f);
        EXPECT_GT(mid, 0.0f);
        EXPECT_LT(mid, 1.0f);
    }
    // The exponential curves lean opposite ways: the In form has covered less than half the
    // distance at half time, the Out form more.
    EXPECT_LT(plat::Evaluate(Ease::InExpo, 0.5f), 0.5f);
    EXPECT_GT(plat::Evaluate(Ease::OutExpo, 0.5f), 0.5f);
}

TEST_F(Tweens, DefaultCurveIsUsedUnlessOneIsChosen) {
    float value = 0;
    // The handle is dropped at once and the tween runs on: a handle refers to a tween and does not
    // keep it going.
    tween::Float(
        engine().tweens(), [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    Frames(32);  // half a second
    // The tween goes from 0 to 1 over one second, so the value at half a second is the curve's own
    // output at 0.5.
    EXPECT_FLOAT_EQ(value, plat::Evaluate(plat::kDefaultEase, 0.5f));
}

TEST_F(Tweens, FloatInPlaceStartsFromWhatItHoldsWhenItStarts) {
    float value = 0;
    TweenHandle handle = tween::Float(engine().tweens(), value, 1.0f, 1.0f).SetEase(Ease::Linear);
    value = 0.5f;  // after it was made, before it starts
    Frames(32);    // half a second
    // The start is read at the first update, not when the tween is made: from 0.5 to 1, half way
    // is 0.5 + 0.5 * 0.5 = 0.75. A start read at creation would give 0.5.
    EXPECT_FLOAT_EQ(value, 0.75f);
    EXPECT_EQ(RunToEnd(handle), 32);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(Tweens, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
    // At half scale, 64 frames are one real second but only half a second of game time, so the
    // game tween needs 128 frames for its one-second duration.
    plat::Time::setTimeScale(0.5f);
    float game = 0, real = 0;
    TweenHandle onGame =
        tween::Float(
            engine().tweens(), [&] { return game; }, [&](float v) { game = v; }, 1.0f, 1.0f)
            .SetEase(Ease::Linear);
    TweenHandle onReal =
        tween::Float(
            engine().tweens(), [&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetRealTime(true);
    Frames(32);  // half a real second
    EXPECT_FLOAT_EQ(real, 0.5f);
    EXPECT_FLOAT_EQ(game, 0.25f);
    Frames(32);
    EXPECT_EQ(real, 1.0f);
    EXPECT_FALSE(onReal.alive());
    EXPECT_FLOAT_EQ(game, 0.5f);
    EXPECT_TRUE(onGame.alive());
    // 32 + 32 + 64 frames make 128, two real seconds and exactly one second of game time.
    Frames(64);
    EXPECT_EQ(game, 1.0f);
    EXPECT_FALSE(onGame.alive());
}

TEST_F(Tweens, KillStopsWithoutCompleting) {
    Node& node = scene().AddChild("N");
    // Both kinds of callback add to the same counter, so a final 0 shows that neither ran.
    int callbacks = 0;
    TweenHandle handle = tween::LocalMoveX(node, 100, 1.0f)
                             .SetEase(Ease::Linear)
                             .OnComplete([&] { ++callbacks; })
                             .OnStepComplete([&] { ++callbacks; });
    Frames(16);
    const float stoppedAt = node.localPosition().x;
    // 16 of 64 frames on a linear curve cover a quarter of the way to 100.
    EXPECT_FLOAT_EQ(stoppedAt, 25.0f);
    handle.Kill();
    EXPECT_FALSE(handle.alive());
    Frames(100);
    EXPECT_EQ(node.localPosition().x, stoppedAt);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(engine().tweens().RunningCount(), 0u);
}

TEST_F(Tweens, KillTweensOfStopsEveryTweenOfThatTargetOnly) {
    Node& node = scene().AddChild("N");
    Node& other = scene().AddChild("Other");
    int callbacks = 0;
    tween::LocalMoveX(node, 100, 1.0f).OnComplete([&] { ++callbacks; });
    Frames(4);
    tween::Scale(node, Vec3::All(3), 0.1f).OnComplete([&] { ++callbacks; });  // made this frame
    TweenHandle others = tween::LocalMoveX(other, 100, 0.5f);
    float value = 0;
    TweenHandle byHand =
        tween::Float(
            engine().tweens(), [&] { return value; }, [&](float v) { value = v; }, 1, 0.5f)
            .SetTarget(plat::Ref<plat::Object>(node));
    const float x = node.localPosition().x;

    // The three are the running move, the scale that has not had its first update, and the float
    // tied to the node by hand. Pending tweens count as well as running ones.
    EXPECT_EQ(tween::KillTweensOf(node), 3);
    Frames(100);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(node.localPosition().x, x);
    EXPECT_EQ(node.localScale(), Vec3::One())
        << "a tween killed before its first update never runs";
    EXPECT_EQ(value, 0.0f);
    // The same kind of tween on another node runs its half second to the end untouched.
    EXPECT_EQ(other.localPosition().x, 100.0f);
    EXPECT_EQ(tween::KillTweensOf(node), 0);
}

// Killing by target looks tweens up by their target: the lookup must follow a
// target set after the start, and leave out what finished, was killed or went into
// a sequence.
TEST_F(Tweens, KillTweensOfFollowsTargetChangesAndSkipsFinishedOnes) {
    Node& a = scene().AddChild("A");
    Node& b = scene().AddChild("B");
    float value = 0;
    auto floatTween = [&] {
        return tween::Float(
            engine().tweens(), [&] { return value; }, [&](float v) { value = v; }, 1, 1.0f);
    };
    TweenHandle done = tween::LocalMoveX(a, 10, 0.05f);
    // Killed before its first update, so it must not be counted by the later kill on `a`.
    tween::LocalMoveY(a, 10, 1.0f).Kill();
    TweenHandle moved = floatTween().SetTarget(plat::Ref<plat::Object>(a));
    moved.SetTarget(plat::Ref<plat::Object>(b));  // while pending
    TweenHandle movedLater = floatTween().SetTarget(plat::Ref<plat::Object>(b));
    TweenHandle sequence;
    // Once appended, the scale belongs to the sequence: it still works on `a`, but a kill by
    // target no longer finds it.
    tween::NewSequence(engine().tweens(), sequence)->Append(tween::Scale(a, Vec3::All(2), 1.0f));
    TweenHandle running = tween::LocalMoveY(a, 20, 1.0f);
    // 0.05 s is 3.2 frames, so this takes four. By then the one-second tweens are running, which
    // makes the next target change one made to a running tween.
    RunToEnd(done);
    movedLater.SetTarget(plat::Ref<plat::Object>(a));  // while running

    EXPECT_EQ(tween::KillTweensOf(b), 1) << "the tween moved to b while pending";
    EXPECT_EQ(tween::KillTweensOf(a), 2) << "the running move and the tween moved to a";
    EXPECT_FALSE(running.alive());
    EXPECT_FALSE(movedLater.alive());
    EXPECT_TRUE(sequence.alive()) << "a sequence's part goes only with its sequence";
    // The scale inside the sequence is still there, and it is still not counted.
    EXPECT_EQ(tween::KillTweensOf(a), 0);

    TweenHandle again = tween::LocalMoveX(a, 30, 1.0f);
    Frames(1);
    EXPECT_EQ(tween::KillTweensOf(a), 1) << "a target killed once gets new tweens";
    EXPECT_FALSE(again.alive());
    b.DestroyImmediate();
    // Made after the last kill, so the only thing that can end it is the loss of its target. The
    // frame that follows gets it running before `a` is destroyed.
    TweenHandle orphan = floatTween().SetTarget(plat::Ref<plat::Object>(a));
    Frames(1);
    a.DestroyImmediate();
    Frames(1);
    EXPECT_FALSE(orphan.alive()) << "its target is gone";
    // The sequence has no target of its own, so it is killed by hand before the manager is
    // expected to be empty.
    sequence.Kill();
    Frames(1);
    EXPECT_EQ(engine().tweens().RunningCount(), 0u);
}

TEST_F(Tweens, KilledFromItsOwnCallbackNeverCompletes) {
    // Each case kills the tween from one of its own callbacks, on the node `node`.
    struct Case {
        const char* name;
        std::function<TweenHandle(Node& node)> start;
    };
    const Case cases[] = {
        {"KillTweensOf from a sequence's callback",
         [](Node& node) {
             TweenHandle handle;
             tween::NewSequence(node.tree().tweens(), handle)
                 ->Append(tween::LocalMoveX(node, 10, 0.1f))
                 .AppendCallback([&node] { tween::KillTweensOf(node); })
                 .Append(tween::LocalMoveX(node, 20, 0.1f));
             return handle.SetTarget(plat::Ref<plat::Object>(node));
         }},
        {"KillTweensOf from a sequence's last callback",
         [](Node& node) {
             TweenHandle handle;
             tween::NewSequence(node.tree().tweens(), handle)
                 ->Append(tween::LocalMoveX(node, 10, 0.1f))
                 .AppendCallback([&node] { tween::KillTweensOf(node); });
             return handle.SetTarget(plat::Ref<plat::Object>(node));
         }},
        {"Kill from a sequence part's completion",
         [](Node& node) {
             // The part's callback needs the handle of the sequence around it, long after this
             // function has returned. The shared pointer keeps the handle alive until then.
             auto handle = std::make_shared<TweenHandle>();
             tween::NewSequence(node.tree().tweens(), *handle)
                 ->Append(
                     tween::LocalMoveX(node, 10, 0.1f).OnComplete([handle] { handle->Kill(); }));
             return *handle;
         }},
        {"KillTweensOf from its step completion",
         [](Node& node) {
             // Step completion comes before completion at the end of a tween, so a kill made here
             // must hold back the completion that would follow in the same update.
             return tween::LocalMoveX(node, 10, 0.1f).OnStepComplete([&node] {
                 tween::KillTweensOf(node);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& node = scene().AddChild("N");
        int completions = 0;
        // The completion is added to whatever the case returns: the whole sequence in the first
        // three cases, the single move in the last.
        TweenHandle handle = c.start(node).OnComplete([&] { ++completions; });
        // 30 frames are about 0.47 s, enough for both 0.1 s parts, so a second move that was
        // wrongly kept would have arrived by now.
        Frames(30);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(handle.alive());
        // The first move has landed on 10; a sequence that went on after the kill would have taken
        // the node to 20.
        EXPECT_EQ(node.localPosition().x, 10.0f) << "nothing after the kill runs";
        EXPECT_EQ(engine().tweens().RunningCount(), 0u);
        node.DestroyImmediate();
    }
}

TEST_F(Tweens, ZeroDurationFinishesOnTheNextUpdateNeverInsideTheCall) {
    int calls = 0;
    float value = 0;
    TweenHandle handle =
        tween::Float(
            engine().tweens(), [&] { return value; }, [&](float v) { value = v; }, 1, 0)
            .OnStepComplete([&] { ++calls; });
    // Even with no duration, making the tween calls neither the setter nor the callbacks, so a
    // caller can still attach callbacks afterwards.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(handle.alive());
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(value, 1.0f);
    // Further frames must not report the same step again.
    Frames(3);
    EXPECT_EQ(calls, 1);

    // Made inside an update (a completion callback): runs on the following one.
    int nested = 0;
    tween::Float(
        engine().tweens(), [] { return 0.0f; }, [](float) {}, 1, 0)
        .OnComplete([&] {
            tween::Float(
                engine().tweens(), [] { return 0.0f; }, [](float) {}, 1, 0)
                .OnComplete([&] { ++nested; });
        });
    Frames(1);
    // The outer tween completed in this frame and made the inner one during the update. The inner
    // one waits, so a chain of zero-length tweens advances by one per frame and cannot loop within
    // a single update.
    EXPECT_EQ(nested, 0);
    Frames(1);
    EXPECT_EQ(nested, 1);
}

TEST_F(Tweens, TweensMadeDuringAnUpdateStartOnTheNextOne) {
    Node& node = scene().AddChild("N");
    TweenHandle second;
    tween::Float(
        engine().tweens(), [] { return 0.0f; }, [](float) {}, 1, 0.25f)
        .OnComplete([&] { second = tween::LocalMoveX(node, 64, 0.25f).SetEase(Ease::Linear); });
    Frames(16);  // 0.25 s: the first one completes in this frame's update
    ASSERT_TRUE(second.alive());
    EXPECT_EQ(node.localPosition().x, 0.0f);
    Frames(1);
    // 64 units over 16 frames are 4 per frame. The new tween gets a full first frame of its own,
    // with no time carried over from the one before, and 15 frames remain.
    EXPECT_FLOAT_EQ(node.localPosition().x, 4.0f);
    EXPECT_EQ(RunToEnd(second), 15);
}

TEST_F(Tweens, SequencePlacesItsPartsOnOneTimeline) {
    // Values on a linear curve, so the timeline can be read from them.
    float a = 0, b = 0, c = 0, d = 0;
    auto part = [this](float& v, float duration) {
        // `v` is captured as a reference to the caller's float, not to the parameter, so the part
        // can go on using it after this lambda returns.
        return tween::Float(
                   engine().tweens(), [&v] { return v; }, [&v](float x) { v = x; }, 1, duration)
            .SetEase(Ease::Linear);
    };
    std::vector<std::string> events;
    TweenHandle handle;
    auto sequence = tween::NewSequence(engine().tweens(), handle);
    // Join starts with the part appended before it, and the next append goes after the longest of
    // them: the first callback sits at 1.0, not 0.5. Insert uses an absolute time, and since its
    // part ends at 0.75 it does not move the end of the timeline.
    sequence
        ->Append(part(a, 0.5f))                                   // 0 .. 0.5
        .Join(part(b, 1.0f))                                      // 0 .. 1.0
        .AppendCallback([&] { events.push_back("after-join"); })  // 1.0
        .AppendInterval(0.5f)                                     // 1.0 .. 1.5
        .Append(part(c, 0.5f))                                    // 1.5 .. 2.0
        .Insert(0.25f, part(d, 0.5f))                             // 0.25 .. 0.75
        .AppendCallback([&] { events.push_back("end"); });        // 2.0
    handle.OnComplete([&] { events.push_back("complete"); });

    Frames(16);  // 0.25
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.25f);
    EXPECT_EQ(c, 0.0f);
    // The inserted part starts exactly now, so it has not moved yet.
    EXPECT_EQ(d, 0.0f);
    Frames(16);  // 0.5
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    // It began at 0.25 and lasts 0.5, so at 0.5 it is (0.5 - 0.25) / 0.5 = half done.
    EXPECT_FLOAT_EQ(d, 0.5f);
    Frames(32);  // 1.0
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(d, 1.0f);
    // The callback runs in the frame that reaches its time, and the one at 2.0 has not run yet.
    EXPECT_EQ(events, (std::vector<std::string>{"after-join"}));
    Frames(48);  // 1.75
    EXPECT_FLOAT_EQ(c, 0.5f);
    EXPECT_TRUE(handle.alive());
    Frames(16);  // 2.0
    EXPECT_EQ(c, 1.0f);
    // A callback placed at the very end runs before the sequence's own completion, in the same
    // frame.
    EXPECT_EQ(events, (std::vector<std::string>{"after-join", "end", "complete"}));
    EXPECT_FALSE(handle.alive());
    EXPECT_EQ(engine().tweens().RunningCount(), 0u);
}

TEST_F(Tweens, SequenceAppendsAfterEverythingInsertedBeforeIt) {
    float a = 0, b = 0;
    TweenHandle handle;
    auto sequence = tween::NewSequence(engine().tweens(), handle);
    sequence
        ->Insert(1.0f, tween::Float(
                           engine().tweens(), [&] { return a; }, [&](float x) { a = x; }, 1, 0.5f))
        .Append(tween::Float(
            engine().tweens(), [&] { return b; }, [&](float x) { b = x; }, 1, 0.5f));
    Frames(96);  // 1.5: the inserted part has just ended, the appended one starts now
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(RunToEnd(handle), 32);
    EXPECT_EQ(b, 1.0f);
}

TEST_F(Tweens, RisingToastSequenceEndsWhereItShould) {
    // Rise 50 and fade in over 0.5 s, hold 1 s, rise 50 more and fade out.
    Node& node = scene().AddChild("Toast");
    auto& text = node.AddComponent<plat::Text>();
    // The text starts invisible, so the joined fade to 1 has something to do.
    text.SetAlpha(0);
    TweenHandle handle;
    tween::NewSequence(engine().tweens(), handle)
        ->Append(tween::MoveY(node, 50, 0.5f))
        .Join(tween::Fade(text, 1, 0.5f))
        .AppendInterval(1.0f)
        .Append(tween::MoveY(node, 100, 0.5f))
        .Join(tween::Fade(text, 0, 0.5f));
    // One second in, the rise has been over since 0.5 and the hold is half way.
    Frames(64);
    EXPECT_EQ(node.worldPosition().y, 50.0f);
    EXPECT_EQ(text.color().a, 1.0f);
    Frames(32);  // 1.5: the hold has not moved it
    EXPECT_EQ(node.worldPosition().y, 50.0f);
    // The whole timeline is 0.5 + 1.0 + 0.5 = 2 s, or 128 frames, and 96 of them have passed.
    EXPECT_EQ(RunToEnd(handle), 32);
    EXPECT_EQ(node.worldPosition().y, 100.0f);
    EXPECT_EQ(text.color().a, 0.0f);
}

TEST_F(Tweens, SnappingLandsOnWholeUnits) {
    Node& node = scene().AddChild("N");
    TweenHandle handle =
        tween::LocalMove(node, {10, -7, 3}, 1.0f).SetEase(Ease::OutExpo).SetSnapping(true);
    while (handle.alive()) {
        Frames(1);
        const Vec3 p = node.localPosition();
        // Checked after each frame, as snapping applies to the values on the way and not just to
        // the end. The targets are whole numbers, and one is negative so that both signs are
        // rounded.
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
        EXPECT_EQ(p.z, std::round(p.z));
    }
    EXPECT_EQ(node.localPosition(), (Vec3{10, -7, 3}));
}

TEST_F(Tweens, FailingCallbackIsLoggedAndStopsNoOtherTween) {
    plat::LogCapture log;
    int others = 0;
    float value = 0;
    tween::Float(
        engine().tweens(), [] { return 0.0f; }, [](float) {}, 1, 0.1f)
        .OnComplete([] { throw std::runtime_error("boom in a callback"); });
    tween::Float(
        engine().tweens(), [] { return 0.0f; },
        [](float) { throw std::runtime_error("boom in a setter"); }, 1, 0.1f);
    // Made after the two that throw, so it shows that an exception ends neither the update nor the
    // tweens behind it.
    TweenHandle after =
        tween::Float(
            engine().tweens(), [&] { return value; }, [&](float v) { value = v; }, 1, 0.1f)
            .OnComplete([&] { ++others; });
    // 0.1 s is 6.4 frames, so ten are enough for the tweens to end, and the exceptions must not
    // come out of the frame.
    EXPECT_NO_THROW(Frames(10));
    EXPECT_EQ(others, 1);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(log.Contains("boom in a callback"));
    EXPECT_TRUE(log.Contains("boom in a setter"));
    // The tween with the throwing setter is dropped too; it does not stay and fail again on each
    // frame.
    EXPECT_EQ(engine().tweens().RunningCount(), 0u);
}

TEST_F(Tweens, TweenOfDestroyedTargetStopsQuietly) {
    Node& node = scene().AddChild("N");
    auto& image = node.AddComponent<plat::Image>();
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    tween::Scale(node, Vec3::All(2), 1.0f).OnComplete(count).OnStepComplete(count);
    tween::Fade(image, 0, 1.0f).OnComplete(count);
    Node& later = scene().AddChild("Later");
    tween::LocalMoveY(later, 10, 1.0f).OnComplete(count);
    // A sequence keeps running without the part whose target went away.
    float value = 0;
    TweenHandle sequence;
    tween::NewSequence(engine().tweens(), sequence)
        ->Append(tween::LocalMoveX(later, 5, 0.5f).OnComplete(count))
        .Join(tween::Float(
            engine().tweens(), [&] { return value; }, [&](float v) { value = v; }, 1, 1.0f));
    Frames(8);
    // The node goes at once, together with its picture, so both the scale and the fade lose their
    // target part way through.
    node.DestroyImmediate();
    later.Destroy();  // at the end of this frame
    // `later` is still there until this frame ends; it loses both a free tween and a part inside
    // the sequence.
    Frames(1);
    // From here on, the tweens left without a target must end without writing a single log line.
    plat::LogCapture log;
    Frames(100);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(log.Lines().empty());
    // The float joined to the lost part still runs its full second, and the sequence then ends
    // normally.
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(sequence.alive());
    EXPECT_EQ(engine().tweens().RunningCount(), 0u);
}

// The renderer asks a node, not the manager, whether a tween works on it: the count
// must say so from the tween's start until it is over, killed or moved elsewhere.
TEST_F(Tweens, ATargetCountsTheTweensWorkingOnIt) {
    struct Case {
        const char* name;
        std::function<void(Node& node, Node& other)> act;
        // The expected counts on each of the two nodes after `act` has run.
        int onNode, onOther;
    };
    // Declared outside the cases because the float tweens write to it after `act` has returned.
    float value = 0;
    auto floatOn = [&](Node& target) {
        return tween::Float(
                   engine().tweens(), [&] { return value; }, [&](float v) { value = v; }, 1, 1.0f)
            .SetTarget(plat::Ref<plat::Object>(target));
    };
    const Case cases[] = {
        {"made this frame", [](Node& n, Node&) { tween::LocalMoveX(n, 10, 1.0f); }, 1, 0},
        {"running",
         [this](Node& n, Node&) {
             tween::LocalMoveX(n, 10, 1.0f);
             tween::Scale(n, Vec3::All(2), 1.0f);
             Frames(2);
         },
         2, 0},
        {"killed, before the manager lets it go",
         [](Node& n, Node&) { tween::LocalMoveX(n, 10, 1.0f).Kill(); }, 0, 0},
        {"killed while running, before the manager lets it go",
         [this](Node& n, Node&) {
             TweenHandle move = tween::LocalMoveX(n, 10, 1.0f);
             Frames(2);
             move.Kill();
         },
         0, 0},
        {"killed by target",
         [this](Node& n, Node&) {
             tween::LocalMoveX(n, 10, 1.0f);
             Frames(1);
             // One tween is running and this one is pending when the kill comes, so both states
             // have to leave the count.
             tween::Scale(n, Vec3::All(2), 1.0f);
             tween::KillTweensOf(n);
         },
         0, 0},
        {"over", [this](Node& n, Node&) { RunToEnd(tween::LocalMoveX(n, 10, 0.05f)); }, 0, 0},
        {"moved to another target",
         [&](Node& n, Node& o) {
             TweenHandle t = floatOn(n);
             Frames(1);
             // Changing the target takes the tween off the old node's count and adds it to the new
             // one's at once.
             t.SetTarget(plat::Ref<plat::Object>(o));
         },
         0, 1},
        {"a setter that throws",
         [this](Node& n, Node&) {
             plat::LogCapture log;
             tween::Float(
                 engine().tweens(), [] { return 0.0f; },
                 [](float) { throw std::runtime_error("bad"); }, 1, 1.0f)
                 .SetTarget(plat::Ref<plat::Object>(n));
             // The setter throws on its first update, which ends the tween, so it must also leave
             // the count.
             Frames(1);
         },
         0, 0},
        {"a sequence's part, once the sequence runs",
         [this](Node& n, Node&) {
             TweenHandle sequence;
             tween::NewSequence(engine().tweens(), sequence)
                 ->Append(tween::Scale(n, Vec3::All(2), 1.0f));
             // The frame lets the sequence take up its part. The part is then driven by the
             // sequence, which has no target here, so the node counts nothing.
             Frames(1);
         },
         0, 0},
        {"a sequence on the node",
         [this](Node& n, Node&) {
             TweenHandle sequence;
             tween::NewSequence(engine().tweens(), sequence)->AppendInterval(1.0f);
             // With the node as its own target, the sequence counts as one, even though it holds
             // only an interval.
             sequence.SetTarget(plat::Ref<plat::Object>(n));
             Frames(1);
         },
         1, 0},
        {"not on the node: its picture's fade",
         [](Node& n, Node&) { tween::Fade(n.AddComponent<plat::Image>(), 0, 1.0f); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& node = scene().AddChild("N");
        Node& other = scene().AddChild("Other");
        c.act(node, other);
        EXPECT_EQ(node.tweensWorking(), c.onNode);
        EXPECT_EQ(other.tweensWorking(), c.onOther);
        // Tweens that a case left running are stopped before their nodes go, so that the next case
        // starts with fresh nodes and counts.
        tween::KillTweensOf(node);
        tween::KillTweensOf(other);
        Frames(1);
        node.DestroyImmediate();
        other.DestroyImmediate();
    }
}

TEST_F(Tweens, AnOwnedCompletionRunsOnlyWhileItsOwnerLives) {
    Node& node = scene().AddChild("N");
    Node& owner = scene().AddChild("Owner");
    Node& gone = scene().AddChild("Gone");
    int ran = 0, skipped = 0;
    tween::LocalMoveX(node, 10, 0.05f).OnComplete(owner, [&] { ++ran; });
    tween::LocalMoveY(node, 10, 0.05f).OnComplete(gone, [&] { ++skipped; });
    // Only the callback's owner goes away. The node being moved stays, so the second tween still
    // runs to its end and just its completion is skipped.
    gone.DestroyImmediate();
    Frames(10);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(skipped, 0);
}

}  // namespace
