#pragma once
// The event bus: a sender names an event by a key and every handler registered
// under that key is called at once, in the sender's thread, in registration order.
#include <any>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/object.h"

// A handler taking a P. Two handlers are equal when they call the same function
// on the same target object, which is what lets RemoveEventListener find one.
template <class P>
class EventHandler {
  public:
    EventHandler() = default;

    // A member function of a target object; the bus does not own the target.
    // A scene object is held by handle: once it is destroyed the handler is dead.
    template <class C>
    EventHandler(C* target, void (C::*method)(const P&)) : target_(target), kind_(typeid(method)) {
        static_assert(sizeof(method) <= sizeof(code_));
        if (!target || !method) return;
        std::memcpy(code_.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<plat::Object, C>) {
            const plat::Ref<C> handle(target);
            handle_ = handle;
            call_ = [handle, method](const P& p) {
                if (C* live = handle.get()) (live->*method)(p);
            };
        } else {
            call_ = [target, method](const P& p) { (target->*method)(p); };
        }
    }

    // A free function.
    EventHandler(void (*function)(const P&)) : kind_(typeid(function)), call_(function) {
        std::memcpy(code_.data(), &function, sizeof(function));
        if (!function) call_ = nullptr;
    }

    explicit operator bool() const { return static_cast<bool>(call_); }
    // A handler whose scene object has been destroyed; it is never called again.
    bool dead() const { return handle_.WasSet() && !handle_; }
    void operator()(const P& p) const { call_(p); }

    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        // The handle tells a new object apart from a destroyed one at the same address.
        return a.target_ == b.target_ && a.handle_ == b.handle_ && a.kind_ == b.kind_ &&
               a.code_ == b.code_;
    }

  private:
    struct NoFunction {};
    const void* target_ = nullptr;
    plat::Ref<plat::Object> handle_;
    std::type_index kind_ = typeid(NoFunction);
    // The bytes of the function or member-function pointer: its identity.
    std::array<unsigned char, 2 * sizeof(void*)> code_{};
    std::function<void(const P&)> call_;
};

// The bus of a concrete class T, payload P and key X. The key map is guarded
// by a lock, so single map operations are safe from any thread; registering,
// removing and dispatching under the same key must still stay on one thread.
template <class T, class P, class X>
class EventBase {
  public:
    using Handler = EventHandler<P>;

    static T& Instance() {
        static T instance;
        return instance;
    }

    void AddEventListener(const X& key, Handler handle) {
        std::lock_guard lock(mutex_);
        std::shared_ptr<HandlerList>& list = dic[key];
        if (!list) list = std::make_shared<HandlerList>();
        list->handlers.push_back(std::move(handle));
    }

    // Removes the first occurrence; a key left without handlers is removed.
    void RemoveEventListener(const X& key, const Handler& handle) {
        std::lock_guard lock(mutex_);
        const auto found = dic.find(key);
        if (found == dic.end()) return;
        std::vector<Handler>& handlers = found->second->handlers;
        for (auto it = handlers.begin(); it != handlers.end(); ++it) {
            if (*it == handle) {
                handlers.erase(it);
                break;
            }
        }
        if (handlers.empty()) dic.erase(found);
    }

    void RemoveAllEventListener() {
        std::lock_guard lock(mutex_);
        dic.clear();
    }

    // Walks the live list, re-reading its length each step: a handler added
    // during the dispatch is called in it, and removing one moves the next one
    // into the slot already passed. A handler's exception ends the dispatch.
    // A handler whose object is gone is skipped, and dropped when no other
    // dispatch walks the list, so no walker loses its place.
    void Dispatch(const X& key, const P& p) {
        std::shared_ptr<HandlerList> list;
        {
            std::lock_guard lock(mutex_);
            const auto found = dic.find(key);
            if (found == dic.end()) return;
            list = found->second;  // keeps the list alive if the map is emptied meanwhile
            ++list->walkers;
        }
        const Walking walking{*this, *list};
        for (std::size_t index = 0;; ++index) {
            std::optional<Handler> handler;
            {
                std::lock_guard lock(mutex_);
                std::vector<Handler>& handlers = list->handlers;
                while (index < handlers.size() && handlers[index].dead() && list->walkers == 1)
                    handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(index));
                if (index >= handlers.size()) {
                    if (handlers.empty()) EraseIfListed(key, list);
                    return;
                }
                handler = handlers[index];  // a copy: the list may grow while it runs
            }
            if (*handler && !handler->dead()) (*handler)(p);
        }
    }

    void Dispatch(const X& key) { Dispatch(key, P()); }

  protected:
    EventBase() = default;
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;

  private:
    struct HandlerList {
        std::vector<Handler> handlers;
        int walkers = 0;  // dispatches walking it now
    };
    // Counts a dispatch out however it ends, a handler's exception included.
    struct Walking {
        EventBase& bus;
        HandlerList& list;
        ~Walking() {
            std::lock_guard lock(bus.mutex_);
            --list.walkers;
        }
    };

    // Caller holds the lock. Only the list still stored under key is removed.
    void EraseIfListed(const X& key, const std::shared_ptr<HandlerList>& list) {
        const auto found = dic.find(key);
        if (found != dic.end() && found->second == list) dic.erase(found);
    }

    std::mutex mutex_;
    std::map<X, std::shared_ptr<HandlerList>> dic;
};

// A small bag of named values sent with an event.
class EventMsg {
  public:
    std::map<std::string, std::any> data;

    // The value under key, or an empty any.
    std::any GetData(const std::string& key) const;
    // Stores a new key and returns this message for chaining; a key already
    // there keeps its value, logs an error and gives nullptr.
    EventMsg* SetData(const std::string& key, std::any value);
};

// The bus of the game: text keys, EventMsg payloads.
class EventManager : public EventBase<EventManager, EventMsg, std::string> {
  public:
    EventManager() = default;

    static void AddListener(const std::string& key, Handler action);
    static void RemoveListener(const std::string& key, const Handler& action);
    static void RemoveAllListener();
    static void SendMessage(const std::string& key, const EventMsg& msg);
    // The key as decimal text: 7 reaches the handlers of "7".
    static void SendMessage(int key, const EventMsg& msg);
    static void SendMessage(int key);
};
