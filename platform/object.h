#pragma once
// Every scene object (node or component) has a slot in one registry. A Ref is a
// slot plus the generation the object had there: once the object is destroyed
// the slot's generation moves on and every Ref to it reads as empty.
#include <cstdint>
#include <type_traits>

namespace plat {

class Tween;

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }
    // The class's own full name: panel cache keys and resource names come from it.
    virtual const char* TypeName() const = 0;

    // The live object in a slot of the given generation, or null.
    static Object* Lookup(std::uint32_t slot, std::uint32_t generation);

    // How many tweens work on this object now, from the frame they are made until they
    // end, are killed or move elsewhere. The tweens keep it.
    int tweensWorking() const { return tweensWorking_; }

  private:
    friend class Tween;
    std::uint32_t slot_;
    std::uint32_t generation_;
    int tweensWorking_ = 0;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, a handle stands for its object
        if (object) {
            slot_ = object->slot();
            generation_ = object->generation();
        }
    }
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // Null once the object has been destroyed.
    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(Object::Lookup(slot_, generation_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Was this handle ever given an object (alive or not)?
    bool WasSet() const { return generation_ != 0; }
    void Reset() { *this = Ref(); }

    std::uint64_t Key() const { return (std::uint64_t{slot_} << 32) | generation_; }
    friend bool operator==(const Ref& a, const Ref& b) {
        return a.slot_ == b.slot_ && a.generation_ == b.generation_;
    }

  private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Handle to a derived class, checked at run time; empty when it is not one.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.get()));
}

// The absence test: true when the handle is unset or its object is destroyed.
template <class T>
bool IsAbsent(const Ref<T>& ref) {
    return !ref;
}

}  // namespace plat
