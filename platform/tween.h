#pragma once
// Tweens: one manager steps every running tween once a frame. Tweens made during
// an update start on the next one, so a zero-length tween never finishes inside
// the call that made it. A tween whose target is destroyed stops quietly.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace plat {

class Node;
class Graphic;
class TweenMgr;

enum class Ease : std::uint8_t { Linear, InQuad, OutQuad, InOutQuad, InExpo, OutExpo, OutBounce };
// The curve of every tween that does not choose one.
constexpr Ease kDefaultEase = Ease::OutQuad;
// t in [0, 1] -> eased progress; every curve maps 0 to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

class Tween {
  public:
    using Callback = std::function<void()>;
    explicit Tween(float duration) : duration_(duration < 0 ? 0 : duration) {}
    virtual ~Tween() = default;

    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    bool completed() const { return completed_; }
    bool killed() const { return killed_; }

    Ease ease = kDefaultEase;
    bool realTime = false;  // true: ignores the time scale
    bool snapping = false;  // true: values land on whole units
    Callback onComplete;
    Callback onStepComplete;
    // The object the tween works on; none for value tweens.
    const Ref<Object>& target() const { return target_; }
    void SetTarget(Ref<Object> target);
    // Starts the error line logged when a callback or setter of this tween throws
    // (the error's text follows). A string literal: it is kept, not copied.
    const char* failureText = "tween callback failed: ";

  protected:
    friend class TweenMgr;
    friend class Sequence;
    friend class TweenHandle;
    // Reads start values; called once, when the tween first runs.
    virtual void Begin() {}
    // Applies the state at eased progress p.
    virtual void Apply(float progress) = 0;
    // Moves to `elapsed` seconds; returns true when it has just completed.
    virtual bool Goto(float elapsed);
    // Goto's steps for a tween of a known class: Begin and Apply called directly.
    template <class T>
    static bool GotoAs(T& tween, float elapsed);
    // Goto, without the virtual call for the kinds above.
    bool Step(float elapsed);
    // Runs the completion callbacks, unless a callback kills the tween first.
    void Finish();
    // Tells its target whether it works on it (in a manager's index, neither killed nor
    // completed), after any of those changed.
    void Recount();
    bool RunCallback(const Callback& callback);

    float duration_;
    float elapsed_ = 0;
    bool begun_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool nested_ = false;  // owned by a sequence, stepped by it
    // The classes stepped without a virtual call; Other: through Goto.
    enum class Kind : std::uint8_t { Other, Float, Vec3, Color };
    Kind kind_ = Kind::Other;

  private:
    Ref<Object> target_;
    TweenMgr* mgr_ = nullptr;       // the manager it runs in, told when the target changes
    std::uint64_t indexedKey_ = 0;  // its target's key in that manager's index; 0: none
    bool counted_ = false;          // in its target's tweensWorking()
};

// A tween between start and end values of any lerpable type, through a getter
// (read once when the tween begins) and a setter.
template <class V>
class ValueTween : public Tween {
  public:
    ValueTween(std::function<V()> get, std::function<void(V)> set, V end, float duration);
    // Tweens `value` in place, without a getter or setter; it must outlast the tween.
    ValueTween(V& value, V end, float duration);

  protected:
    friend class Tween;  // its GotoAs calls these directly
    void Begin() final { start_ = value_ ? *value_ : get_(); }
    void Apply(float progress) final;
    bool Goto(float elapsed) final;

  private:
    // What a step reads first; the getter runs once.
    V start_{};
    V end_;
    V* value_ = nullptr;
    std::function<void(V)> set_;
    std::function<V()> get_;
};

class TweenHandle;

