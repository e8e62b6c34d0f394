/*
 * Moves values to an end value along easing curves and reports when they arrive. A factory builds
 * a tween and hands it to a TweenMgr, which keeps it pending until the next Update and then steps
 * it with the game or real delta: Step picks the concrete type, GotoAs works out the progress and
 * Apply writes the value. A Sequence is itself a tween that steps its parts by their start times.
 * Handles refer to tweens weakly, and killing only sets a flag; Update removes flagged tweens
 * after its loop. An index by target lets all tweens of one object be killed together.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/guarded_call.h"
#include "platform/scene.h"
#include "platform/scene_tree.h"
#include "platform/widgets.h"

namespace plat {

namespace {
// Four parabolas that meet at height 1. The first gets there at t = 1 / 2.75, about 0.364; the
// second dips to 0.75 at 1.5 / 2.75, and the later dips are shallower, to 0.9375 and 0.984375. The
// added constants are what makes the pieces join, so they cannot be changed alone.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// A switch, not a table of function pointers: the compiler inlines the curve
// into every tween's step.
inline float EaseCurve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InExpo:
            // The bare formula gives 2^-10, about 0.001, at t = 0, so the start is set to 0
            // outright. OutExpo has the same gap at its end.
            return t <= 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return t >= 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t);
        case Ease::OutBounce:
            return OutBounce(t);
    }
    return t;
}

float Round(float v) {
    return std::round(v);
}
Vec3 Round(Vec3 v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}
// Colours are not snapped; the overload lets Apply call Round for every value type.
Color Round(Color c) {
    return c;
}
}  // namespace

namespace {
inline float Eased(Ease ease, float t) {
    // Exact end points: the curves' float formulas may miss 1 by a rounding step.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return EaseCurve(ease, t);
}
}  // namespace

float Evaluate(Ease ease, float t) {
    return Eased(ease, t);
}

// ---------------- Tween ----------------

template <class T>
inline bool Tween::GotoAs(T& tween, float elapsed) {
    // Begin is put off until the first step, which may come long after creation for a part late in
    // a sequence.
    if (!tween.begun_) {
        tween.begun_ = true;
        tween.Begin();
    }
    tween.elapsed_ = std::min(elapsed, tween.duration_);
    // A tween without length is at its end on the first step; this also avoids dividing by zero.
    // With a duration of 0.5, an elapsed time of 0.6 is first cut to 0.5, which gives t = 1
    // exactly.
    const float t = tween.duration_ <= 0 ? 1.0f : tween.elapsed_ / tween.duration_;
    tween.Apply(Eased(tween.ease, t));
    return tween.elapsed_ >= tween.duration_;
}

bool Tween::Goto(float elapsed) {
    return GotoAs(*this, elapsed);
}

template <class V>
ValueTween<V>::ValueTween(std::function<V()> get, std::function<void(V)> set, V end, float duration)
    : Tween(duration), end_(end), set_(std::move(set)), get_(std::move(get)) {
    // Step relies on this tag for its static_cast, so it must name the real value type.
    if constexpr (std::is_same_v<V, float>) kind_ = Kind::Float;
    if constexpr (std::is_same_v<V, Vec3>) kind_ = Kind::Vec3;
    if constexpr (std::is_same_v<V, plat::Color>) kind_ = Kind::Color;
}

template <class V>
ValueTween<V>::ValueTween(V& value, V end, float duration)
    : ValueTween(nullptr, nullptr, end, duration) {
    // Only the address is kept and nothing checks it later, so the variable must live as long as
    // the tween is stepped.
    value_ = &value;
}

template <class V>
bool ValueTween<V>::Goto(float elapsed) {
    return GotoAs(*this, elapsed);
}

template <class V>
inline void ValueTween<V>::Apply(float progress) {
    // At the end exactly the end value: a + (b - a) * 1 can miss b by a rounding step.
    V value = progress == 1.0f ? end_ : Lerp(start_, end_, progress);
    // Rounding applies to the end value too: with snapping, a tween to 2.4 finishes on 2.
    if (snapping) value = Round(value);
    if (value_)
        *value_ = value;
    else
        set_(value);
}

// For the tagged types the concrete class is known here, so GotoAs can call its Apply directly.
// Everything else, such as a Sequence, goes through Goto.
inline bool Tween::Step(float elapsed) {
    switch (kind_) {
        case Kind::Float:
            return GotoAs(static_cast<ValueTween<float>&>(*this), elapsed);
        case Kind::Vec3:
            return GotoAs(static_cast<ValueTween<Vec3>&>(*this), elapsed);
        case Kind::Color:
            return GotoAs(static_cast<ValueTween<plat::Color>&>(*this), elapsed);
        case Kind::Other:
            break;
    }
    return Goto(elapsed);
}

// Keeps the target's tweensWorking_ equal to the number of its indexed tweens that are neither
// killed nor completed. counted_ remembers whether this tween is included, so repeated calls
// change nothing. Call it after every change to indexedKey_, killed_ or completed_.
void Tween::Recount() {
    const bool works = indexedKey_ != 0 && !killed_ && !completed_;
    if (works == counted_) return;
    counted_ = works;
    if (Object* target = target_.get()) target->tweensWorking_ += works ? 1 : -1;
}

void Tween::SetTarget(Ref<Object> target) {
    // Must come before target_ changes: Unindex lowers the count on the object target_ still
    // refers to.
    if (mgr_) mgr_->Unindex(*this);
    target_ = target;
    if (mgr_) mgr_->Index(*this);
}

void Tween::Finish() {
    // One loop: the step and the whole tween complete together. Copies, because a
    // callback may set the tween's callbacks again while it runs.
    const Callback step = onStepComplete, done = onComplete;
    if (step) RunCallback(step);
    if (killed_) return;  // killed by its own step callback: no completion
    // Set before onComplete runs, so the callback already sees its handle as not alive.
    completed_ = true;
    Recount();
    if (done) RunCallback(done);
}

// The callers here drop the result, so a failed step callback does not keep the tween from
// completing.
bool Tween::RunCallback(const Callback& callback) {
    return GuardedCall(failureText, target_.get(), callback);
}

// The template bodies are in this .cpp, so other sources can only link against these three value
// types.
template class ValueTween<float>;
template class ValueTween<Vec3>;
template class ValueTween<Color>;

// ---------------- Sequence ----------------

void Sequence::Add(float start, const TweenHandle& handle) {
    std::shared_ptr<Tween> tween = handle.Get();
    if (!tween) return;
    // The manager gives up nested tweens in its next Update. From then on the sequence owns the
    // part and drives it with its own elapsed time, so the part's realTime setting has no effect.
    tween->nested_ = true;
    items_.push_back({start, tween, nullptr});
    lastStart_ = start;
    // After appending a 1 s tween and joining a 1.5 s one, both start at 0, the duration is 1.5,
    // and the next Append starts at 1.5.
    duration_ = std::max(duration_, start + tween->duration());
}

Sequence& Sequence::Append(const TweenHandle& tween) {
    Add(duration_, tween);
    return *this;
}

// Starts with the tween added last, by whichever method. Intervals and callbacks do not move that
// point: append a tween at 0, then an interval, and a joined tween still starts at 0.
Sequence& Sequence::Join(const TweenHandle& tween) {
    Add(lastStart_, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::Insert(float atTime, const TweenHandle& tween) {
    Add(std::max(0.0f, atTime), tween);
    return *this;
}

// Placed at the present end without lengthening the sequence; a tween appended next starts at the
// same moment.
Sequence& Sequence::AppendCallback(Callback callback) {
    items_.push_back({duration_, nullptr, std::move(callback)});
    return *this;
}

bool Sequence::Goto(float elapsed) {
    begun_ = true;
    elapsed_ = std::min(elapsed, duration_);
    const bool last = elapsed_ >= duration_;
    // Items are visited in the order they were added, not by start time, so each is checked
    // against its own start. The index and the fresh size allow a callback to add items during the
    // loop.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        if (item.done || elapsed_ < item.start) continue;
        if (item.callback) {
            // Marked before the call, so the callback cannot run a second time, even if it fails.
            item.done = true;
            // Run from a copy, and item is not used afterwards: a callback that adds items may
            // make the vector move them.
            const Callback call = item.callback;
            RunCallback(call);
            if (killed_) return false;  // killed from its own callback: no completion
            continue;
        }
        Tween& t = *item.tween;
        // A part that was killed or whose object is gone is passed over and the rest play on.
        // WasSet tells a lost target from one that was never given.
        if (t.killed_ || (t.target_.WasSet() && !t.target_)) {
            item.done = true;
            continue;
        }
        // On the last step every part ends, whatever float rounding says.
        const float local = last ? std::numeric_limits<float>::max() : elapsed_ - item.start;
        if (t.Step(local)) {
            item.done = true;
            t.Finish();
            // The part's own callbacks may have killed the whole sequence.
            if (killed_) return false;
        }
    }
    return last;
}

// ---------------- TweenHandle ----------------

bool TweenHandle::alive() const {
    auto t = tween_.lock();
    return t && !t->completed() && !t->killed();
}

// Like the other setters here, does nothing once the tween is gone, so a chain of calls on an old
// handle is harmless.
TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto t = tween_.lock()) t->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::SetRealTime(bool realTime) {
    if (auto t = tween_.lock()) t->realTime = realTime;
    return *this;
}
TweenHandle& TweenHandle::SetSnapping(bool snapping) {
    if (auto t = tween_.lock()) t->snapping = snapping;
    return *this;
}
TweenHandle& TweenHandle::OnComplete(Tween::Callback callback) {
    if (auto t = tween_.lock()) t->onComplete = std::move(callback);
    return *this;
}
// The owner is held as a Ref and tested when the tween completes; if it has gone by then, the
// callback is skipped.
TweenHandle& TweenHandle::OnComplete(const Object& owner, Tween::Callback callback) {
    return OnComplete([owner = Ref<const Object>(owner), callback = std::move(callback)] {
        if (owner && callback) callback();
    });
}
TweenHandle& TweenHandle::OnStepComplete(Tween::Callback callback) {
    if (auto t = tween_.lock()) t->onStepComplete = std::move(callback);
    return *this;
}
TweenHandle& TweenHandle::SetTarget(Ref<Object> target) {
    if (auto t = tween_.lock()) t->SetTarget(target);
    return *this;
}
TweenHandle& TweenHandle::SetFailureText(const char* text) {
    if (auto t = tween_.lock()) t->failureText = text;
    return *this;
}
// Only marks the tween, so it may be called from a callback while Update walks its list. No
// completion callback follows.
void TweenHandle::Kill() {
    if (auto t = tween_.lock()) {
        t->killed_ = true;
        t->Recount();
    }
}

// ---------------- TweenMgr ----------------

TweenMgr::TweenMgr() = default;
TweenMgr::~TweenMgr() {
    // A handle's holder may keep a tween past its manager.
    for (auto* list : {&running_, &pending_})
        for (auto& t : *list) Release(*t);
}

// Goes to the pending list because a callback inside Update may add tweens, and growing running_
// there would disturb the loop. Such a tween gets its first step in the next Update.
TweenHandle TweenMgr::Add(std::shared_ptr<Tween> tween) {
    pending_.push_back(tween);
    tween->mgr_ = this;
    Index(*tween);
    return TweenHandle(tween);
}

void TweenMgr::Index(Tween& tween) {
    if (!tween.target_.WasSet() || tween.indexedKey_ != 0) return;
    tween.indexedKey_ = tween.target_.Key();
    byTarget_[tween.indexedKey_].push_back(&tween);
    tween.Recount();
}

void TweenMgr::Unindex(Tween& tween) {
    if (tween.indexedKey_ == 0) return;  // never indexed: a value tween
    auto it = byTarget_.find(tween.indexedKey_);
    // Cleared before Recount, which takes a zero key to mean the tween no longer counts for its
    // target.
    tween.indexedKey_ = 0;
    tween.Recount();
    if (it == byTarget_.end()) return;
    auto& tweens = it->second;
    // The last entry fills the gap, so removal shifts nothing; the order within the list carries
    // no meaning.
    if (auto at = std::find(tweens.begin(), tweens.end(), &tween); at != tweens.end()) {
        *at = tweens.back();
        tweens.pop_back();
    }
    if (tweens.empty()) byTarget_.erase(it);
}

// Clearing mgr_ matters because a tween may still be held elsewhere: a later SetTarget then leaves
// this manager alone.
void TweenMgr::Release(Tween& tween) {
    Unindex(tween);
    tween.mgr_ = nullptr;
}

void TweenMgr::Update(float gameDelta, float realDelta) {
    for (auto& t : pending_) {
        if (!t->nested_ && !t->killed_)
            running_.push_back(std::move(t));
        else
            Release(*t);
    }
    pending_.clear();

    bool anyDone = false;
    for (std::size_t i = 0; i < running_.size(); ++i) {
        Tween& t = *running_[i];
        // Flags may have been set since the last Update, for instance by Kill or by adding a
        // running tween to a sequence.
        if (t.killed_ || t.nested_ || t.completed_) {
            anyDone = true;
            continue;
        }
        if (t.target_.WasSet() && !t.target_) {  // its object is gone: stop quietly
            t.killed_ = true;
            t.Recount();
            anyDone = true;
            continue;
        }
        const float delta = t.realTime ? realDelta : gameDelta;
        bool reachedEnd = false;
        // A setter (or a nested part) that throws stops its tween where it is.
        if (!GuardedCall(t.failureText, t.target_,
                         [&] { reachedEnd = t.Step(t.elapsed_ + delta); })) {
            t.killed_ = true;
            // A tween killed by its own setter in the very step that reached the end gets no
            // completion callback.
            t.Recount();
        } else if (reachedEnd && !t.killed_)
            t.Finish();
        if (reachedEnd || t.killed_) anyDone = true;
    }
    if (anyDone) {
        // Removal waits until the loop is over so that no index shifts under it. Release must come
        // before the pointer is dropped, because the index holds raw pointers.
        std::erase_if(running_, [this](const std::shared_ptr<Tween>& t) {
            const bool gone = t->killed_ || t->nested_ || t->completed_;
            if (gone) Release(*t);
            return gone;
        });
    }
}

// Returns how many tweens this call stopped: with three in the entry, one of them already
// completed, the result is 2.
int TweenMgr::KillTweensOf(const Object& target) {
    auto it = byTarget_.find(Ref<Object>(const_cast<Object*>(&target)).Key());
    if (it == byTarget_.end()) return 0;
    // Killed, completed and nested are for good: none of these tweens is ever
    // killed by target again, so their entry goes.
    const std::vector<Tween*> tweens = std::move(it->second);
    byTarget_.erase(it);
    int killed = 0;
    for (Tween* t : tweens) {
        // With the key at zero, a later Unindex returns at once instead of looking for the erased
        // entry, and Recount takes the tween off the target's count.
        t->indexedKey_ = 0;
        if (!t->killed_ && !t->completed_ && !t->nested_) {
            t->killed_ = true;
            ++killed;
        }
        t->Recount();
    }
    return killed;
}

// ---------------- factories ----------------

namespace tween {
namespace {
template <class V>
TweenHandle Start(TweenMgr& tweens, Ref<Object> target, std::function<V()> get,
                  std::function<void(V)> set, V end, float duration) {
    auto t = std::make_shared<ValueTween<V>>(std::move(get), std::move(set), end, duration);
    // The tween has no manager yet, so this only stores the target; Add does the indexing.
    t->SetTarget(target);
    return tweens.Add(t);
}
}  // namespace

TweenHandle Scale(Node& node, Vec3 end, float duration) {
    // The lambdas capture a Ref, not the node itself, so they can outlive it: the getter then
    // falls back to a default and the setter does nothing.
    Ref<Node> ref(node);
    return Start<Vec3>(
        node.tree().tweens(), ref, [ref] { return ref ? ref->localScale() : Vec3::One(); },
        [ref](Vec3 v) {
            if (Node* n = ref.get()) n->SetLocalScale(v);
        },
        end, duration);
}

TweenHandle LocalMove(Node& node, Vec3 end, float duration) {
    Ref<Node> ref(node);
    return Start<Vec3>(
        node.tree().tweens(), ref, [ref] { return ref ? ref->localPosition() : Vec3{}; },
        [ref](Vec3 v) {
            if (Node* n = ref.get()) n->SetLocalPosition(v);
        },
        end, duration);
}

namespace {
// Axis 0 is x and any other value is y. The setter reads the position afresh and replaces one
// coordinate, so an x and a y tween can move the same node together.
TweenHandle LocalAxis(Node& node, int axis, float end, float duration) {
    Ref<Node> ref(node);
    return Start<float>(
        node.tree().tweens(), ref,
        [ref, axis] {
            if (!ref) return 0.0f;
            const Vec3 p = ref->localPosition();
            return axis == 0 ? p.x : p.y;
        },
        [ref, axis](float v) {
            Node* n = ref.get();
            if (!n) return;
            Vec3 p = n->localPosition();
            (axis == 0 ? p.x : p.y) = v;
            n->SetLocalPosition(p);
        },
        end, duration);
}
}  // namespace

TweenHandle LocalMoveX(Node& node, float x, float duration) {
    return LocalAxis(node, 0, x, duration);
}
TweenHandle LocalMoveY(Node& node, float y, float duration) {
    return LocalAxis(node, 1, y, duration);
}

TweenHandle MoveY(Node& node, float worldY, float duration) {
    Ref<Node> ref(node);
    return Start<float>(
        node.tree().tweens(), ref, [ref] { return ref ? ref->worldPosition().y : 0.0f; },
        [ref](float v) {
            Node* n = ref.get();
            if (!n) return;
            // x and z are taken from the node as it is now, so other movement along them is kept.
            Vec3 p = n->worldPosition();
            p.y = v;
            n->SetWorldPosition(p);
        },
        worldY, duration);
}

TweenHandle Color(Graphic& graphic, plat::Color end, float duration) {
    Ref<Graphic> ref(graphic);
    return Start<plat::Color>(
        graphic.tree().tweens(), Ref<Object>(&graphic),
        [ref] { return ref ? ref->color() : plat::Color{}; },
        [ref](plat::Color c) {
            if (Graphic* g = ref.get()) g->SetColor(c);
        },
        end, duration);
}

TweenHandle Fade(Graphic& graphic, float alpha, float duration) {
    Ref<Graphic> ref(graphic);
    return Start<float>(
        graphic.tree().tweens(), Ref<Object>(&graphic),
        [ref] { return ref ? ref->color().a : 0.0f; },
        [ref](float a) {
            if (Graphic* g = ref.get()) g->SetAlpha(a);
        },
        alpha, duration);
}

TweenHandle Float(TweenMgr& tweens, std::function<float()> get, std::function<void(float)> set,
                  float end, float duration) {
    // Without a target the tween is in no index: KillTweensOf cannot find it and nothing stops it
    // when an object goes. Whatever the functions capture must last until it ends or is killed
    // through its handle.
    return Start<float>(tweens, nullptr, std::move(get), std::move(set), end, duration);
}

TweenHandle Float(TweenMgr& tweens, float& value, float end, float duration) {
    return tweens.Add(std::make_shared<ValueTween<float>>(value, end, duration));
}

// Fill the sequence before the manager's next Update: an empty one has no length and completes on
// its first step.
std::shared_ptr<Sequence> NewSequence(TweenMgr& tweens, TweenHandle& handle) {
    auto sequence = std::make_shared<Sequence>();
    handle = tweens.Add(sequence);
    return sequence;
}

// Matches this very object only; tweens set on a child node go on.
int KillTweensOf(const Node& target) {
    return target.tree().tweens().KillTweensOf(target);
}
}  // namespace tween

}  // namespace plat
