/*
 * Simulates an ad SDK with its own worker thread and a queue back to the main thread. A load waits
 * on the worker, fills the single ready slot and reports to its listener; a show moves that video
 * to the showing slot, starts it, and ends through EndVideo, which schedules the closing
 * callbacks. Requests carry a copy of the behaviour and the generation they began in, so later
 * settings do not alter them and Shutdown makes them drop out. The dispatcher is separate: any
 * thread may post, but only the main thread drains.
 */
#include "adsdk/ad_sdk.h"

#include <atomic>
#include <exception>
#include <optional>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/task_thread.h"
#include "platform/time.h"
#include "platform/wake.h"

namespace adsdk {
namespace {

using plat::Log;
using Task = std::function<void()>;

const char* const kNetworkName = "house";

// The show in progress. It keeps the behaviour taken at the request, so a later SetBehaviour
// cannot change how this video ends.
struct ActiveShow {
    int videoId = 0;
    std::shared_ptr<RewardVideoInteractionListener> listener;
    Behaviour behaviour;
};

// Everything the SDK knows, guarded by `mutex`. Listeners and the presenter are
// only ever called with the mutex released, so they may call back in.
struct SdkState {
    std::mutex mutex;
    bool stopping = false;  // Shutdown is under way

    // Bumped by Shutdown; work from an earlier run sees the change and drops out.
    std::atomic<unsigned> generation{0};
    // Atomic because log calls and Deliver read these values without taking the mutex.
    std::atomic<bool> loggingEnabled{false};

    bool setUp = false;
    Behaviour behaviour;
    std::shared_ptr<VideoPresenter> presenter;
    // Holds one video at most; a second load that finishes before a show replaces the first.
    std::optional<RewardVideoAd> ready;
    std::optional<ActiveShow> showing;
    // Kept after the video closes, until the next show or Shutdown.
    AdDetails shownDetails;
    // Not reset by Shutdown, so a video identifier does not come back in a later run.
    int lastVideoId = 0;

