/*
 * Gives each object a slot in a process-wide table and reuses the slots of destroyed ones. The
 * generation changes at both construction and destruction, so a lookup with an old pair finds
 * nothing even after the slot has a new owner.
 */
#include "platform/object.h"

#include <vector>

namespace plat {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
};
struct Registry {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

Object::Object() {
    Registry& r = registry();
    if (r.freeSlots.empty()) {
        slot_ = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back({});
    } else {
        slot_ = r.freeSlots.back();
        r.freeSlots.pop_back();
    }
    Slot& s = r.slots[slot_];
    // A slot's first object gets generation 1, its destruction moves it to 2, and the next object
    // there gets 3.
    ++s.generation;
    if (s.generation == 0) ++s.generation;  // 0 means "never set"
    s.object = this;
    generation_ = s.generation;
}

Object::~Object() {
    Registry& r = registry();
    Slot& s = r.slots[slot_];
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) ++s.generation;
    r.freeSlots.push_back(slot_);
}

Object* Object::Lookup(std::uint32_t slot, std::uint32_t generation) {
    const Registry& r = registry();
    if (slot >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace plat
