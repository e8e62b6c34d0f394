#include "platform/context.h"

#include <atomic>
#include <stdexcept>

namespace plat {
namespace {
std::atomic<Context*> g_current{nullptr};
}  // namespace

Context::Context() {
    Context* none = nullptr;
    if (!g_current.compare_exchange_strong(none, this))
        throw std::logic_error("only one context may exist at a time");
}

Context::~Context() {
    // Gone for every reader first: a destructor that reads a singleton gets an
    // error, not a fresh object in a context being torn down.
    g_current.store(nullptr);
    std::lock_guard lock(mutex_);
    current_.clear();
    while (!owned_.empty()) owned_.pop_back();  // newest first: it may use older ones
}

Context& Context::Current() {
    Context* current = g_current.load();
    if (!current)
        throw std::logic_error("no engine is running: the game's singletons live with it");
    return *current;
}

bool Context::Exists() {
    return g_current.load() != nullptr;
}

SceneTree& Context::tree() const {
    if (!tree_) throw std::logic_error("this context belongs to no engine: it has no scene tree");
    return *tree_;
}

}  // namespace plat
