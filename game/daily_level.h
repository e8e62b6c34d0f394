#pragma once
// The puzzle of the day as a level picture: made from the network day, its two copies
// registered as pictures in memory for as long as the picture lives, and built as the
// same kind of node tree as the stored levels, so the level panel plays it unchanged.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/date_time.h"
#include "platform/memory_pictures.h"
#include "platform/scene.h"
#include "puzzle/daily_puzzle.h"

namespace daily {

inline constexpr const char* ROOT_NAME = "Daily";
inline constexpr const char* TOP_SPRITE = "Daily/top";
inline constexpr const char* BOTTOM_SPRITE = "Daily/bottom";

puzzle::CivilDay CivilDayOf(DateTime day);
// The level panel's title for the day: "12月26日 每日挑战".
std::string Title(DateTime day);
// What the puzzle is, for the log and for comparing builds: {"day": "2026-12-26",
// "theme": ..., "redraws": N, "spots": [[x0, y0, x1, y1], ...] (picture pixels),
// "pictures": [the two copies' checksums]}.
nlohmann::json Describe(const puzzle::DailyPuzzle& made);

// How the day's puzzle is made: puzzle::MakeDailyPuzzle, or in a test one that fails.
using PuzzleMaker = std::function<puzzle::DailyPuzzle(puzzle::CivilDay)>;

// Makes the day's puzzle and builds its picture as the last child of `parent`, with
// "daily: " and its description in the log. Null, with an error line, when it cannot.
plat::Node* MakePicture(DateTime day, plat::Node& parent,
                        const PuzzleMaker& make = puzzle::MakeDailyPuzzle);

}  // namespace daily

// On the root of the day's picture: its copies stay registered while it lives.
class DailyPicturesSc : public plat::Component {
    SPOT_COMPONENT(DailyPicturesSc)
  public:
    std::vector<plat::PictureRegistration> registrations;
};
