#pragma once
// Checks the level resources res/LvlPre/Lvl-1.. up to the level count: the node tree the
// level panel expects, tap areas a finger can hit, and pictures that really differ at every
// spot and nowhere else. Used by levelgen after it writes the levels and by the tests.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace plat {
struct ImageRgba;
}

namespace levelcheck {

// About 48 dp at the 1080 px design width.
constexpr double kMinTapSize = 130;
// Outside every spot (grown by the anti-alias margin) no channel may move more than this.
constexpr int kNoiseDifference = 16;

struct LevelResult {
    int spotCount = 0;
    // Clearly differing pixels in the spot where they are fewest.
    int weakestSpotPixels = 0;
    std::vector<std::string> problems;
};

struct AllLevelsResult {
    std::vector<int> spotCounts;
    std::vector<std::string> problems;  // each prefixed with its level's name
};

// "Lvl-" and the number: the resource's file and root node name.
std::string LevelName(int level);

// The largest change of any channel at one pixel of two pictures of the same size.
int MaxChannelDifference(const plat::ImageRgba& a, const plat::ImageRgba& b, int x, int y);

// Checks one level given its parsed node tree; pictures are read from resDir.
LevelResult CheckLevelJson(const nlohmann::json& root, int level, const std::string& resDir);
LevelResult CheckLevel(const std::string& resDir, int level);

// Every level, the ring marker, and difficulty that grows: no level has fewer spots
// than the one before it, and the last has more than the first.
AllLevelsResult CheckAllLevels(const std::string& resDir);

}  // namespace levelcheck
