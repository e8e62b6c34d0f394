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
#include <typeindex>
#include <typeinfo>
#include <vector>

// A handler taking a P. Two handlers are equal when they call the same function
// on the same target object, which is what lets RemoveEventListener find one.
template <class P>
class EventHandler {
  public:
    EventHandler() = default;

    // A member function of a target object; the bus does not own the target.
    template <class C>
    EventHandler(C* target, void (C::*method)(const P&))
        : target_(target),
          kind_(typeid(method)),
          call_([target, method](const P& p) { (target->*method)(p); }) {
        static_assert(sizeof(method) <= sizeof(code_));
        if (target && method)
            std::memcpy(code_.data(), &method, sizeof(method));
        else
            call_ = nullptr;
    }

    // A free function.
    EventHandler(void (*function)(const P&)) : kind_(typeid(function)), call_(function) {
        std::memcpy(code_.data(), &function, sizeof(function));
        if (!function) call_ = nullptr;
    }

    explicit operator bool() const { return static_cast<bool>(call_); }
    void operator()(const P& p) const { call_(p); }

    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        return a.target_ == b.target_ && a.kind_ == b.kind_ && a.code_ == b.code_;
    }

  private:
    struct NoFunction {};
    const void* target_ = nullptr;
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
        list->push_back(std::move(handle));
    }

    // Removes the first occurrence; a key left without handlers is removed.
    void RemoveEventListener(const X& key, const Handler& handle) {
        std::lock_guard lock(mutex_);
        const auto found = dic.find(key);
        if (found == dic.end()) return;
        HandlerList& list = *found->second;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == handle) {
                list.erase(it);
                break;
            }
        }
        if (list.empty()) dic.erase(found);
    }

    void RemoveAllEventListener() {
        std::lock_guard lock(mutex_);
        dic.clear();
    }

    // Walks the live list, re-reading its length each step: a handler added
    // during the dispatch is called in it, and removing one moves the next one
    // into the slot already passed. A handler's exception ends the dispatch.
    void Dispatch(const X& key, const P& p) {
        std::shared_ptr<HandlerList> list;
        {
            std::lock_guard lock(mutex_);
            const auto found = dic.find(key);
            if (found == dic.end()) return;
            list = found->second;  // keeps the list alive if the map is emptied meanwhile
        }
        for (std::size_t index = 0;; ++index) {
            std::optional<Handler> handler;
            {
                std::lock_guard lock(mutex_);
                if (index >= list->size()) return;
                handler = (*list)[index];  // a copy: the list may grow while it runs
            }
            if (*handler) (*handler)(p);
        }
    }

    void Dispatch(const X& key) { Dispatch(key, P()); }

  protected:
    EventBase() = default;
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;

  private:
    using HandlerList = std::vector<Handler>;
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
