// Labels as SDL_ttf draws them with one font file: a line per label with its picture's size
// and checksum. tools/web_text_check.sh compares the native build's lines with the browser
// build's (WebAssembly, run by node), which draws with the font packed into the page.
//     label_sheet FONT LABELS
// LABELS has a line per label: its pixel size, 1 for bold or 0, and its text.
#include <SDL_ttf.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {
// FNV-1a over the picture's pixels, row by row (without the rows' padding).
std::uint32_t Checksum(const SDL_Surface& picture) {
    std::uint32_t sum = 2166136261u;
    const auto* rows = static_cast<const unsigned char*>(picture.pixels);
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w * picture.format->BytesPerPixel; ++x)
            sum = (sum ^ rows[y * picture.pitch + x]) * 16777619u;
    return sum;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: label_sheet FONT LABELS\n";
        return 2;
    }
    std::ifstream labels(argv[2]);
    if (!labels) {
        std::cerr << "label_sheet: cannot read " << argv[2] << "\n";
        return 1;
    }
    if (TTF_Init() != 0) {
        std::cerr << "label_sheet: SDL_ttf: " << TTF_GetError() << "\n";
        return 1;
    }
    int failed = 0;
    std::string line;
    while (std::getline(labels, line)) {
        std::istringstream fields(line);
        int size = 0, bold = 0;
        std::string text;
        if (!(fields >> size >> bold) || !std::getline(fields >> std::ws, text) || size <= 0) {
            std::cerr << "label_sheet: not a label: " << line << "\n";
            ++failed;
            continue;
        }
        TTF_Font* font = TTF_OpenFont(argv[1], size);
        SDL_Surface* picture = nullptr;
        if (font) {
            if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
            picture = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        }
        if (!picture) {
            std::cerr << "label_sheet: cannot draw \"" << text << "\": " << TTF_GetError() << "\n";
            ++failed;
        } else {
            std::printf("%d %d %dx%d %08x %s\n", size, bold, picture->w, picture->h,
                        static_cast<unsigned>(Checksum(*picture)), text.c_str());
            SDL_FreeSurface(picture);
        }
        if (font) TTF_CloseFont(font);
    }
    TTF_Quit();
    return failed == 0 ? 0 : 1;
}
