#pragma once
// The bands beside the design canvas where the output's shape is not the canvas's, one file
// per platform. A desktop window's renderer draws them itself, black (letterbox_bands.cpp has
// nothing to do); the browser's page shows bands of its own around the canvas
// (web/index.html), given here the colours of the canvas's top and bottom edges, so that the
// screen shown goes on into them (letterbox_bands_web.cpp).
#include <cstdint>

namespace plat {

struct EdgeColour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(EdgeColour, EdgeColour) = default;
};

// The mean colours of the canvas's top and bottom pixel rows as drawn.
struct CanvasEdges {
    EdgeColour top, bottom;
    friend bool operator==(const CanvasEdges&, const CanvasEdges&) = default;
};

// Whether the bands take the canvas's edge colours: where not, no frame works them out.
bool LetterboxBandsFollowCanvas();
// Called after a drawn frame whose edges differ from those the bands show.
void ColourLetterboxBands(const CanvasEdges& edges);

}  // namespace plat
