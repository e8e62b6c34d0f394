#pragma once
// Small fixtures shared by the engine core tests: a resource folder of a test's
// own and an engine on the manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/engine.h"
#include "platform/time.h"
#include "temp_folder.h"

namespace testsupport {

// A fresh resource root, removed afterwards. Write("Items/Cell.json", text).
using TempResourceFolder = TempFolder;

// One frame of the manual clock, exact in binary: sums stay exact.
inline constexpr double kFrameSeconds = 1.0 / 64;

// An engine on the manual clock over a resource folder of the test's own.
class EngineTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = kFrameSeconds;

    EngineTest() : engine_(std::make_unique<plat::Engine>(res_.root(), true)) {}

    plat::Engine& engine() { return *engine_; }
    plat::Node& scene() { return engine_->sceneRoot(); }
    void Frames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) engine_->Step(seconds);
    }

    TempResourceFolder res_;
    std::unique_ptr<plat::Engine> engine_;
};

}  // namespace testsupport
