#pragma once
// A list of listeners. Invoke calls a snapshot, so a listener may add or remove
// listeners (itself included) while it runs.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plat {

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = int;

    ListenerId AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::make_shared<Listener>(std::move(listener))});
        return nextId_++;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) {
        const auto snapshot = listeners_;
        for (const Entry& e : snapshot) (*e.call)(args...);
    }

  private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> call;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace plat
