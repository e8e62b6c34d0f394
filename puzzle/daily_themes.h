#pragma once
// The themes a puzzle of the day is composed in: each lays out a backdrop and props from the
// prop library where nothing else is, and offers what a difference may change.
#include <string>
#include <vector>

#include "puzzle/day_random.h"
#include "puzzle/shapes.h"

namespace puzzle {

// A prop a difference may remove (unless it is too like what is behind it), or recolour in
// one of its parts.
struct Piece {
    levelgen::Object object;
    std::vector<std::string> parts;
    bool removable = true;
};

struct Composition {
    std::string theme;
    std::vector<levelgen::Object> backdrop;  // never changed
    std::vector<Piece> pieces;
    std::vector<levelgen::Object> extras;  // each may be added where it stands; none overlap
    std::vector<std::string> palette;      // the colours a recolour picks from
};

using Compose = Composition (*)(DayRandom& random);

struct Theme {
    const char* name;
    Compose compose;
};

const std::vector<Theme>& Themes();

}  // namespace puzzle
