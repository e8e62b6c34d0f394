// The example script for the executable still plays level 1 to its pass dialog.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <string>

#include <nlohmann/json.hpp>

#include "data_test_support.h"

namespace {

TEST(GameScriptTest, PlayLevelOneScriptReachesThePassDialog) {
    testsupport::TempSaveFolder save;
    const std::string log = (save.path() / "stderr").string();
    const std::string command =
        "SDL_VIDEODRIVER=dummy " SPOTDIFF_BINARY_DIR
        "/spotdiff --headless --offline --res-dir " SPOTDIFF_SOURCE_DIR "/res --save-dir " +
        save.path().string() +
        " --script " SPOTDIFF_SOURCE_DIR "/tools/scripts/play_level1.txt 2>" + log;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << testsupport::ReadFile(log);
    const auto record = nlohmann::json::parse(testsupport::ReadFile(save.path() / "save.json"));
    EXPECT_EQ(record["maxLvl"], 2);
}

}  // namespace
