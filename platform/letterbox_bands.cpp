// A desktop window: the renderer clears the bars beside the canvas black, whatever is shown.
#include "platform/letterbox_bands.h"

namespace plat {

bool LetterboxBandsFollowCanvas() {
    return false;
}

void ColourLetterboxBands(const CanvasEdges&) {}

}  // namespace plat
