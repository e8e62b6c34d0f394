/*
 * Turns JSON trees into live node trees and back. A file is read once into a shared Prefab;
 * instantiating it checks the depth, builds all nodes and components apart from the scene, and
 * only then attaches the tree to its parent, which runs its creation. Clone goes the same way from
 * a serialized live tree, but without the depth check. Component types are looked up in one
 * process-wide table, so a type must be registered before a tree that uses it is built.
 * Instantiating logs malformed trees and returns null, while Build throws.
 */
#include "platform/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace plat {

namespace {
// A function-local static is made on first use, so types can be registered from static
// initialisers whatever order those run in.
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
    // Two numbers leave z to the fallback: "scale": [2, 3] with Vec3::One() gives (2, 3, 1). An
    // element that is not a number makes get throw.
    return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : fallback.z};
}

// Stands in for a missing list, so that a loop can pick between two references without copying any
// JSON.
const nlohmann::json kNone = nlohmann::json::array();

// The list under `key`, or null when there is none.
const nlohmann::json* ListAt(const nlohmann::json& tree, const char* key) {
    const auto it = tree.find(key);
    if (it == tree.end()) return nullptr;
    if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list");
    // Points into `tree`, so it is good only while that tree lives and stays unchanged.
    return &*it;
}

// How deep the nodes of a tree nest, and the values of any one node's settings (its
// keys but "children"), counted without recursion. Copying or comparing a value
// recurses once per level of it, so a deep one would run out of stack.
struct Nesting {
    std::size_t nodes = 0;
    std::size_t values = 0;
};
// Walks the tree with its own stack of work. The root is node level 1 and a setting's value is
// value level 1: {"name": "A", "children": [{"pos": [1, 2]}]} gives 2 for nodes and 2 for values,
// the list being level 1 and its numbers level 2.
Nesting NestingOf(const nlohmann::json& tree) {
    Nesting deepest;
    struct Todo {
        const nlohmann::json* json;
        std::size_t nodeLevel;
        std::size_t valueLevel;  // 0: the json is a node
    };
    std::vector<Todo> todo{{&tree, 1, 0}};
    while (!todo.empty()) {
        // Copied, not referenced: the pop and the pushes below would leave a reference dangling.
        const Todo t = todo.back();
        todo.pop_back();
        if (t.valueLevel == 0) {
            deepest.nodes = std::max(deepest.nodes, t.nodeLevel);
            if (!t.json->is_object()) {
                // A child that is not an object is measured as a value; MakeNode throws on it
                // later.
                todo.push_back({t.json, t.nodeLevel, 1});
                continue;
            }
            for (auto it = t.json->begin(); it != t.json->end(); ++it) {
                // "children" that is not a list is measured like any other setting; ListAt refuses
                // it when the tree is built.
                if (it.key() == "children" && it->is_array())
                    for (const auto& child : *it) todo.push_back({&child, t.nodeLevel + 1, 0});
                else
                    todo.push_back({&*it, t.nodeLevel, 1});
            }
            continue;
        }
        deepest.values = std::max(deepest.values, t.valueLevel);
        if (t.json->is_structured())
            for (const auto& value : *t.json)
                todo.push_back({&value, t.nodeLevel, t.valueLevel + 1});
    }
    return deepest;
}

// A depth of exactly kMaxDepth still passes. Nodes and settings are limited separately, so a deep
// tree of shallow nodes is judged by its nodes alone.
void CheckDepth(const nlohmann::json& tree) {
    const Nesting nesting = NestingOf(tree);
    const std::string limit = std::to_string(Resources::kMaxDepth) + " levels";
    if (nesting.nodes > Resources::kMaxDepth)
        throw std::runtime_error("nodes nest deeper than " + limit);
    if (nesting.values > Resources::kMaxDepth)
        throw std::runtime_error("a node's settings nest deeper than " + limit);
}

