#pragma once
// A list of listeners, each owned by a node or component: once its owner is
// destroyed a listener is skipped, then dropped. Invoke calls a snapshot, so a
// listener may add or remove listeners (itself included) while it runs; each runs
// in its own guarded call, so one that throws is logged and the next still runs.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/guarded_call.h"
#include "platform/object.h"

namespace plat {

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = int;

    // `failureText` starts the error line of a listener that throws; a string
    // literal, kept, not copied.
    explicit Event(const char* failureText) : failureText_(failureText) {}

    // The listener may capture its owner's `this`: it is never called once the
    // owner is gone.
    ListenerId AddListener(const Object& owner, Listener listener) {
        DropOrphans();
        listeners_.push_back(
            {nextId_, Ref<const Object>(owner), std::make_shared<Listener>(std::move(listener))});
        return nextId_++;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    // Listeners whose owner is alive.
    std::size_t ListenerCount() const {
        // Not std::ranges: the browser build's library (emscripten 3.1.6) lacks it.
        return static_cast<std::size_t>(
            std::count_if(listeners_.begin(), listeners_.end(),
                          [](const Entry& e) { return static_cast<bool>(e.owner); }));
    }

    void Invoke(Args... args) {
        DropOrphans();
        const auto snapshot = listeners_;
        for (const Entry& e : snapshot) {
            // An earlier listener may have destroyed this one's owner.
            if (const Object* owner = e.owner.get())
                GuardedCall(failureText_, owner, [&] { (*e.call)(args...); });
        }
    }

  private:
    struct Entry {
        ListenerId id;
        Ref<const Object> owner;
        std::shared_ptr<Listener> call;
    };
    void DropOrphans() {
        std::erase_if(listeners_, [](const Entry& e) { return !e.owner; });
    }

    const char* failureText_;
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace plat
