#pragma once
// A level's node tree as the level panel plays it: its root, the Top and Bottom copies,
// and one Spot in Bottom and one Twin in Top for each spot area (in picture pixels).
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "puzzle/shapes.h"

namespace levelgen {

nlohmann::ordered_json LevelTree(const std::string& rootName, const std::string& topSprite,
                                 const std::string& bottomSprite, const std::vector<Bounds>& spots);

// The tree as stored in res/LvlPre/: indented by two, arrays of numbers on one line.
std::string LevelTreeText(const nlohmann::ordered_json& tree);

}  // namespace levelgen
