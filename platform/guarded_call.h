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
// destroy it. False when the callback threw. `lead` (a string literal or view) is
// measured and the object behind the handle looked up only when the callback throws,
// so a loop that runs it for many objects a frame (tweens) pays for neither.
template <class T, class F>
bool GuardedCall(const auto& lead, const Ref<T>& on, F&& callback) {
    try {
        std::forward<F>(callback)();
        return true;
    } catch (...) {
        LogCallbackFailure(lead, on.get(), std::current_exception());
        return false;
    }
}

// The same for a plain pointer: a handle taken before the call, as the call may
// destroy its object.
template <class F>
bool GuardedCall(std::string_view lead, const Object* on, F&& callback) {
    return GuardedCall(lead, Ref<const Object>(on), std::forward<F>(callback));
}

}  // namespace plat
