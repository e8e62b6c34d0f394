#pragma once
// Draws and cell parsing for configuration tables.
#include <string_view>
#include <vector>

#include "framework/insertion_ordered_map.h"

namespace SomeUtils {

// The key of the first entry, in the order added, whose value is above a draw
// in [0, 1]; 0 when none is. The values are ascending cumulative thresholds,
// not weights: {7: 0.2, 8: 0.5, 9: 1.0}.
int GetRandomId(const InsertionOrderedMap<int, float>& randomDic);

// "3|5|8" -> 3, 5, 8; " +3| 5 " too: white space around a piece and one
// leading sign are allowed. Empty pieces are kept, so they fail like any piece
// that is not a whole decimal number: std::invalid_argument.
std::vector<int> SpliteCfg(std::string_view str);
// "0.5|1.25" -> 0.5, 1.25; the same rules for decimal numbers.
std::vector<double> SpliteCfgToDb(std::string_view str);

}  // namespace SomeUtils
