#include "platform/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/log.h"

namespace plat {

namespace {
std::map<std::string, ComponentRegistry::Factory>& factories() {
    static std::map<std::string, ComponentRegistry::Factory> f;
    return f;
}

// A missing key keeps the fallback; a present one must be 2 or 3 numbers.
Vec3 Vec3From(const nlohmann::json& tree, const char* key, Vec3 fallback) {
    const auto it = tree.find(key);
    if (it == tree.end()) return fallback;
    const nlohmann::json& j = *it;
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        throw std::runtime_error(std::string("\"") + key + "\" is not a list of 2 or 3 numbers");
    return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : fallback.z};
}

std::optional<std::string> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
}  // namespace

void ComponentRegistry::Register(const std::string& typeName, Factory factory) {
    factories()[typeName] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
    auto it = factories().find(typeName);
    return it == factories().end() ? nullptr : it->second();
}

std::string Resources::FilePath(const std::string& path, const std::string& extension) const {
    return root_ + "/" + path + extension;
}

bool Resources::Exists(const std::string& path, const std::string& extension) const {
    return std::filesystem::is_regular_file(FilePath(path, extension));
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(const std::string& path) {
    if (auto it = prefabs_.find(path); it != prefabs_.end()) return it->second;
    const auto text = ReadFile(FilePath(path, ".json"));
    if (!text) {
        Log::Error("resource not found: " + path);
        return nullptr;
    }
    auto prefab = std::make_shared<Prefab>();
    prefab->path = path;
    try {
        prefab->tree = nlohmann::json::parse(*text);
        if (!prefab->tree.is_object() || !prefab->tree.contains("name"))
            throw std::runtime_error("the root is not a node object with a name");
    } catch (const std::exception& e) {
        Log::Error("resource malformed: " + path + ": " + e.what());
        return nullptr;
    }
    prefabs_[path] = prefab;
    return prefab;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    for (const char* ext : {".json", ".txt"})
        if (auto text = ReadFile(FilePath(path, ext))) return text;
    Log::Error("resource not found: " + path);
    return std::nullopt;
}

std::unique_ptr<Node> Resources::Build(const nlohmann::json& tree, const std::string& where) {
    auto node = std::make_unique<Node>(tree.value("name", std::string("Node")));
    node->SetActive(tree.value("active", true));
    node->SetLocalPosition(Vec3From(tree, "pos", {}));
    node->SetLocalScale(Vec3From(tree, "scale", Vec3::One()));
    const Vec3 size = Vec3From(tree, "size", {});
    node->SetSize({size.x, size.y});
    for (const auto& settings : tree.value("components", nlohmann::json::array())) {
        const std::string type = settings.value("type", std::string());
        auto component = ComponentRegistry::Create(type);
        if (!component) {
            Log::Error("resource " + where + ": unknown component type '" + type + "' on node '" +
                       node->name() + "'");
            continue;
        }
        try {
            component->Configure(settings);
            component->SetEnabled(settings.value("enabled", true));
        } catch (const std::exception& e) {
            Log::Error("resource " + where + ": bad settings of " + type + " on node '" +
                       node->name() + "': " + e.what());
        }
        node->AddComponent(std::move(component));
    }
    for (const auto& child : tree.value("children", nlohmann::json::array()))
        node->AttachChild(Build(child, where));
    return node;
}

namespace {
// The attached tree, or null when its own creation callbacks destroyed it.
Node* AttachAlive(std::unique_ptr<Node> tree, Node& parent) {
    const Ref<Node> ref(*tree);
    parent.AttachChild(std::move(tree));
    return ref.get();
}
}  // namespace

Node* Resources::Instantiate(const Prefab& prefab, Node& parent) {
    std::unique_ptr<Node> tree;
    try {
        tree = Build(prefab.tree, prefab.path);
    } catch (const std::exception& e) {
        Log::Error("resource malformed: " + prefab.path + ": " + e.what());
        return nullptr;
    }
    return AttachAlive(std::move(tree), parent);
}

Node* Resources::Instantiate(const std::string& path, Node& parent) {
    auto prefab = LoadPrefab(path);
    return prefab ? Instantiate(*prefab, parent) : nullptr;
}

void Resources::InstantiateChildren(const Prefab& prefab, Node& parent) {
    try {
        for (const auto& child : prefab.tree.value("children", nlohmann::json::array()))
            parent.AttachChild(Build(child, prefab.path));
    } catch (const std::exception& e) {
        Log::Error("resource malformed: " + prefab.path + ": " + e.what());
    }
}

nlohmann::json Resources::Serialize(const Node& node) {
    const Vec3 p = node.localPosition(), s = node.localScale();
    nlohmann::json j = {{"name", node.name()},
                        {"active", node.activeSelf()},
                        {"pos", {p.x, p.y, p.z}},
                        {"scale", {s.x, s.y, s.z}},
                        {"size", {node.size().x, node.size().y}}};
    nlohmann::json components = nlohmann::json::array();
    for (const Component* c : node.Components()) {
        nlohmann::json settings = c->Settings();
        settings["type"] = c->TypeName();
        if (!c->enabled()) settings["enabled"] = false;
        components.push_back(std::move(settings));
    }
    j["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    for (const Node* c : node.Children()) children.push_back(Serialize(*c));
    j["children"] = std::move(children);
    return j;
}

Node* Resources::Clone(const Node& source, Node& parent) {
    return AttachAlive(Build(Serialize(source), "clone of " + source.name()), parent);
}

}  // namespace plat