    // The SDK's own thread (the browser's timers in a page). Last: it stops first, while
    // the rest is still there for the task that runs.
    plat::TaskThread worker;
};

SdkState& sdk() {
    static SdkState state;
    return state;
}

void SdkLog(const std::string& text) {
    if (sdk().loggingEnabled) Log::Debug("AdSdk: " + text);
}

// Caller holds the mutex.
void ScheduleLocked(SdkState& s, float delaySeconds, Task task) {
    // Callers check `stopping` under this same lock first, so no task is queued once Shutdown has
    // begun.
    s.worker.Post(delaySeconds, std::move(task));
}

// Sends one callback from the SDK's thread, directly or through the dispatcher.
void Deliver(unsigned generation, CallbackThread thread, Task call) {
    // The direct path runs the listener on the calling thread, so callers must not hold the mutex
    // here.
    if (thread == CallbackThread::Sdk) {
        if (sdk().generation == generation) call();
        return;
    }
    // The generation is tested when the action runs, not when it is posted: a Shutdown in between
    // silences the callback.
    MainThreadDispatcher::Instance().Post([generation, call = std::move(call)] {
        if (sdk().generation == generation) call();
    });
}

// Runs on the worker after the load delay. A failure sends OnError alone; a fill sends
// OnRewardVideoAdLoad and then OnRewardVideoAdCached.
void FinishLoad(unsigned generation, const Behaviour& b, const AdSlot& slot,
                const std::shared_ptr<RewardVideoLoadListener>& listener) {
    if (b.loadResult != LoadResult::Fill) {
        const bool noFill = b.loadResult == LoadResult::NoFill;
        const int code = noFill ? kNoFillError : b.loadErrorCode;
        const std::string message = noFill ? "no ad to fill the slot" : b.loadErrorMessage;
        SdkLog("load of slot " + slot.slotCode + " failed: " + std::to_string(code));
        Deliver(generation, b.callbackThread,
                [listener, code, message] { listener->OnError(code, message); });
        return;
    }
    const RewardVideoAd ad{slot.slotCode, {"12.50", "house_" + slot.slotCode, kNetworkName}};
    {
        SdkState& s = sdk();
        std::lock_guard lock(s.mutex);
        // Tested under the lock that Shutdown takes to change the generation, so an old load
        // cannot put a video into a slot already cleared.
        if (s.generation != generation) return;
        // Stored before either callback goes out, so a listener told of the load finds the video
        // in place.
        s.ready = ad;
    }
    SdkLog("slot " + slot.slotCode + " loaded and cached");
    Deliver(generation, b.callbackThread, [listener, ad] { listener->OnRewardVideoAdLoad(ad); });
    Deliver(generation, b.callbackThread, [listener] { listener->OnRewardVideoAdCached(); });
}

void FailShow(unsigned generation, CallbackThread thread,
              const std::shared_ptr<RewardVideoInteractionListener>& listener, int code,
              const std::string& message) {
    SdkLog("show failed: " + message);
    Deliver(generation, thread,
            [listener, code, message] { listener->OnAdShowFailed(code, message); });
}

// Any thread. Only the first close of the video on screen counts.
void EndVideo(unsigned generation, int videoId, VideoClose how);

// Sends the closing events of a video in a fixed order: the outcome first, OnAdClose last. A
// listener therefore hears about the reward before the close that may start the next load.
void FinishVideo(unsigned generation, const ActiveShow& show, VideoClose how) {
    const Behaviour& b = show.behaviour;
    const auto& listener = show.listener;
    const CallbackThread thread = b.callbackThread;
    // A playback error overrides the way the video was closed, so even a full countdown earns
    // nothing.
    if (b.videoError) {
        Deliver(generation, thread, [listener] {
            listener->OnVideoError(kVideoPlaybackError, "video playback failed");
        });
    } else if (how == VideoClose::AfterCountdown) {
        Deliver(generation, thread, [listener] { listener->OnVideoComplete(); });
        RewardInfo info;
        info.rewardName = "reward";
        info.rewardAmount = 1;
        // Generation and video number together: video 3 in generation 0 gives "trade-0-3".
        info.tradeId = "trade-" + std::to_string(generation) + "-" + std::to_string(show.videoId);
        info.networkServerVerified = b.rewardVerified;
        info.mediationServerVerified = b.rewardVerified;
        info.adNetworkName = kNetworkName;
        info.rewardProportion = 1.0f;
        if (!b.rewardVerified) {
            info.errorCode = kRewardNotVerifiedError;
            info.errorMessage = "reward not verified";
        }
        const bool verified = b.rewardVerified;
        // The two tests exclude one kind each: Simple passes only this one, Detailed only the
        // next, and Both passes the two, reporting the same reward twice.
        if (b.rewardCallbacks != RewardCallbacks::Detailed) {
            Deliver(generation, thread,
                    [listener, verified] { listener->OnRewardVerify(verified); });
        }
        if (b.rewardCallbacks != RewardCallbacks::Simple) {
            Deliver(generation, thread,
                    [listener, verified, info] { listener->OnRewardVerify(verified, info); });
        }
    } else {
        Deliver(generation, thread, [listener] { listener->OnSkippedVideo(); });
    }
    SdkLog("video " + std::to_string(show.videoId) + " closed");
    Deliver(generation, thread, [listener] { listener->OnAdClose(); });
}

void EndVideo(unsigned generation, int videoId, VideoClose how) {
    SdkState& s = sdk();
    std::lock_guard lock(s.mutex);
    // The identifier check stops a late close of video 3 from ending video 4.
    if (s.stopping || s.generation != generation || !s.showing || s.showing->videoId != videoId) {
        return;
    }
    // Queued rather than called, because listeners must run on the SDK's thread and without the
    // mutex held here.
    ScheduleLocked(s, 0, [generation, show = std::move(*s.showing), how] {
        FinishVideo(generation, show, how);
    });
    // Emptying the slot makes a second close return early and lets IsRewardVideoReady offer a
    // video loaded meanwhile.
    s.showing.reset();
}

// Runs on the worker. The opening events go out before the video is presented or its timer set, so
// OnAdShow comes ahead of any closing event.
void StartVideo(unsigned generation, const ActiveShow& show,
                const std::shared_ptr<VideoPresenter>& presenter) {
    const Behaviour& b = show.behaviour;
    const auto& listener = show.listener;
    const CallbackThread thread = b.callbackThread;
    if (b.renderFails) {
        Deliver(generation, thread, [listener] {
            listener->OnViewRenderFail(kRenderError, "render failed, using the built-in player");
        });
    }
    if (b.waterfallFillFail) {
        const WaterfallFillFailInfo info{"backup", "backup_1", kWaterfallNoFillError, "no fill"};
        Deliver(generation, thread, [listener, info] { listener->OnWaterfallRitFillFail(info); });
    }
    SdkLog("video " + std::to_string(show.videoId) + " starts");
    Deliver(generation, thread, [listener] { listener->OnAdShow(); });
    if (b.barClick) Deliver(generation, thread, [listener] { listener->OnAdVideoBarClick(); });

    const int videoId = show.videoId;
    if (presenter) {
        // Holds only numbers, no pointer to the show, so the presenter may keep it and call it
        // after the video or the whole run has ended.
        CloseVideo close = [generation, videoId](VideoClose how) {
            EndVideo(generation, videoId, how);
        };
        MainThreadDispatcher::Instance().Post(
            [generation, presenter, countdown = b.countdownSeconds, close] {
                // Shutdown may have run since the post; then the presenter must not open a video
                // nobody will close.
                if (sdk().generation == generation) presenter->PresentVideo(countdown, close);
            });
        return;
    }
    // `skip` matters only when the SDK plays the video itself; with a presenter, the host passes
    // the kind of close.
    const VideoClose how = b.skip ? VideoClose::Early : VideoClose::AfterCountdown;
    SdkState& s = sdk();
    std::lock_guard lock(s.mutex);
    if (s.stopping) return;
    ScheduleLocked(s, b.playSeconds,
                   [generation, videoId, how] { EndVideo(generation, videoId, how); });
}

}  // namespace

void AdSdk::Setup(const std::string& appId, const std::string& appName, const UserConfig& config) {
    // After a refusal the SDK keeps its previous state, so without an earlier set-up loads still
    // end in kNotSetUpError.
    if (appId.empty()) {
        Log::Error("AdSdk: set-up refused: the application identifier is empty");
        return;
    }
    SdkState& s = sdk();
    // Set before the log line below, which is written only when logging is on.
    s.loggingEnabled = config.loggingEnabled;
    {
        std::lock_guard lock(s.mutex);
        s.setUp = true;
    }
    SdkLog("set up for application " + appId + " (" + appName + ")");
}

void AdSdk::LoadRewardVideo(const AdSlot& slot, std::unique_ptr<RewardVideoLoadListener> listener) {
    if (!listener) {
        Log::Error("AdSdk: LoadRewardVideo needs a load listener");
        return;
    }
    // Declared before the lock so that it is released after the unlock.
    const std::shared_ptr<RewardVideoLoadListener> shared = std::move(listener);
    SdkState& s = sdk();
    std::lock_guard lock(s.mutex);
    if (s.stopping) return;
    const unsigned generation = s.generation;
    const Behaviour b = s.behaviour;
    if (!s.setUp || slot.slotCode.empty()) {
        const int code = s.setUp ? kInvalidSlotError : kNotSetUpError;
        const std::string message = s.setUp ? "the slot has no slot code" : "the SDK is not set up";
        // Even an immediate failure goes through the worker, so the listener is not called from
        // inside this function, with the mutex locked. The listener is shared because
        // std::function needs a copyable callable, which a captured unique_ptr would prevent.
        ScheduleLocked(s, 0, [generation, b, shared, code, message] {
            Deliver(generation, b.callbackThread,
                    [shared, code, message] { shared->OnError(code, message); });
        });
        return;
    }
    // With the default behaviour the outcome is worked out one second after the request.
    ScheduleLocked(s, b.loadDelaySeconds,
                   [generation, b, slot, shared] { FinishLoad(generation, b, slot, shared); });
}

bool AdSdk::IsRewardVideoReady() {
    SdkState& s = sdk();
    std::lock_guard lock(s.mutex);
    // A video loaded while another is on screen stays unavailable until that one closes.
    return s.ready.has_value() && !s.showing.has_value();
}

void AdSdk::ShowRewardVideo(std::unique_ptr<RewardVideoInteractionListener> listener) {
    if (!listener) {
        Log::Error("AdSdk: ShowRewardVideo needs a show listener");
        return;
    }
    // Declared before the lock so that it is released after the unlock, as its destructor may call
    // back in.
    const std::shared_ptr<RewardVideoInteractionListener> shared = std::move(listener);
    SdkState& s = sdk();
    std::lock_guard lock(s.mutex);
    if (s.stopping) return;
    const unsigned generation = s.generation;
    const Behaviour b = s.behaviour;
    // Only schedules, so it may be used with the mutex held; its reference captures are read
    // before this function returns.
    const auto fail = [&](int code, const std::string& message) {
        ScheduleLocked(s, 0, [generation, thread = b.callbackThread, shared, code, message] {
            FailShow(generation, thread, shared, code, message);
        });
    };
    // Tested before the ready slot is touched, so a request made during a show does not use up the
    // next video.
    if (s.showing) return fail(kAlreadyShowingError, "a video is already on screen");
    if (!s.ready) return fail(kNoVideoReadyError, "no video is loaded");
    const RewardVideoAd ad = *s.ready;
    s.ready.reset();  // a video is shown once, even when showing it fails
    if (b.showFails) return fail(kShowFailedError, "the video could not be shown");

    s.showing = ActiveShow{++s.lastVideoId, shared, b};
    // Written before StartVideo is scheduled, since listeners ask for these details from within
    // OnAdShow.
    s.shownDetails = ad.details;
    // The task gets its own copy of the show; the original stays in the slot for EndVideo to find.
    ScheduleLocked(s, 0, [generation, show = *s.showing, presenter = s.presenter] {
        StartVideo(generation, show, presenter);
    });
}

AdDetails AdSdk::GetShowingAdDetails() {
    SdkState& s = sdk();
    std::lock_guard lock(s.mutex);
    return s.shownDetails;
}

void AdSdk::LogDebug(const std::string& text) {
    if (sdk().loggingEnabled) Log::Debug(text);
}

void AdSdk::SetBehaviour(const Behaviour& behaviour) {
    SdkState& s = sdk();
    std::lock_guard lock(s.mutex);
    // Requests already made keep the copy they took.
    s.behaviour = behaviour;
}

Behaviour AdSdk::GetBehaviour() {
    SdkState& s = sdk();
    std::lock_guard lock(s.mutex);
    return s.behaviour;
}

void AdSdk::SetPresenter(std::shared_ptr<VideoPresenter> presenter) {
    SdkState& s = sdk();
    std::lock_guard lock(s.mutex);
    // A show already requested keeps the presenter it captured.
    s.presenter.swap(presenter);  // the old one is released after the unlock
}

bool AdSdk::WaitUntilIdle(float timeoutSeconds) {
    // Takes no lock, because the tasks being waited for need the mutex themselves.
    return sdk().worker.WaitUntilIdle(timeoutSeconds);
}

// Works in three steps: bar new work and outdate the old, stop the worker, then clear the state.
// Clearing first would let a task still running write into it again.
void AdSdk::Shutdown() {
    SdkState& s = sdk();
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
        ++s.generation;
    }
    // With the mutex released: the task that runs may need it. The others are dropped.
    s.worker.Stop();

