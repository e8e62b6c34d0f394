#pragma once
// One guarded call for every callback into game code: whatever it throws is
// logged as "<lead><reason> (at <node path>, <component>)" and stops here, so the
// caller goes on with its next callback.
#include <exception>
#include <string_view>
#include <utility>

#include "platform/object.h"

namespace plat {

void LogCallbackFailure(std::string_view lead, const Object* on, std::exception_ptr error);

// `on` is the node or component the callback belongs to, if any; the callback may
// destroy it. False when the callback threw.
template <class F>
bool GuardedCall(std::string_view lead, const Object* on, F&& callback) {
    const Ref<const Object> at(on);
    try {
        std::forward<F>(callback)();
        return true;
    } catch (...) {
        LogCallbackFailure(lead, at.get(), std::current_exception());
        return false;
    }
}

// The same for a loop that runs it for many objects a frame (tweens): the lead's
// length and the object behind the handle are looked up only when the call throws.
template <class T, class F>
bool GuardedCall(const char* lead, const Ref<T>& on, F&& callback) {
    try {
        std::forward<F>(callback)();
        return true;
    } catch (...) {
        LogCallbackFailure(lead, on.get(), std::current_exception());
        return false;
    }
}

}  // namespace plat
