#pragma once
// The one start-up of the game, for the executable, the tests and the benchmarks.
#include <string>

#include "platform/engine.h"

namespace app {

struct GameStart {
    std::string scene = "Scenes/Main";
    // Each frame first waits for the ad SDK's thread and the time query, so every
    // run sees each outcome on the same frame (headless runs).
    bool waitForThreads = false;
};

// Builds the running game on `engine`: every component creatable from resources,
// the services each frame begins with, in this order (the waits, when asked for;
// the ad SDK's main-thread work), then the start-up scene, whose entry component
// starts the game. False when the scene cannot be loaded.
bool StartGame(plat::Engine& engine, const GameStart& start = {});

}  // namespace app
