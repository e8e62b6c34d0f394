#pragma once
// How a panel is displayed; read only by a stack-based panel manager.
#include <cstdint>

enum class UIFormsType : std::int32_t { Normal = 0, Fixed = 1, PopUp = 2 };
enum class UIFormsShowMode : std::int32_t { Normal = 0, ReverseChange = 1, HideOther = 2 };
enum class UIFormsLucenyType : std::int32_t {
    Lucency = 0,
    Translucence = 1,
    ImPenetrable = 2,
    Pentrate = 3
};

struct UIType {
    // Showing this panel first empties the manager's panel stack.
    bool IsClearReverseChange = false;
    UIFormsType uiFormsType = UIFormsType::Normal;
    UIFormsShowMode uiFormsShowMode = UIFormsShowMode::Normal;
    UIFormsLucenyType uiFormsLucencyType = UIFormsLucenyType::Lucency;
};
