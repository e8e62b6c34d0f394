/*
 * Carries one rewarded video at a time from load to show and turns the SDK's callbacks into the
 * owner's actions. A load raises the readiness flag once the video is cached; a show consumes the
 * video and lowers the flag again. After that, OnAdClose or OnAdShowFailed leads to the next load,
 * while a failed load goes through the reload action. Both listeners hold the RewardAd by shared
 * pointer, so it lives as long as the SDK may still call them.
 */
#include "ads/reward_ad.h"

#include "platform/log.h"
#include "ui/tip_word_sc.h"

namespace {

std::string YesNo(bool flag) {
    return flag ? "true" : "false";
}

std::string CodeAndMessage(int code, const std::string& message) {
    return "code=" + std::to_string(code) + "，message=" + message;
}
}  // namespace

// The slot code is asked for at each load, so a code the owner changes takes effect with the next
// one.
void RewardAd::LoadNormalRewardAdV() {
    const std::string code = actions.normalSlotCode();
    plat::Log::Info("RewardAd/LoadNormalRewardAdV()/加载普通竖屏激励视频：" + code);
    LoadRewardAd(code, false);
}

void RewardAd::LoadRewardAd(const std::string& unitID, bool getExpress) {
    (void)getExpress;
    // shared_from_this needs this object to be owned by a shared_ptr already; otherwise it throws
    // std::bad_weak_ptr.
    adsdk::AdSdk::LoadRewardVideo(adsdk::AdSlot{unitID},
                                  std::make_unique<RewardAdListener>(shared_from_this()));
}

void RewardAd::ShowRewardAd(const std::function<void()>& playCall) {
    // The SDK is asked only when the flag says a video is there.
    if (!rewardVideoAdLoadSuccess || !adsdk::AdSdk::IsRewardVideoReady()) {
        TipWordTextSc::Show("广告还没准备好", TipWordTextSc::GAME_TOAST_SECONDS);
        plat::Log::Info("RewardAd/ShowRewardAd()/请先加载广告，或等待广告加载完成");
        return;
    }
    // Runs before the SDK is asked to show, so the caller's bookkeeping is done before the first
    // event of the show can arrive.
    if (playCall) playCall();
    adsdk::AdSdk::ShowRewardVideo(std::make_unique<MyRewardAdInteractListener>(shared_from_this()));
    // The SDK gives up its loaded video on a show request, even one that then fails, so the flag
    // must wait for the next cached load.
    rewardVideoAdLoadSuccess = false;
}

void RewardAdListener::OnError(int code, const std::string& message) {
    plat::Log::Error("RewardAdListener/OnError()/激励视频加载失败：" +
                     CodeAndMessage(code, message));
    // Failed loads retry through this action: each retry that fails ends here again.
    example->actions.reload();
}

void RewardAdListener::OnRewardVideoAdLoad(const adsdk::RewardVideoAd& ad) {
    // The flag stays down here; it is raised by OnRewardVideoAdCached, which the SDK sends next.
    plat::Log::Info("RewardAdListener/OnRewardVideoAdLoad()/激励视频加载成功：" + ad.slotCode);
}

void RewardAdListener::OnRewardVideoAdCached() {
    plat::Log::Info("RewardAdListener/OnRewardVideoAdCached()/激励视频已缓存");
    example->rewardVideoAdLoadSuccess = true;
}

void MyRewardAdInteractListener::OnViewRenderFail(int code, const std::string& message) {
    // No reload is needed: the SDK goes on to play the video after this event.
    adsdk::AdSdk::LogDebug("MyRewardAdInteractListener/OnViewRenderFail()/渲染失败：" +
                           CodeAndMessage(code, message));
}

void MyRewardAdInteractListener::OnAdShow() {
    plat::Log::Info("MyRewardAdInteractListener/OnAdShow()/激励视频开始展示");
    example->rewardVideoAdLoadSuccess = false;
    // The SDK stores these details before it schedules the show, and it calls listeners with its
    // lock released, so asking from inside a callback cannot deadlock.
    const adsdk::AdDetails details = adsdk::AdSdk::GetShowingAdDetails();
    plat::Log::Info("MyRewardAdInteractListener/OnAdShow()/竞价前预估价格：" +
                    details.estimatedPreBidPrice + "，广告位：" + details.adNetworkPlacementId +
                    "，广告网络：" + details.adNetworkName);
}

