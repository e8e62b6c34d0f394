#pragma once
// Ends a test's game run as a process exit would: the SDK's thread first (it
// calls into the managers), then the engine with its singletons, then its clock.
#include <memory>

#include "adsdk/ad_sdk.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace testsupport {

inline void EndGameRun(std::unique_ptr<plat::Engine>& engine) {
    adsdk::AdSdk::Shutdown();
    adsdk::MainThreadDispatcher::Instance().Clear();
    engine.reset();
    plat::Time::UseManualClock(false);
    plat::Time::Reset();
}

}  // namespace testsupport
