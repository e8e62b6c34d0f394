// The page's font is packed with its resources (cmake/web.cmake), a subset of the glyphs.
#include "platform/font_source.h"

#include <stdexcept>

namespace plat {
namespace {
constexpr const char* kPackedFont = "/font/wqy-microhei.ttf";
}  // namespace

FontFile FindChineseFont() {
    if (FontFile packed{kPackedFont, 0}; HasChineseGlyphs(packed)) return packed;
    throw std::runtime_error(std::string("renderer: no font with Chinese glyphs: ") + kPackedFont +
                             " is missing from the page's files");
}

}  // namespace plat
