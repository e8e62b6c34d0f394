/*
 * Starts an engine on the source folder's resources and checks that a single step counts as one
 * frame.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

TEST(EngineSmoke, StartsAndSteps) {
    plat::Engine engine(SPOTDIFF_SOURCE_DIR "/res", true);
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.frameCount(), 1);
}
