#pragma once
#include <string_view>

class EditorAndRunTimeUtils {
  public:
    // Every table row class is named after its table with this suffix.
    static constexpr std::string_view CFG_NAME_END = "Config";
};
