#pragma once
// Resource paths of the framework, under its root folder "Vantle/".
#include <cstdint>
#include <memory>
#include <string>

namespace plat {
struct Prefab;
}

class VResource {
  public:
    enum class MatchMode : std::int32_t {
        AutoMatch = 1,  // "Vantle/" + path
        Animation = 2,
        Material = 3,
        NodeTemplate = 4,
        Scene = 5,
        DataAsset = 6,
        TextFile = 7,
        UIPanel = 8,  // "Vantle/Prefab/UIPanel/" + path
        Other = 9,
    };

    // Meant for the progress of a scene load; nothing sets or reads it.
    static inline float LoadSceneProgress = 0;

    // The path unchanged for every mode but AutoMatch and UIPanel.
    static std::string ResPath(const std::string& path, MatchMode mode);
    // The resource at ResPath(path, mode), or null (the loader logs why).
    // T is plat::Prefab (a node tree) or std::string (a text).
    template <class T>
    static std::shared_ptr<const T> LoadRes(const std::string& path, MatchMode mode);
};

template <>
std::shared_ptr<const plat::Prefab> VResource::LoadRes<plat::Prefab>(const std::string& path,
                                                                     MatchMode mode);
template <>
std::shared_ptr<const std::string> VResource::LoadRes<std::string>(const std::string& path,
                                                                   MatchMode mode);
