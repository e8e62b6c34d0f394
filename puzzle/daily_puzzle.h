#pragma once
// The puzzle of the day: a scene composed from the prop library for the day's date, both
// copies drawn, its spots made as for the stored levels and judged by the level checker's
// rules. The same day gives the same puzzle on every build and in the browser.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image_file.h"

namespace puzzle {

struct CivilDay {
    int year, month, day;
};

// A pixel rectangle [x0, x1) x [y0, y1) in the picture, the same place in both copies.
struct PuzzleSpot {
    int x0, y0, x1, y1;
};

struct DailyPuzzle {
    CivilDay day;
    std::string theme;
    plat::ImageRgba top, bottom;  // the stored levels' picture size
    std::vector<PuzzleSpot> spots;
    int redraws = 0;  // drawings the checker refused before this one
};

// Same day, same puzzle, on every build.
DailyPuzzle MakeDailyPuzzle(CivilDay day);

// The level node tree (the shape of res/LvlPre/Lvl-N.json, which the level panel plays) for
// the given root name and picture sprite names.
nlohmann::json DailyLevelTree(const DailyPuzzle& p, const std::string& rootName,
                              const std::string& topSprite, const std::string& bottomSprite);

// Days since 1970-01-01 (negative before it), and the day of such a number.
int DayNumber(CivilDay day);
CivilDay DayOfNumber(int dayNumber);
// How many differences the day's puzzle has: 4 on Monday rising to 7 at the weekend.
int DifferenceCount(CivilDay day);

// One drawing of the day's puzzle: attempt 0 first, the next one after a refusal. Empty
// spots and the checker's complaints in problems when it is refused.
DailyPuzzle DrawDailyPuzzle(CivilDay day, int attempt, std::vector<std::string>& problems);

// FNV-1a over the picture's size and bytes: equal pictures, equal sums, on every platform.
std::uint64_t PictureChecksum(const plat::ImageRgba& picture);

}  // namespace puzzle
