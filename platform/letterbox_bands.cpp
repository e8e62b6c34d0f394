// A desktop window: the renderer clears the bars beside the canvas black, whatever is shown.
#include "platform/letterbox_bands.h"

namespace plat {

void ColourLetterboxBands(const CanvasEdges&) {}

}  // namespace plat
