#pragma once
// Checks the level resources res/LvlPre/Lvl-1.. up to the level count with the level
// checker's rules (puzzle/level_check.h), reading them from their files. Used by levelgen
// after it writes the levels and by the tests.
#include <string>
#include <vector>

#include "puzzle/level_check.h"

namespace levelcheck {

struct AllLevelsResult {
    std::vector<int> spotCounts;
    std::vector<std::string> problems;  // each prefixed with its level's name
};

// Checks one level given its parsed node tree; pictures are read from resDir.
LevelResult CheckLevelJson(const nlohmann::json& root, int level, const std::string& resDir);
LevelResult CheckLevel(const std::string& resDir, int level);

// Every level, the ring marker, and difficulty that grows: no level has fewer spots
// than the one before it, and the last has more than the first.
AllLevelsResult CheckAllLevels(const std::string& resDir);

}  // namespace levelcheck
