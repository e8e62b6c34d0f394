// spotdiff: the game in a window, or headless under a QA script.
// Exit status: 0 done, 1 a failed check or a run-time failure, 2 wrong options or script lines.
#include <chrono>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "adsdk/ad_sdk.h"
#include "app/ad_modes.h"
#include "app/options.h"
#include "app/script.h"
#include "app/start_game.h"
#include "data/network_time.h"
#include "game/ad_video_screen_sc.h"
#include "game/daily_level.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/save_store.h"
#include "platform/sntp_responder.h"

namespace {

int Fail(const std::string& message, int status) {
    std::cerr << "spotdiff: " << message << "\n";
    return status;
}

// The NTP transmit time stamp of a wall-clock time at UTC+8, in whole seconds.
std::uint64_t NtpTimestamp(DateTime wallClock) {
    const TimeSpan since1900 = wallClock - std::chrono::hours(8) - DateTime(1900, 1, 1);
    return static_cast<std::uint64_t>(
               std::chrono::duration_cast<std::chrono::seconds>(since1900).count())
           << 32;
}

// What the run cost: frames, draw time, peak memory.
bool WriteStats(const std::string& file, plat::Host& host) {
    const plat::FrameStats& frames = host.frameStats();
    const nlohmann::json stats = {
        {"framesRun", frames.framesRun},
        {"framesDrawn", frames.framesDrawn},
        {"drawSeconds", frames.drawSeconds},
        {"peakMemoryBytes", plat::PeakMemoryBytes()},
        {"fontOpens", host.renderer().fontOpens()},
    };
    std::ofstream out(file);
    out << stats.dump(2) << "\n";
    return static_cast<bool>(out.flush());
}

int Run(const app::Options& options) {
    // Everything that can be wrong with the command line is found before anything starts.
    std::optional<app::Script> script;
    std::string resDir;
    try {
        if (!options.script.empty()) script = app::LoadScript(options.script);
        resDir = app::FindResDir(options.resDir);
    } catch (const app::ScriptError& e) {
        return Fail(e.what(), 2);
    } catch (const app::UsageError& e) {
        return Fail(e.what(), 2);
    }

    if (!options.saveDir.empty()) plat::SaveStore::SetFolder(options.saveDir);
    if (options.seed) plat::Random::Seed(*options.seed);
    std::unique_ptr<plat::SntpResponder> localTimeServer;
    if (options.offline) localTimeServer = std::make_unique<plat::SntpResponder>();
    if (options.offlineTime) localTimeServer->SetFixedTransmit(NtpTimestamp(*options.offlineTime));

    const bool headless = options.headless;
    plat::Engine engine(resDir, headless);
    if (localTimeServer)
        SetTimeServer("127.0.0.1", localTimeServer->port());
    else if (options.timeServerHost)
        SetTimeServer(*options.timeServerHost, options.timeServerPort);
    plat::Host host(engine, headless ? plat::Host::Mode::Headless : plat::Host::Mode::Window);
    // The ad SDK's thread ends before the scene does: its callbacks reach the game.
    struct AdSdkStop {
        ~AdSdkStop() { adsdk::AdSdk::Shutdown(); }
    } adSdkStop;
    app::AdMode adMode = *app::AdModeNamed(options.ads);  // checked by ParseOptions
    // Headless frames outrun real time, which the SDK's own delays count in.
    if (headless) {
        adMode.behaviour.loadDelaySeconds = 0;
        adMode.behaviour.playSeconds = 0;
    }
    adsdk::AdSdk::SetBehaviour(adMode.behaviour);
    if (adMode.videoScreen) AdVideoScreenSc::Install();
    if (!app::StartGame(engine, {.scene = options.scene, .waitForThreads = headless}))
        return Fail("cannot load the scene '" + options.scene + "' from " + resDir, 1);

    int status = 0;
    if (script) {
        const app::ScriptOutcome outcome = app::RunScript(*script, host);
        if (outcome.exitStatus != 0) {
            std::cerr << "spotdiff: " << outcome.failure << "\n";
            status = outcome.exitStatus;
        }
    } else if (headless) {
        host.RunFrame();  // the scene's first frame
    }
    // A window stays open after its script until it is closed.
    if (!headless && status == 0) host.RunUntilQuit();
    host.Quit();
    if (!options.screenshot.empty() && !host.SaveScreenshot(options.screenshot))
        status = Fail("cannot write the screenshot " + options.screenshot, 1);
    if (!options.stats.empty() && !WriteStats(options.stats, host))
        status = Fail("cannot write the figures to " + options.stats, 1);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    try {
        options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const app::UsageError& e) {
        return Fail(std::string(e.what()) + " (see --help)", 2);
    }
    if (options.help) {
        std::cout << app::UsageText();
        return 0;
    }
    if (options.printDaily) {
        try {
            const DateTime day = *options.printDaily;
            std::cout << daily::Describe(puzzle::MakeDailyPuzzle(daily::CivilDayOf(day))).dump()
                      << "\n";
            return 0;
        } catch (const std::exception& e) {
            return Fail(e.what(), 1);
        }
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        return Fail(e.what(), 1);
    }
}