    // Released after the unlock: listener destructors may call into the SDK.
    std::optional<ActiveShow> droppedShow;
    std::shared_ptr<VideoPresenter> droppedPresenter;
    std::lock_guard lock(s.mutex);
    droppedShow.swap(s.showing);
    droppedPresenter.swap(s.presenter);
    s.loggingEnabled = false;
    s.setUp = false;
    s.behaviour = Behaviour{};
    s.ready.reset();
    s.shownDetails = AdDetails{};
    // Last, so requests are accepted again only once the state is back to its defaults. The
    // generation keeps its new value, which is what leaves old callbacks dead.
    s.stopping = false;
}

// Whichever thread gets here first becomes the main thread for good, so start-up must obtain the
// dispatcher before a worker posts to it.
MainThreadDispatcher::MainThreadDispatcher() : mainThread_(std::this_thread::get_id()) {}

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    static MainThreadDispatcher dispatcher;
    return dispatcher;
}

void MainThreadDispatcher::Post(std::function<void()> action, float delaySeconds) {
    if (!action) return;
    {
        std::lock_guard lock(mutex_);
        // A negative delay counts as none.
        posted_.push_back({std::move(action), delaySeconds > 0 ? delaySeconds : 0});
    }
    plat::WakeMainLoop();
}

// Works in two stages: newly posted actions receive a due time, then those already due run. With
// the clock at 10, delays of 0 and 2 become 10 and 12; the first runs now and the second waits.
void MainThreadDispatcher::Drain() {
    if (std::this_thread::get_id() != mainThread_) {
        Log::Error("MainThreadDispatcher: Drain off the thread that first obtained it; skipped");
        return;
    }
    std::vector<Posted> posted;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short and leaves posted_ open, so an action that posts again
        // neither deadlocks nor runs in this same pass.
        posted.swap(posted_);
    }
    const double now = plat::Time::realtimeSinceStartup();
    // A multimap keeps equal keys in insertion order, so actions without a delay run in the order
    // they were posted.
    for (Posted& p : posted) scheduled_.emplace(now + p.delaySeconds, std::move(p.action));

    std::vector<std::function<void()>> due;
    const auto end = scheduled_.upper_bound(now);
    // Moved out before running, so an action that calls Clear does not disturb this loop or the
    // ones still to run.
    for (auto it = scheduled_.begin(); it != end; ++it) due.push_back(std::move(it->second));
    scheduled_.erase(scheduled_.begin(), end);
    // One failing action must not cost the others of this frame, already taken off the queue.
    for (auto& action : due)
        plat::Engine::GuardedCall("MainThreadDispatcher: a posted action failed: ", nullptr,
                                  action);
    // Asks for a wake-up at the earliest remaining due time, since a waiting action brings no
    // further post to trigger one.
    if (!scheduled_.empty()) plat::WakeMainLoopAt(scheduled_.begin()->first);
}

void MainThreadDispatcher::Clear() {
    std::vector<Posted> posted;
    {
        std::lock_guard lock(mutex_);
        // The dropped actions are destroyed after the unlock: an object they captured may post
        // from its destructor, and this mutex is not recursive.
        posted.swap(posted_);
    }
    // Not guarded by the mutex, so Clear belongs on the main thread like Drain.
    scheduled_.clear();
}

}  // namespace adsdk
