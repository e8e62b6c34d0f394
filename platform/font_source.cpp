// The desktop's font: fontconfig's match for Chinese, else Debian's WenQuanYi Micro Hei.
#include "platform/font_source.h"

#include <fontconfig/fontconfig.h>

#include <optional>
#include <stdexcept>

namespace plat {
namespace {
constexpr const char* kFontPattern = "sans-serif:lang=zh-cn";
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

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
    // fontconfig is needed only for this look-up; FcFini frees what FcInit kept.
    FcInit();
    const std::optional<FontFile> matched = FontconfigMatch(kFontPattern);
    FcFini();
    if (matched && HasChineseGlyphs(*matched)) return *matched;
    if (FontFile fallback{kFallbackFont, 0}; HasChineseGlyphs(fallback)) return fallback;
    throw std::runtime_error(std::string("renderer: no font with Chinese glyphs: fontconfig \"") +
                             kFontPattern + "\" found none and " + kFallbackFont +
                             " is missing (install fonts-wqy-microhei)");
}

}  // namespace plat