// A timeline of tweens, intervals and callbacks.
class Sequence : public Tween {
  public:
    Sequence() : Tween(0) {}
    // A tween given to a sequence runs only as part of it. Append, AppendInterval
    // and AppendCallback go to the end of everything placed so far.
    Sequence& Append(const TweenHandle& tween);
    // Runs alongside the tween appended (or inserted) last.
    Sequence& Join(const TweenHandle& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& Insert(float atTime, const TweenHandle& tween);
    Sequence& AppendCallback(Callback callback);

  protected:
    void Apply(float) override {}
    bool Goto(float elapsed) override;

  private:
    struct Item {
        float start;
        std::shared_ptr<Tween> tween;
        Callback callback;
        bool done = false;
    };
    void Add(float start, const TweenHandle& tween);
    std::vector<Item> items_;
    float lastStart_ = 0;
};

// A handle to a tween: configure it while it runs; empty once it is gone.
class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> tween) : tween_(tween) {}
    std::shared_ptr<Tween> Get() const { return tween_.lock(); }
    bool alive() const;

    TweenHandle& SetEase(Ease ease);
    // True: counts real time, ignoring the time scale.
    TweenHandle& SetRealTime(bool realTime);
    TweenHandle& SetSnapping(bool snapping);
    TweenHandle& OnComplete(Tween::Callback callback);
    // Runs only while `owner` lives, so it may capture the owner's `this`.
    TweenHandle& OnComplete(const Object& owner, Tween::Callback callback);
    TweenHandle& OnStepComplete(Tween::Callback callback);
    TweenHandle& SetTarget(Ref<Object> target);
    TweenHandle& SetFailureText(const char* text);
    // Stops it where it is; no completion callback runs.
    void Kill();

  private:
    std::weak_ptr<Tween> tween_;
};

class TweenMgr {
  public:
    TweenMgr();
    ~TweenMgr();
    // Starts the tween on the next update.
    TweenHandle Add(std::shared_ptr<Tween> tween);
    void Update(float gameDelta, float realDelta);
    // Kills every tween whose target is `target`, without completing it. Parts of a
    // sequence go with their sequence (give the sequence a target to kill it).
    int KillTweensOf(const Object& target);
    std::size_t RunningCount() const { return running_.size() + pending_.size(); }

  private:
    friend class Tween;
    void Index(Tween& tween);
    void Unindex(Tween& tween);
    // The tween leaves the manager: later target changes are none of its business.
    void Release(Tween& tween);

    std::vector<std::shared_ptr<Tween>> running_;
    std::vector<std::shared_ptr<Tween>> pending_;
    // Running and pending tweens by their target's key, so that killing the tweens
    // of one target costs as much as that target's tweens, not all of them.
    std::unordered_map<std::uint64_t, std::vector<Tween*>> byTarget_;
};

// Tween factories. Those on a node or a graphic run in its tree's manager; a value
// tween or a sequence is given its manager (a node's tree().tweens(), an engine's tweens()).
namespace tween {
TweenHandle Scale(Node& node, Vec3 end, float duration);
TweenHandle LocalMove(Node& node, Vec3 end, float duration);
TweenHandle LocalMoveX(Node& node, float x, float duration);
TweenHandle LocalMoveY(Node& node, float y, float duration);
TweenHandle MoveY(Node& node, float worldY, float duration);
TweenHandle Color(Graphic& graphic, plat::Color end, float duration);
TweenHandle Fade(Graphic& graphic, float alpha, float duration);
TweenHandle Float(TweenMgr& tweens, std::function<float()> get, std::function<void(float)> set,
                  float end, float duration);
// Tweens `value` in place from what it holds when the tween starts; `value` must outlast
// the tween (a field of something the tween's own callbacks keep, say).
TweenHandle Float(TweenMgr& tweens, float& value, float end, float duration);
// A new, empty sequence, started on the next update; fill it in the same frame.
// The returned pointer is for filling it; keep the handle, not the pointer.
std::shared_ptr<Sequence> NewSequence(TweenMgr& tweens, TweenHandle& handle);
int KillTweensOf(const Node& target);
}  // namespace tween

}  // namespace plat
