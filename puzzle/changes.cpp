/*
 * Packs the arguments of each kind of difference into a Change; fields a kind has no use for stay
 * empty, with factor at 1.
 */
#include "puzzle/changes.h"

namespace levelgen {

Change AddObject(Object object, const std::string& drawnBelow) {
    // target names the neighbour, not the new object.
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

}  // namespace levelgen
