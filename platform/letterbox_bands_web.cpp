// The page's bands (web/index.html): its CSS colours them from two custom properties, the
// title's edges until the first frame; the browser's bar above the page (its theme colour)
// goes on from the top one.
#include <emscripten.h>

#include "platform/letterbox_bands.h"

namespace plat {

namespace {
EM_JS(void, SetPageBands, (int top, int bottom), {
    var hex = function(rgb) {
        return '#' + (0x1000000 + rgb).toString(16).slice(1);
    };
    var root = document.documentElement.style;
    root.setProperty('--band-top', hex(top));
    root.setProperty('--band-bottom', hex(bottom));
    var bar = document.querySelector('meta[name=theme-color]');
    if (bar) bar.content = hex(top);
});

int Packed(EdgeColour c) {
    return c.r << 16 | c.g << 8 | c.b;
}
}  // namespace

bool LetterboxBandsFollowCanvas() {
    return true;
}

void ColourLetterboxBands(const CanvasEdges& edges) {
    SetPageBands(Packed(edges.top), Packed(edges.bottom));
}

}  // namespace plat