// One node with its components, without its children.
std::unique_ptr<Node> MakeNode(const nlohmann::json& tree, const std::string& where) {
    // A name, flag or vector of the wrong type throws and so fails the whole tree, whereas an
    // unknown component or one with bad settings is logged and the node is still made.
    auto node = std::make_unique<Node>(tree.value("name", std::string("Node")));
    node->SetActive(tree.value("active", true));
    node->SetLocalPosition(Vec3From(tree, "pos", {}));
    node->SetLocalScale(Vec3From(tree, "scale", Vec3::One()));
    const Vec3 size = Vec3From(tree, "size", {});
    node->SetSize({size.x, size.y});
    const nlohmann::json* components = ListAt(tree, "components");
    for (const auto& settings : components ? *components : kNone) {
        // Outside the try below: an entry that is not an object, or a type that is not a string,
        // fails the whole tree.
        const std::string type = settings.value("type", std::string());
        auto component = ComponentRegistry::Create(type);
        if (!component) {
            Log::Error("resource " + where + ": unknown component type '" + type + "' on node '" +
                       node->name() + "'");
            continue;
        }
        // A component that throws here is still added to the node, with whatever Configure had set
        // by then; if Configure threw, "enabled" is not applied.
        try {
            component->Configure(settings);
            component->SetEnabled(settings.value("enabled", true));
        } catch (const std::exception& e) {
            Log::Error("resource " + where + ": bad settings of " + type + " on node '" +
                       node->name() + "': " + e.what());
        }
        node->AddComponent(std::move(component));
    }
    return node;
}

// Parents before children, through a list of the ones still to do rather than
// recursion: copies of live trees may nest far deeper than the stack allows.
std::unique_ptr<Node> BuildTree(const nlohmann::json& tree, const std::string& where) {
    auto root = MakeNode(tree, where);
    std::vector<std::pair<const nlohmann::json*, Node*>> todo{{&tree, root.get()}};
    while (!todo.empty()) {
        // Copied out before the pop. The raw pointers stay good because each node is owned by its
        // parent and the JSON does not change meanwhile. Siblings keep their listed order, though
        // the last one's children are filled in first.
        const auto [json, node] = todo.back();
        todo.pop_back();
        if (const nlohmann::json* children = ListAt(*json, "children"))
            for (const auto& child : *children)
                todo.emplace_back(&child, &node->AttachChild(MakeNode(child, where)));
    }
    return root;
}

// A node's own part of its stored form, with an empty list of children.
nlohmann::json NodeJson(const Node& node) {
    // Writes the keys that MakeNode reads, so that a tree passes through Serialize and BuildTree
    // with its nodes intact.
    const Vec3 p = node.localPosition(), s = node.localScale();
    nlohmann::json components = nlohmann::json::array();
    for (const Component* c : node.Components()) {
        nlohmann::json settings = c->Settings();
        // Set after Settings(), so it wins over a "type" key among the settings.
        settings["type"] = c->TypeName();
        // Stored only when false, as MakeNode takes a missing "enabled" as true.
        if (!c->enabled()) settings["enabled"] = false;
        components.push_back(std::move(settings));
    }
    return {{"name", node.name()},
            {"active", node.activeSelf()},
            {"pos", {p.x, p.y, p.z}},
            {"scale", {s.x, s.y, s.z}},
            {"size", {node.size().x, node.size().y}},
            {"components", std::move(components)},
            {"children", nlohmann::json::array()}};
}

// Binary mode keeps line ends as they are in the file. An empty file gives an empty string; only
// one that cannot be opened gives nullopt.
std::optional<std::string> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
}  // namespace

// Registering a name again replaces its earlier factory.
void ComponentRegistry::Register(const std::string& typeName, Factory factory) {
    factories()[typeName] = std::move(factory);
}

// Null for a name nobody registered; MakeNode logs that and goes on.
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

// Later calls for the same path share the first Prefab and do not look at the file again. Failures
// are not remembered, so each further call reads the file and logs again.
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
        CheckDepth(prefab->tree);
    } catch (const std::exception& e) {
        Log::Error("resource malformed: " + path + ": " + e.what());
        return nullptr;
    }
    // Stored only once parsing and the checks have passed, so the cache holds no malformed tree.
    prefabs_[path] = prefab;
    return prefab;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    // The order matters: where both files exist, the .json one wins.
    for (const char* ext : {".json", ".txt"})
        if (auto text = ReadFile(FilePath(path, ext))) return text;
    Log::Error("resource not found: " + path);
    return std::nullopt;
}