void MyRewardAdInteractListener::OnAdVideoBarClick() {
    plat::Log::Info("MyRewardAdInteractListener/OnAdVideoBarClick()/点击了激励视频");
}

void MyRewardAdInteractListener::OnAdClose() {
    plat::Log::Info("MyRewardAdInteractListener/OnAdClose()/激励视频已关闭");
    example->rewardVideoAdLoadSuccess = false;
    // The SDK sends the close after a watched, a skipped and a broken video alike, so the next
    // load is requested here and not in those handlers.
    example->actions.onClose();
}

void MyRewardAdInteractListener::OnVideoComplete() {
    plat::Log::Info("MyRewardAdInteractListener/OnVideoComplete()/激励视频播放完成");
}

void MyRewardAdInteractListener::OnVideoError(int errCode, const std::string& errMsg) {
    // Only logged, as OnAdClose still follows and brings the next load.
    plat::Log::Error("MyRewardAdInteractListener/OnVideoError()/激励视频播放出错：" +
                     CodeAndMessage(errCode, errMsg));
}

void MyRewardAdInteractListener::OnRewardVerify(bool rewardVerify) {
    plat::Log::Info("MyRewardAdInteractListener/OnRewardVerify()/奖励验证：" + YesNo(rewardVerify));
    // The SDK can report one video through both overloads, so onReward may run twice; the action
    // itself has to pay once.
    if (rewardVerify) example->actions.onReward();
}

void MyRewardAdInteractListener::OnRewardVerify(bool rewardVerify,
                                                const adsdk::RewardInfo& rewardInfo) {
    if (rewardVerify) example->actions.onReward();
    plat::Log::Info("MyRewardAdInteractListener/OnRewardVerify()/奖励验证：" + YesNo(rewardVerify) +
                    "，奖励名称：" + rewardInfo.rewardName + "，奖励数量：" +
                    std::to_string(rewardInfo.rewardAmount) + "，交易号：" + rewardInfo.tradeId +
                    "，广告网络验证：" + YesNo(rewardInfo.networkServerVerified) +
                    "，聚合服务验证：" + YesNo(rewardInfo.mediationServerVerified) +
                    "，广告网络：" + rewardInfo.adNetworkName + "，原因：" +
                    std::to_string(rewardInfo.reason) + "，错误：" +
                    CodeAndMessage(rewardInfo.errorCode, rewardInfo.errorMessage) + "，奖励类型：" +
                    std::to_string(rewardInfo.rewardType) + "，奖励比例：" +
                    std::to_string(rewardInfo.rewardProportion));
}

void MyRewardAdInteractListener::OnSkippedVideo() {
    plat::Log::Info("MyRewardAdInteractListener/OnSkippedVideo()/跳过了激励视频");
}

void MyRewardAdInteractListener::OnWaterfallRitFillFail(
    const adsdk::WaterfallFillFailInfo& fillFailMessageInfo) {
    plat::Log::Info(
        "MyRewardAdInteractListener/OnWaterfallRitFillFail()/瀑布流广告位未填充：" +
        fillFailMessageInfo.adNetworkName + "，广告位：" +
        fillFailMessageInfo.adNetworkPlacementId + "，" +
        CodeAndMessage(fillFailMessageInfo.errorCode, fillFailMessageInfo.errorMessage));
}

void MyRewardAdInteractListener::OnAdShowFailed(int errcode, const std::string& errorMsg) {
    plat::Log::Info("MyRewardAdInteractListener/OnAdShowFailed()/激励视频展示失败：" +
                    CodeAndMessage(errcode, errorMsg));
    // A failed show gets no OnAdClose, so the next load starts from here. The toast and the load
    // belong on the main thread, and the task holds its own reference because the listener may be
    // gone by then.
    adsdk::MainThreadDispatcher::Instance().Post([ad = example] {
        TipWordTextSc::Show("无广告可放", TipWordTextSc::GAME_TOAST_SECONDS);
        ad->LoadNormalRewardAdV();
    });
}
