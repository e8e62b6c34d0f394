#pragma once
// Ends a test's game run as a process exit would: the SDK's thread first (it
// calls into the managers), then the singletons, then the engine and its clock.
#include <memory>

#include "ads/ad_mgr.h"
#include "data/network_time.h"
#include "data/save_data.h"
#include "platform/ad_sdk.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "ui/ui_mgr.h"

namespace testsupport {

inline void EndGameRun(std::unique_ptr<plat::Engine>& engine) {
    plat::adsdk::AdSdk::Shutdown();
    plat::adsdk::MainThreadDispatcher::Instance().Clear();
    if (engine) {  // the managers look their scene up when first read
        AdMgr::Ins().Dispose();
        UIMgr::Ins().Dispose();
    }
    SaveData::Ins().Dispose();
    NetworkTime::Ins().DropQuery();  // a time server still silent does not reach the next run
    engine.reset();
    plat::Time::UseManualClock(false);
    plat::Time::Reset();
}

}  // namespace testsupport
