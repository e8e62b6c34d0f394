#pragma once
// The game's one-of-a-kind objects (its singletons: the panel manager, the ad
// manager, the save record, the network clock...): each made on first use,
// owned by the context and destroyed with it, newest first. The engine owns
// the one context of a run and hands it its scene tree, the way to the engine's
// systems where no node is at hand; a test without an engine may hold one of its own.
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace plat {

class SceneTree;

class Context {
  public:
    // At most one at a time: it is the current one until it is destroyed.
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The running engine's context; throws when there is none. The one way in from
    // nowhere, and it stays: the game's `X.Ins()` accessors and its delayed calls take
    // no node, so they find the run here.
    static Context& Current();
    static bool Exists();

    // The scene tree of the engine that owns this context; throws in a context of
    // its own. Code without a node reaches the systems through it
    // (`Context::Current().tree().resources()`).
    SceneTree& tree() const;
    bool HasTree() const { return tree_ != nullptr; }
    void SetTree(SceneTree* tree) { tree_ = tree; }

    // The T of this context, made by `make()` (a std::unique_ptr<T>) on first use.
    // A throwing `make` leaves nothing behind: the next call tries again.
    template <class T, class Make>
    T& Get(Make&& make);
    template <class T>
    T& Get() {
        return Get<T>([] { return std::make_unique<T>(); });
    }
    // The next Get makes a fresh T. The old one lives on until the context ends,
    // so references taken before stay valid.
    template <class T>
    void Forget();

  private:
    struct Owned {
        virtual ~Owned() = default;
    };
    template <class T>
    struct Holder : Owned {
        std::unique_ptr<T> object;
    };

    SceneTree* tree_ = nullptr;
    std::recursive_mutex mutex_;  // a constructor may read another singleton
    std::unordered_map<std::type_index, void*> current_;
    std::vector<std::unique_ptr<Owned>> owned_;  // in the order made
};

template <class T, class Make>
T& Context::Get(Make&& make) {
    std::lock_guard lock(mutex_);
    if (const auto found = current_.find(typeid(T)); found != current_.end())
        return *static_cast<T*>(found->second);
    auto holder = std::make_unique<Holder<T>>();
    holder->object = make();
    T& made = *holder->object;
    owned_.push_back(std::move(holder));
    current_[typeid(T)] = &made;
    return made;
}

template <class T>
void Context::Forget() {
    std::lock_guard lock(mutex_);
    current_.erase(typeid(T));
}

}  // namespace plat
