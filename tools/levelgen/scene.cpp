#include "tools/levelgen/scene.h"

namespace levelgen {
namespace {

// Filled by the scene files' static objects, so it must exist before any of them.
std::vector<SceneEntry>& Registry() {
    static std::vector<SceneEntry> scenes;
    return scenes;
}

}  // namespace

Change AddObject(Object object, const std::string& drawnBelow) {
    return {ChangeKind::Add, drawnBelow, "", "", 1, std::move(object)};
}
Change RemoveObject(const std::string& name) {
    return {ChangeKind::Remove, name, "", "", 1, {}};
}
Change Recolour(const std::string& name, const std::string& part, const std::string& colour) {
    return {ChangeKind::Recolour, name, part, colour, 1, {}};
}
Change Resize(const std::string& name, float factor) {
    return {ChangeKind::Resize, name, "", "", factor, {}};
}

SceneFor::SceneFor(int number, MakeScene make) {
    Registry().push_back({number, make});
}

const std::vector<SceneEntry>& Scenes() {
    return Registry();
}

}  // namespace levelgen