std::unique_ptr<Node> Resources::Build(const nlohmann::json& tree, const std::string& where) {
    // Has to precede BuildTree, which copies and reads settings by value. It throws, so callers
    // other than BuildOrLog must be ready to catch.
    CheckDepth(tree);
    return BuildTree(tree, where);
}

namespace {
// Attaches a built tree and runs its creation; null when that destroyed the tree or
// threw. A tree whose creation threw is destroyed: half-created, nobody can use it.
Node* AttachCreated(std::unique_ptr<Node> tree, Node& parent, const std::string& where) {
    // Taken before the move empties `tree`. It tells afterwards whether the nodes still exist,
    // since code run by their creation may destroy them.
    const Ref<Node> ref(*tree);
    try {
        parent.AttachChild(std::move(tree));
    } catch (const std::exception& e) {
        Log::Error("resource " + where + ": creation failed: " + e.what());
        // The reference is asked again because the tree may already be gone by the time the
        // exception arrives.
        if (Node* half = ref.get()) half->DestroyImmediate();
        return nullptr;
    } catch (...) {
        Log::Error("resource " + where + ": creation failed: a non-standard exception");
        if (Node* half = ref.get()) half->DestroyImmediate();
        return nullptr;
    }
    return ref.get();
}

// The built tree, or null with the malformed line.
std::unique_ptr<Node> BuildOrLog(const nlohmann::json& tree, const std::string& where) {
    try {
        return Resources::Build(tree, where);
    } catch (const std::exception& e) {
        Log::Error("resource malformed: " + where + ": " + e.what());
        return nullptr;
    }
}
}  // namespace

// The parent owns the new tree; the pointer returned is only for looking at it, and is null if
// building or creation failed.
Node* Resources::Instantiate(const Prefab& prefab, Node& parent) {
    std::unique_ptr<Node> tree = BuildOrLog(prefab.tree, prefab.path);
    return tree ? AttachCreated(std::move(tree), parent, prefab.path) : nullptr;
}

Node* Resources::Instantiate(const std::string& path, Node& parent) {
    // Holding its own share keeps the prefab alive for as long as the instantiation runs.
    auto prefab = LoadPrefab(path);
    return prefab ? Instantiate(*prefab, parent) : nullptr;
}

// Uses only the children of the prefab's root; the root's own settings and components are ignored.
// Each child is built and attached separately, so one that fails is logged and the next ones still
// appear.
void Resources::InstantiateChildren(const Prefab& prefab, Node& parent) {
    const nlohmann::json* children = nullptr;
    try {
        children = ListAt(prefab.tree, "children");
    } catch (const std::exception& e) {
        Log::Error("resource malformed: " + prefab.path + ": " + e.what());
        return;
    }
    for (const auto& child : children ? *children : kNone)
        if (std::unique_ptr<Node> tree = BuildOrLog(child, prefab.path))
            AttachCreated(std::move(tree), parent, prefab.path);
}

nlohmann::json Resources::Serialize(const Node& root) {
    nlohmann::json out = NodeJson(root);
    // Filled in place, parents first: each list of children is complete before
    // anything points into it, so the pointers stay good.
    std::vector<std::pair<const Node*, nlohmann::json*>> todo{{&root, &out}};
    while (!todo.empty()) {
        // The pair is copied before the pop; `json` points at the node's finished entry, whose
        // "children" is still the empty list from NodeJson.
        const auto [node, json] = todo.back();
        todo.pop_back();
        nlohmann::json& children = (*json)["children"];
        const std::vector<Node*> nodes = node->Children();
        for (const Node* c : nodes) children.push_back(NodeJson(*c));
        for (std::size_t i = 0; i < nodes.size(); ++i) todo.emplace_back(nodes[i], &children[i]);
    }
    return out;
}

// The source is fully serialized and rebuilt before anything is attached, so `parent` may lie
// inside `source` without the copy including itself. A component carries over only what its
// Settings() reports. Exceptions while building reach the caller; those from creation are logged
// and give null.
Node* Resources::Clone(const Node& source, Node& parent) {
    // A live tree is not a resource: no depth limit.
    const std::string where = "clone of " + source.name();
    return AttachCreated(BuildTree(Serialize(source), where), parent, where);
}

}  // namespace plat
