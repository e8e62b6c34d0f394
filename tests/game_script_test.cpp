// The example script for the executable still plays level 1 to its pass dialog;
// a script that cannot be run stops the executable before anything starts.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script.h"
#include "data/levels.h"
#include "data_test_support.h"

namespace {

// Runs spotdiff headless with the script; returns its exit status.
int RunScript(const testsupport::TempSaveFolder& save, const std::string& script) {
    const std::string command =
        "SDL_VIDEODRIVER=dummy " SPOTDIFF_BINARY_DIR
        "/spotdiff --headless --offline --res-dir " SPOTDIFF_SOURCE_DIR "/res --save-dir " +
        save.path().string() + " --script " + script + " 2>" + (save.path() / "stderr").string();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameScriptTest, PlayLevelOneScriptReachesThePassDialog) {
    testsupport::TempSaveFolder save;
    EXPECT_EQ(RunScript(save, SPOTDIFF_SOURCE_DIR "/tools/scripts/play_level1.txt"), 0)
        << testsupport::ReadFile(save.path() / "stderr");
    const auto record = nlohmann::json::parse(testsupport::ReadFile(save.path() / "save.json"));
    EXPECT_EQ(record["maxLvl"], 2);
}

// The memory figure of visiting the levels counts every level: a new level needs
// its block in the script, and this says so.
TEST(GameScriptTest, VisitLevelsScriptEntersEachLevelOfTheCount) {
    const app::Script script =
        app::LoadScript(SPOTDIFF_SOURCE_DIR "/tools/scripts/visit_levels.txt");
    std::set<int> entered;
    for (const app::ScriptCommand& command : script.commands) {
        if (command.kind != app::ScriptCommand::Kind::Expect) continue;
        for (int lvl = 1; lvl <= levels::MAX_LVL_NUM + 1; ++lvl)
            if (command.text == "第" + std::to_string(lvl) + "关") entered.insert(lvl);
    }
    std::set<int> every;
    for (int lvl = 1; lvl <= levels::MAX_LVL_NUM; ++lvl) every.insert(lvl);
    EXPECT_EQ(entered, every);
}

TEST(GameScriptTest, ScriptsThatCannotRunEndWithStatusTwo) {
    struct Case {
        const char* name;
        // Written to the script file; null: the script is a folder. A check that
        // fails comes first, so that a script run by mistake ends at once.
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a folder", nullptr, "it is a folder"},
        {"a wait of more than an hour", "expect-active Nope\nwait 3600.5\n",
         "SECONDS is more than an hour"},
        {"a wait that never ends", "expect-active Nope\nwait 1e9\n",
         "SECONDS is more than an hour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempSaveFolder save;
        const auto script = save.path() / "script";
        if (c.text)
            testsupport::WriteFile(script, c.text);
        else
            std::filesystem::create_directory(script);
        EXPECT_EQ(RunScript(save, script.string()), 2);
        const std::string err = testsupport::ReadFile(save.path() / "stderr");
        EXPECT_NE(err.find("spotdiff: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(save.path() / "save.json")) << "nothing started";
    }
    // An hour itself is a wait like any other.
    EXPECT_EQ(app::ParseScript("wait 3600\n", "hour.txt").commands.at(0).seconds, 3600);
}

}  // namespace
