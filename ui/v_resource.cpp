/*
 * Builds a resource path from a short path and a mode, then loads a prefab or a text from it
 * through the current context's loader.
 */
#include "ui/v_resource.h"

#include "platform/context.h"
#include "platform/resources.h"
#include "platform/scene_tree.h"

namespace {
// The panel managers load while they are made, with no node at hand.
plat::Resources& Loader() {
    // Fetched anew on each call, so a context must be current whenever LoadRes runs.
    return plat::Context::Current().tree().resources();
}
}  // namespace

std::string VResource::ResPath(const std::string& path, MatchMode mode) {
    switch (mode) {
        case MatchMode::AutoMatch:
            return "Vantle/" + path;
        case MatchMode::UIPanel:
            return "Vantle/Prefab/UIPanel/" + path;
        default:
            return path;
    }
}

template <>
std::shared_ptr<const plat::Prefab> VResource::LoadRes<plat::Prefab>(const std::string& path,
                                                                     MatchMode mode) {
    return Loader().LoadPrefab(ResPath(path, mode));
}

template <>
std::shared_ptr<const std::string> VResource::LoadRes<std::string>(const std::string& path,
                                                                   MatchMode mode) {
    auto text = Loader().LoadText(ResPath(path, mode));
    // A failed load ends here as null; past this point the text is moved into the shared string.
    if (!text) return nullptr;
    return std::make_shared<const std::string>(std::move(*text));
}
