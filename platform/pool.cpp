/*
 * Hands out nodes by item name and takes them back for reuse. Spawn takes from the free list of
 * that name and builds from the prefab only when no live node is left there. Despawn files a node
 * under its current name, which matches the item because Spawn names each new node after it. Pools
 * enter themselves in the registry on creation and leave it on destruction.
 */
#include "platform/pool.h"

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_tree.h"

namespace plat {

void ObjectPool::AddItem(const std::string& itemName, const std::string& resourcePath) {
    itemResources_[itemName] = resourcePath;
}

Node* ObjectPool::Spawn(const std::string& itemName, Node& parent) {
    auto& freeList = free_[itemName];
    // Entries whose node no longer exists are dropped on the way to a live one.
    while (!freeList.items.empty()) {
        const Ref<Node> ref = freeList.items.back();
        freeList.items.pop_back();
        // The key must leave with the entry, or the node's next Despawn would take it for already
        // listed and never offer it again.
        freeList.keys.erase(ref.Key());
        if (Node* n = ref.get()) {
            n->SetParent(parent, false);
            n->SetActive(true);
            return n;
        }
    }
    auto it = itemResources_.find(itemName);
    if (it == itemResources_.end()) {
        Log::Error("pool " + poolName_ + ": no item named " + itemName);
        return nullptr;
    }
    Resources& resources = tree().resources();
    auto prefab = resources.LoadPrefab(it->second);
    if (!prefab) return nullptr;
    // Named and activated before it is attached, so its creation sees the item as spawned.
    nlohmann::json item = prefab->tree;
    item["name"] = itemName;
    item["active"] = true;
    return resources.Instantiate(Prefab{prefab->path, std::move(item)}, parent);
}

void ObjectPool::Despawn(Node& item) {
    item.SetActive(false);
    item.SetParent(node(), false);
    auto& freeList = free_[item.name()];
    const Ref<Node> ref(item);
    // A repeated despawn finds its key present and adds nothing; listed twice, one node could be
    // handed to two callers.
    if (freeList.keys.insert(ref.Key()).second) freeList.items.push_back(ref);
}

std::size_t ObjectPool::FreeCount(const std::string& itemName) const {
    auto it = free_.find(itemName);
    if (it == free_.end()) return 0;
    std::size_t alive = 0;
    // Dead refs stay listed until Spawn pops them, so the list's size could overstate.
    for (const auto& ref : it->second.items) alive += ref ? 1 : 0;
    return alive;
}

void ObjectPool::OnCreated() {
    tree().pools().Register(*this);
}
void ObjectPool::OnDestroyed() {
    tree().pools().Unregister(*this);
}

void ObjectPool::Configure(const nlohmann::json& s) {
    poolName_ = s.value("poolName", poolName_);
    for (const auto& item : s.value("items", nlohmann::json::array()))
        AddItem(item.at("name").get<std::string>(), item.at("resource").get<std::string>());
}

nlohmann::json ObjectPool::Settings() const {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& [name, path] : itemResources_)
        items.push_back({{"name", name}, {"resource", path}});
    return {{"poolName", poolName_}, {"items", items}};
}

void PoolRegistry::Register(ObjectPool& pool) {
    pools_[pool.poolName()] = Ref<ObjectPool>(pool);
}

void PoolRegistry::Unregister(ObjectPool& pool) {
    auto it = pools_.find(pool.poolName());
    // A later pool of the same name may have replaced this entry, which must then stay.
    if (it != pools_.end() && it->second.get() == &pool) pools_.erase(it);
}

ObjectPool* PoolRegistry::Get(const std::string& name) const {
    auto it = pools_.find(name);
    return it == pools_.end() ? nullptr : it->second.get();
}

}  // namespace plat
