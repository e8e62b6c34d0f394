/*
 * Runs delayed calls and short visual effects on the tween system. Both WaitOneFrame forms and
 * WaitTimeCall end in StartDelayedCall, where a tween of an otherwise unused float serves as the
 * clock and its completion fires the callback. The effects read the node's height and the
 * graphic's colour once at the start and build their tweens from those values.
 */
#include "framework/some_utils.h"

#include <memory>

#include "platform/context.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace SomeUtils {
namespace {
constexpr float SCALE_TIME = 0.1f;
// A wait by time, not by frame count: at 60 frames a second 0.06 s spans about 3.6 frames.
constexpr float WAIT_ONE_FRAME_TIME = 0.06f;

// Lives with its value tween until the tween completes.
struct PendingCall {
    float timer = 0;
    std::function<void()> call;
};

void StartDelayedCall(float duration, std::function<void()> call, bool realTime) {
    auto record = std::make_shared<PendingCall>();
    record->call = std::move(call);
    // The timer lives in the record, which the step callback keeps alive.
    plat::tween::Float(plat::Context::Current().tree().tweens(), record->timer, 1.0f, duration)
        .SetRealTime(realTime)
        // A failing callback is logged by the tween manager and goes no further.
        .SetFailureText("SomeUtils/WaitTimeCall()/ 延时回调出错：")
        .OnStepComplete([record] {
            // An unset callback is skipped here, since calling an empty std::function would throw.
            if (record->call) record->call();
        });
}
}  // namespace

void WaitOneFrame(SomeCallBack call) {
    StartDelayedCall(WAIT_ONE_FRAME_TIME, std::move(call), false);
}

void WaitOneFrame(const plat::Object& owner, SomeCallBack call) {
    // The owner is tested when the delay ends, not now. If it is gone by then, the call is dropped
    // without a message.
    WaitOneFrame([owner = plat::Ref<const plat::Object>(owner), call = std::move(call)] {
        if (owner && call) call();
    });
}

void WaitTimeCall(float time, std::function<void()> call, bool ingoreTimeScale) {
    StartDelayedCall(time, std::move(call), ingoreTimeScale);
}

void BtnClkEff(plat::Node& tf, bool realTime) {
    plat::Ref<plat::Node> node(tf);
    plat::tween::Scale(tf, plat::Vec3::All(1.2f), SCALE_TIME)
        .SetRealTime(realTime)
        .OnComplete([node, realTime] {
            // The node may have been destroyed during the first half. The way back aims at scale
            // 1, not at the scale before the press, so a node that stood at 0.8 ends at 1.
            if (node)
                plat::tween::Scale(*node, plat::Vec3::One(), SCALE_TIME).SetRealTime(realTime);
        });
}

void FlyTo(plat::Graphic& graphic) {
    plat::Node& node = graphic.node();
    // Both rises are measured from this one reading: a node at height 100 goes to 150, then to
    // 200. Nothing moves it back, so a second FlyTo on the same graphic starts 100 higher.
    const float y0 = node.worldPosition().y;
    const plat::Color colour = graphic.color();
    graphic.SetAlpha(0);
    plat::TweenHandle handle;
    plat::tween::NewSequence(node.tree().tweens(), handle)
        ->Append(plat::tween::MoveY(node, y0 + 50, 0.5f))
        .Join(plat::tween::Color(graphic, colour.WithAlpha(1), 0.5f))
        .AppendInterval(1.0f)
        .Append(plat::tween::MoveY(node, y0 + 100, 0.5f))
        .Join(plat::tween::Color(graphic, colour.WithAlpha(0), 0.5f));
}

void CutFlyTo(plat::Graphic& graphic, SomeCallBack callBack) {
    plat::Node& node = graphic.node();
    const float y0 = node.worldPosition().y;
    const plat::Color colour = graphic.color();
    graphic.SetAlpha(1);
    const float delay = plat::Random::Range(0.06f, 0.2f);
    plat::TweenHandle handle;
    plat::tween::NewSequence(node.tree().tweens(), handle)
        ->AppendInterval(delay)
        .Append(plat::tween::MoveY(node, y0 + 100, 0.5f))
        .Join(plat::tween::Color(graphic, colour.WithAlpha(0), 2.0f));
    handle.OnComplete([callBack] {
        if (callBack) callBack();
    });
}

void ShowSkill(plat::Graphic& graphic, SomeCallBack callBack) {
    plat::Node& node = graphic.node();
    const float y0 = node.worldPosition().y;
    const plat::Color colour = graphic.color();
    graphic.SetAlpha(1);
    plat::TweenHandle handle;
    plat::tween::NewSequence(node.tree().tweens(), handle)
        ->Append(plat::tween::MoveY(node, y0 + 100, 4.5f))
        .Join(plat::tween::Color(graphic, colour.WithAlpha(0.6f), 4.5f));
    plat::Ref<plat::Graphic> target(graphic);
    handle.OnComplete([target, callBack] {
        // The graphic may be gone when the sequence completes; callBack does not depend on it and
        // still runs.
        if (target) target->SetAlpha(0);
        if (callBack) callBack();
    });
}

}  // namespace SomeUtils
