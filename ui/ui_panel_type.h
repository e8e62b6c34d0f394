#pragma once
// The panels of the stack panel manager. A member's name is also the name of
// the panel's resource under "Vantle/Prefab/UIPanel/".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/annotations.h"

enum class UIPanelType : std::int32_t { GamePanel = 0, StartPage = 1 };

inline const VUtils::EnumTable<UIPanelType>& EnumTableOf(UIPanelType) {
    static const VUtils::EnumTable<UIPanelType> table{
        {UIPanelType::GamePanel, "GamePanel", std::nullopt},
        {UIPanelType::StartPage, "StartPage", std::nullopt},
    };
    return table;
}

inline std::string UIPanelTypeName(UIPanelType type) {
    for (const auto& entry : EnumTableOf(type))
        if (entry.value == type) return entry.name;
    return std::to_string(static_cast<std::int32_t>(type));
}

// The member of that exact name (letter case included), if any.
inline std::optional<UIPanelType> UIPanelTypeFromName(std::string_view name) {
    for (const auto& entry : EnumTableOf(UIPanelType{}))
        if (entry.name == name) return entry.value;
    return std::nullopt;
}
