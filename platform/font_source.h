#pragma once
// Where the labels' font comes from, one file per platform: on a desktop
// (font_source.cpp) WenQuanYi Micro Hei at Debian's path, else the one fontconfig matches
// for "sans-serif:lang=zh-cn"; in a browser (font_source_web.cpp) the one packed with the
// resources.
#include <string>

namespace plat {

struct FontFile {
    std::string path;
    int index = 0;  // the face in a collection
};

// A glyph every font the game draws with must have.
constexpr char32_t kProbeGlyph = U'你';

// The font with Chinese glyphs; std::runtime_error saying what to install when there is
// none. SDL_ttf must be started.
FontFile FindChineseFont();

// Whether the file opens and has the probe glyph (renderer.cpp; both sources check with it).
bool HasChineseGlyphs(const FontFile& file);

}  // namespace plat
