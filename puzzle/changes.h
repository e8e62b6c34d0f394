#pragma once
// A level as the generator draws it: its objects and its differences.
// The top copy is the scene as it is, the bottom copy the scene with the changes.
#include <string>
#include <vector>

#include "puzzle/shapes.h"

namespace levelgen {

// No change moves an object: a ring can only sit on one place, and a player looking at
// either copy must find the difference inside it.
enum class ChangeKind { Add, Remove, Recolour, Resize };

struct Change {
    ChangeKind kind;
    std::string target;  // the object changed (Add: the object drawn just above the new one)
    std::string part;    // Recolour: the part, or every shape when empty
    std::string colour;
    float factor = 1;
    Object added;
};

Change AddObject(Object object, const std::string& drawnBelow = "");
Change RemoveObject(const std::string& name);
Change Recolour(const std::string& name, const std::string& part, const std::string& colour);
Change Resize(const std::string& name, float factor);

struct Level {
    std::string theme;
    std::vector<Object> scene;  // drawn first to last
    std::vector<Change> changes;

    void Put(Object o) { scene.push_back(std::move(o)); }
};

}  // namespace levelgen
