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

}  // namespace plat
