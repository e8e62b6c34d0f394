#pragma once
// What a window's output does with its pixels at a present, where the platform can tell,
// one file per platform: a desktop's SDL and GL renderer names say it (the renderer asks
// them, window_output.cpp has nothing to add); the browser's WebGL canvas keeps them only
// when its context is made so (window_output_web.cpp): the page's compositor then copies
// the canvas out at each frame instead of taking it and handing back a cleared one.
#include <optional>

namespace plat {

// Called before the window's renderer is made: asks for an output that keeps its pixels.
void AskForWindowKeepingPixels();
// Whether the current GL context's output keeps its pixels; nullopt where the platform
// does not say.
std::optional<bool> CurrentContextKeepsPixels();

}  // namespace plat
