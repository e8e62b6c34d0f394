#pragma once
// How many pixels a window's output has, and what it does with them at a present, where the
// platform can tell, one file per platform: a desktop's SDL and GL renderer names say what it
// keeps (the renderer asks them, window_output.cpp has little to add); the browser's WebGL
// canvas keeps them only when its context is made so (window_output_web.cpp): the page's
// compositor then copies the canvas out at each frame instead of taking it and handing back
// a cleared one.
#include <cstdint>
#include <optional>

namespace plat {

// SDL window flags for the output's pixel density, asked when the window is made. A desktop's
// window has a pixel a point; the browser's canvas follows the device pixel ratio, up to the
// design size's pixels.
std::uint32_t WindowPixelDensityFlags();
// Called before the window's renderer is made: asks for an output that keeps its pixels.
void AskForWindowKeepingPixels();
// Whether the current GL context's output keeps its pixels; nullopt where the platform
// does not say.
std::optional<bool> CurrentContextKeepsPixels();

}  // namespace plat
