// The desktop's font: Debian's WenQuanYi Micro Hei, else fontconfig's match for Chinese.
#include "platform/font_source.h"

#include <fontconfig/fontconfig.h>

#include <optional>
#include <stdexcept>

namespace plat {
namespace {
constexpr const char* kFontPattern = "sans-serif:lang=zh-cn";
constexpr const char* kOwnFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::optional<FontFile> FontconfigMatch(const char* pattern) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!wanted) return std::nullopt;
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    if (!match) return std::nullopt;
    std::optional<FontFile> found;
    FcChar8* file = nullptr;
    int index = 0;
    FcCharSet* glyphs = nullptr;
    // fontconfig answers with its best guess even when no font covers the language.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &glyphs) == FcResultMatch &&
        FcCharSetHasChar(glyphs, kProbeGlyph)) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return found;
}
}  // namespace

FontFile FindChineseFont() {
    // The screens are laid out with this font, and the page packs the same: where it is
    // installed it is the one, and fontconfig, whose set-up costs more CPU than the rest of
    // the first frame's text, is not asked.
    if (FontFile own{kOwnFont, 0}; HasChineseGlyphs(own)) return own;
    // fontconfig is needed only for this look-up; FcFini frees what FcInit kept.
    FcInit();
    const std::optional<FontFile> matched = FontconfigMatch(kFontPattern);
    FcFini();
    if (matched && HasChineseGlyphs(*matched)) return *matched;
    throw std::runtime_error(std::string("renderer: no font with Chinese glyphs: ") + kOwnFont +
                             " is missing and fontconfig \"" + kFontPattern +
                             "\" found none (install fonts-wqy-microhei)");
}

}  // namespace plat
