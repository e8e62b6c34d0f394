#pragma once
// Object pools registered by name. A pool's items are named node-tree resources;
// spawning gives an active node under the given parent (a new one is built when
// none is free), despawning deactivates it and takes it back.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/scene.h"

namespace plat {

class ObjectPool : public Component {
    SPOT_COMPONENT(ObjectPool)
  public:
    const std::string& poolName() const { return poolName_; }
    void AddItem(const std::string& itemName, const std::string& resourcePath);
    // Null, with an error line, for an unknown item or a resource that cannot load.
    Node* Spawn(const std::string& itemName, Node& parent);
    void Despawn(Node& node);
    std::size_t FreeCount(const std::string& itemName) const;

    void OnCreated() override;
    void OnDestroyed() override;
    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;

  private:
    std::string poolName_;
    std::map<std::string, std::string> itemResources_;
    // Free items of one name, the last given back on top; the keys tell a second
    // despawn of the same item without a scan.
    struct FreeList {
        std::vector<Ref<Node>> items;
        std::unordered_set<std::uint64_t> keys;
    };
    std::map<std::string, FreeList> free_;
};

class PoolRegistry {
  public:
    void Register(ObjectPool& pool);
    void Unregister(ObjectPool& pool);
    // Null when no pool of that name exists.
    ObjectPool* Get(const std::string& name) const;

  private:
    std::map<std::string, Ref<ObjectPool>> pools_;
};

}  // namespace plat
