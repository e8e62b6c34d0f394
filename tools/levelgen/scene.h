#pragma once
// What a scene file gives the generator: a level's objects and its differences
// (puzzle/changes.h). Each scene file registers itself for its level number:
//     const SceneFor kScene{11, Harbour};
#include <vector>

#include "puzzle/changes.h"

namespace levelgen {

using MakeScene = Level (*)();

struct SceneEntry {
    int number;
    MakeScene make;
};

// Registers a scene at start-up; the generator checks that every level has exactly one.
struct SceneFor {
    SceneFor(int number, MakeScene make);
};

// Every registered scene, in no particular order.
const std::vector<SceneEntry>& Scenes();

}  // namespace levelgen
