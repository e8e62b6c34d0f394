#pragma once
// Stand-in for the ad-mediation SDK that serves rewarded videos. It behaves as a
// published SDK does: a set-up call, slot loads that finish after a delay,
// callbacks from a thread of its own, one video per load, and a main-thread
// dispatcher the game posts its work to. Tests and the host choose how each load
// and show turns out (Behaviour); a presenter set by the host puts the video on
// screen, otherwise the SDK plays it out by itself.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace adsdk {

// Codes passed to OnError, OnAdShowFailed and the other failure callbacks.
inline constexpr int kNoFillError = 20001;
inline constexpr int kNotSetUpError = 40001;
inline constexpr int kInvalidSlotError = 40002;
inline constexpr int kNoVideoReadyError = 40003;
inline constexpr int kAlreadyShowingError = 40004;
inline constexpr int kShowFailedError = 40005;
inline constexpr int kVideoPlaybackError = 40006;
inline constexpr int kRenderError = 40007;
inline constexpr int kRewardNotVerifiedError = 40008;
inline constexpr int kWaterfallNoFillError = 40009;

struct UserConfig {
    bool loggingEnabled = false;  // off: the SDK writes no log lines at all
};

struct AdSlot {
    std::string slotCode;
};

// Texts describing the ad being shown, for the game's log.
struct AdDetails {
    std::string estimatedPreBidPrice;
    std::string adNetworkPlacementId;
    std::string adNetworkName;
};

// A loaded video, as passed to OnRewardVideoAdLoad.
struct RewardVideoAd {
    std::string slotCode;
    AdDetails details;
};

struct RewardInfo {
    std::string rewardName;
    int rewardAmount = 0;
    std::string tradeId;  // unique per shown video
    bool networkServerVerified = false;
    bool mediationServerVerified = false;
    std::string adNetworkName;
    int reason = 0;
    int errorCode = 0;  // non-zero when the reward was not verified
    std::string errorMessage;
    int rewardType = 0;
    float rewardProportion = 0;
};

// A lower entry of the mediation waterfall that had no video.
struct WaterfallFillFailInfo {
    std::string adNetworkName;
    std::string adNetworkPlacementId;
    int errorCode = 0;
    std::string errorMessage;
};

// Receives the outcome of one load. Called on the SDK's thread (or the main
// thread, see CallbackThread), never while the SDK holds its lock.
class RewardVideoLoadListener {
  public:
    virtual ~RewardVideoLoadListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnRewardVideoAdLoad(const RewardVideoAd& ad) = 0;
    virtual void OnRewardVideoAdCached() = 0;
};

// Receives the events of one show, on the same thread as the load callbacks.
class RewardVideoInteractionListener {
  public:
    virtual ~RewardVideoInteractionListener() = default;
    virtual void OnViewRenderFail(int code, const std::string& message) = 0;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnVideoError(int code, const std::string& message) = 0;
    virtual void OnRewardVerify(bool rewardVerify) = 0;
    virtual void OnRewardVerify(bool rewardVerify, const RewardInfo& info) = 0;
    virtual void OnSkippedVideo() = 0;
    virtual void OnWaterfallRitFillFail(const WaterfallFillFailInfo& info) = 0;
    virtual void OnAdShowFailed(int code, const std::string& message) = 0;
};

enum class VideoClose {
    AfterCountdown,  // watched to the end: the reward is earned
    Early,           // skipped: no reward
};
// Ends the video on screen. Safe from any thread; only the first call counts,
// and a call after Shutdown does nothing.
using CloseVideo = std::function<void(VideoClose)>;

// Puts a shown video on screen; implemented by the host.
class VideoPresenter {
  public:
    virtual ~VideoPresenter() = default;
    // On the main thread, right after OnAdShow. Show a full-screen video whose
    // close button earns the reward once countdownSeconds have passed, and
    // call `close` once when the player closes it.
    virtual void PresentVideo(float countdownSeconds, CloseVideo close) = 0;
};

enum class LoadResult { Fill, NoFill, Error };
// Which reward callbacks a watched video sends; Both reports the reward twice.
enum class RewardCallbacks { Simple, Detailed, Both };
enum class CallbackThread {
    Sdk,   // the SDK's own thread, as a published SDK does
    Main,  // posted through the main-thread dispatcher
};

// How loads and shows turn out. Taken when a load or show is requested.
struct Behaviour {
    LoadResult loadResult = LoadResult::Fill;
    int loadErrorCode = 50001;  // for LoadResult::Error
    std::string loadErrorMessage = "network error";
    float loadDelaySeconds = 1.0f;

    bool showFails = false;          // OnAdShowFailed and nothing else
    bool renderFails = false;        // OnViewRenderFail first; the video still plays
    bool videoError = false;         // OnVideoError instead of completion; no reward
    bool barClick = false;           // the player taps the video's bar once
    bool waterfallFillFail = false;  // a lower waterfall entry reports no fill
    bool rewardVerified = true;
    RewardCallbacks rewardCallbacks = RewardCallbacks::Detailed;

    // Without a presenter the SDK plays the video itself for playSeconds,
    // then closes it as watched, or as skipped when `skip` is set.
    float playSeconds = 0.2f;
    bool skip = false;
    // The countdown handed to the presenter.
    float countdownSeconds = 5.0f;

    CallbackThread callbackThread = CallbackThread::Sdk;
};

// The SDK itself; process-wide, like the published package.
class AdSdk {
  public:
    static void Setup(const std::string& appId, const std::string& appName,
                      const UserConfig& config);
    // The listener receives OnRewardVideoAdLoad and OnRewardVideoAdCached, or
    // OnError, after the load delay.
    static void LoadRewardVideo(const AdSlot& slot,
                                std::unique_ptr<RewardVideoLoadListener> listener);
    // A loaded video can be shown now.
    static bool IsRewardVideoReady();
    // Shows the loaded video once; without one the listener gets OnAdShowFailed.
    static void ShowRewardVideo(std::unique_ptr<RewardVideoInteractionListener> listener);
    // Details of the video shown last (empty texts before the first show).
    static AdDetails GetShowingAdDetails();
    // A debug line through the SDK's log.
    static void LogDebug(const std::string& text);

    // For tests and the host.
    static void SetBehaviour(const Behaviour& behaviour);
    static Behaviour GetBehaviour();
    // Null: the SDK plays videos out by itself.
    static void SetPresenter(std::shared_ptr<VideoPresenter> presenter);
    // Waits until no request is being worked on or due now (the ones waiting
    // for a delay do not count), so that a headless run on the manual clock
    // sees each callback after the same frames every time. False on time-out.
    static bool WaitUntilIdle(float timeoutSeconds);
    // Stops the SDK's thread and forgets everything, behaviour and presenter
    // included; pending requests end without a callback. Not from a callback.
    static void Shutdown();
};

// Runs posted actions on the main thread: the thread that first obtains it.
class MainThreadDispatcher {
  public:
    static MainThreadDispatcher& Instance();

    // From any thread. The delay counts from the next Drain, in real time.
    void Post(std::function<void()> action, float delaySeconds = 0);
    // Called by the frame loop once per frame on the main thread. Actions
    // posted while it runs wait for the next frame.
    void Drain();
    // Drops every pending action (tests, shutdown of the host).
    void Clear();

  private:
    MainThreadDispatcher();

    struct Posted {
        std::function<void()> action;
        float delaySeconds;
    };
    const std::thread::id mainThread_;
    std::mutex mutex_;
    std::vector<Posted> posted_;
    // Main thread only: due time in real seconds since start-up.
    std::multimap<double, std::function<void()>> scheduled_;
};

}  // namespace adsdk
