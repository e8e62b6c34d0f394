#pragma once
// Resource writing: a level's node tree as the game loads it from LvlPre/.
#include <string>
#include <vector>

#include "puzzle/shapes.h"

namespace levelgen {

// The JSON text of LvlPre/Lvl-<number>: its root, the Top and Bottom copies, and one
// Spot in Bottom and one Twin in Top for each spot area (in picture pixels).
std::string LevelResourceText(int number, const std::vector<Bounds>& spots);

bool WriteText(const std::string& path, const std::string& text);

}  // namespace levelgen
