#include "app/start_game.h"

#include "adsdk/ad_sdk.h"
#include "app/components.h"
#include "data/network_time.h"

namespace app {

bool StartGame(plat::Engine& engine, const GameStart& start) {
    RegisterComponents();
    if (start.waitForThreads) {
        // The SDK's thread finishes first, so each frame sees every callback that
        // earlier frames caused.
        engine.AddPreFrameService([] { adsdk::AdSdk::WaitUntilIdle(5); });
        // The time query's answer is taken on the frame after it was sent; the wait
        // ends with the query's own time-out (plus the name look-up).
        engine.AddPreFrameService([] { NetworkTime::Ins().WaitForAnswer(60); });
    }
    engine.AddPreFrameService([] { adsdk::MainThreadDispatcher::Instance().Drain(); });
    return engine.LoadScene(start.scene);
}

}  // namespace app
