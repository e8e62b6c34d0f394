#pragma once
// The design canvas every screen is laid out on, and where it lies in an
// output (a window, a screenshot) of another size.
#include "platform/math.h"

namespace plat {

// Portrait; a node's position is its centre relative to its parent's, y up.
inline constexpr int kDesignWidth = 1080;
inline constexpr int kDesignHeight = 1920;

// Design coordinates have their origin at the canvas centre, y up; output
// pixels count from the top-left corner, y down.
struct Letterbox {
    float scale = 1;
    float left = 0;  // output x of the canvas's left edge
    float top = 0;   // output y of its top edge
    static Letterbox Fit(int outputWidth, int outputHeight);
    Vec2 ToOutput(Vec2 design) const;
    Vec2 ToDesign(Vec2 output) const;
};

}  // namespace plat
