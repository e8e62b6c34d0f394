#pragma once
// The labels' font (from the platform's font source), open at each pixel size and weight
// a label asked for; at most kMaxOpen at once, the least recently used closed first.
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/font_source.h"
#include "platform/log.h"

namespace plat {

class FontCache {
  public:
    FontCache() {
        if (TTF_Init() != 0)
            throw std::runtime_error(std::string("renderer: SDL_ttf: ") + TTF_GetError());
    }
    ~FontCache() {
        for (auto& [key, open] : open_) TTF_CloseFont(open.font);
        TTF_Quit();
    }
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Null, with a log line, when the font cannot be opened at that size. Each size and
    // weight is opened when first asked for; past kMaxOpen the least recently used is
    // closed, as a label scaled through many sizes would otherwise keep one open font
    // (about 250 KB) for each.
    TTF_Font* Get(int pixelSize, bool bold) {
        ++uses_;
        const auto key = std::make_pair(pixelSize, bold);
        if (auto it = open_.find(key); it != open_.end()) {
            it->second.lastUse = uses_;
            return it->second.font;
        }
        ++opens_;
        const FontFile& file = File();
        TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
        if (!font) {
            Log::Error("renderer: cannot open font " + file.path + ": " + TTF_GetError());
            return nullptr;
        }
        if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        if (open_.size() >= kMaxOpen) {
            const auto oldest = std::min_element(open_.begin(), open_.end(), [](auto& a, auto& b) {
                return a.second.lastUse < b.second.lastUse;
            });
            TTF_CloseFont(oldest->second.font);
            open_.erase(oldest);
        }
        open_.emplace(key, Open{font, uses_});
        return font;
    }
    int opens() const { return opens_; }
    std::size_t openCount() const { return open_.size(); }

    static constexpr std::size_t kMaxOpen = 8;

  private:
    // Looked up when the first label needs it, once per process: a first frame without
    // text (the title's picture) does not wait for fontconfig. Throws when there is none.
    static const FontFile& File() {
        static const FontFile found = FindChineseFont();
        return found;
    }

    struct Open {
        TTF_Font* font = nullptr;
        unsigned long long lastUse = 0;
    };
    std::map<std::pair<int, bool>, Open> open_;
    unsigned long long uses_ = 0;
    int opens_ = 0;
};

}  // namespace plat
