#pragma once
// Resources by path without extension, under the res/ folder:
// node trees ("Vantle/Prefab/UIPanel/TipDlg" -> .json), pictures (.png), text.
//
// A node tree is JSON: {"name", "active", "pos": [x,y,z], "scale": [x,y,z],
// "size": [w,h], "components": [{"type": "Image", "enabled": true, ...settings}],
// "children": [...]}. Every key but "name" (and a component's "type") is optional.
// Nodes nest at most kMaxDepth levels, and so do the values of one node's settings
// (lists in lists...): a deeper tree is malformed.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/memory_pictures.h"
#include "platform/scene.h"

namespace plat {

class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(const std::string& typeName, Factory factory);
    // Null when no class of that name is registered.
    static std::unique_ptr<Component> Create(const std::string& typeName);
};

// Makes a component class creatable from resources by its name. Each library
// registers its classes in one call of its own (ui/components.h, ...), which
// also registers the libraries below it; every engine has platform's.
template <class T>
void RegisterComponent() {
    ComponentRegistry::Register(T::kTypeName, [] { return std::make_unique<T>(); });
}
// The widgets and the object pool.
void RegisterPlatformComponents();

// For a program's own object files (tests): registers the class at start.
#define REGISTER_COMPONENT(ClassName)                 \
    static const bool registration_##ClassName = [] { \
        ::plat::RegisterComponent<ClassName>();       \
        return true;                                  \
    }()

struct Prefab {
    std::string path;
    nlohmann::json tree;
};

class Resources {
  public:
    static constexpr std::size_t kMaxDepth = 256;

    explicit Resources(std::string root) : root_(std::move(root)) {}
    const std::string& root() const { return root_; }
    // The file behind a resource path, with the given extension.
    std::string FilePath(const std::string& path, const std::string& extension) const;
    bool Exists(const std::string& path, const std::string& extension) const;

    // Null, with an error line, when missing or malformed. Loaded once.
    std::shared_ptr<const Prefab> LoadPrefab(const std::string& path);
    // The text of "path.json" or "path.txt"; empty, with an error line, when missing.
    std::optional<std::string> LoadText(const std::string& path);

    // Builds the tree as the last child of `parent`; its creation runs at once if
    // `parent` is active in the hierarchy, else in the call that first activates it
    // (which then gets what creation throws). Never throws. Null, with an error line
    // naming the resource ("resource malformed: PATH: why", "resource PATH: creation
    // failed: why"), when the tree is malformed or a creation callback throws; a
    // half-created tree is destroyed, nothing of it stays under `parent`. Null too,
    // without a line, when its own creation callbacks destroyed it.
    Node* Instantiate(const Prefab& prefab, Node& parent);
    Node* Instantiate(const std::string& path, Node& parent);
    // Builds the root's children, not the root (scenes), each one as Instantiate
    // does: a malformed or failing child is logged and left out, the others stay.
    void InstantiateChildren(const Prefab& prefab, Node& parent);
    // A copy of a live node with its components' settings, as the last child of
    // `parent`; null as Instantiate, the line naming "clone of NAME".
    Node* Clone(const Node& source, Node& parent);

    static nlohmann::json Serialize(const Node& node);
    // A detached tree; its creation waits until it is attached. Throws
    // std::runtime_error (or a JSON error) when the tree is malformed or too deep.
    static std::unique_ptr<Node> Build(const nlohmann::json& tree, const std::string& where);

    // Pictures made in memory, drawn under their sprite names before any file.
    MemoryPictures& memoryPictures() { return memoryPictures_; }
    const MemoryPictures& memoryPictures() const { return memoryPictures_; }

  private:
    std::string root_;
    std::map<std::string, std::shared_ptr<const Prefab>> prefabs_;
    MemoryPictures memoryPictures_;
};

}  // namespace plat
