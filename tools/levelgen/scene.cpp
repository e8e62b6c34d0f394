#include "tools/levelgen/scene.h"

namespace levelgen {
namespace {

// Filled by the scene files' static objects, so it must exist before any of them.
std::vector<SceneEntry>& Registry() {
    static std::vector<SceneEntry> scenes;
    return scenes;
}

}  // namespace

SceneFor::SceneFor(int number, MakeScene make) {
    Registry().push_back({number, make});
}

const std::vector<SceneEntry>& Scenes() {
    return Registry();
}

}  // namespace levelgen
