/*
 * Composes one image from both copies of a level and saves it as a PNG. WriteSheet fills the sheet
 * with opaque grey, pastes the two pictures with a gap between them, and only then marks the
 * spots, since pasting later would cover the marks. Spots are in picture coordinates, and the
 * helpers shift them by the offset of the copy they draw on.
 */
#include "tools/levelgen/sheet.h"

#include <algorithm>

namespace levelgen {
namespace {

void OutlineRect(plat::ImageRgba& image, int ox, int oy, const Bounds& b) {
    // The far edges are exclusive, hence the -1: bounds from 10 to 20 outline pixels 10 to 19.
    const int x0 = ox + static_cast<int>(b.x0), x1 = ox + static_cast<int>(b.x1) - 1;
    const int y0 = oy + static_cast<int>(b.y0), y1 = oy + static_cast<int>(b.y1) - 1;
    auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= image.w || y >= image.h) return;
        std::uint8_t* p = image.Pixel(x, y);
        p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 255;
    };
    for (int t = 0; t < 3; ++t) {
        for (int x = x0; x <= x1; ++x) put(x, y0 + t), put(x, y1 - t);
        for (int y = y0; y <= y1; ++y) put(x0 + t, y), put(x1 - t, y);
    }
}

void Paste(plat::ImageRgba& sheet, const plat::ImageRgba& picture, int ox, int oy) {
    for (int y = 0; y < picture.h; ++y) {
        std::copy_n(picture.Pixel(0, y), picture.w * 4, sheet.Pixel(ox, oy + y));
    }
}

// Draws the ring stretched over a spot, as the game shows a found spot.
void BlendRing(plat::ImageRgba& sheet, const plat::ImageRgba& ring, int ox, int oy,
               const Bounds& b) {
    const int w = static_cast<int>(b.x1 - b.x0), h = static_cast<int>(b.y1 - b.y0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Nearest-pixel scaling: x stays below w, so the index stays below ring.w. An empty
            // spot never enters the loops, so nothing divides by zero.
            const std::uint8_t* src = ring.Pixel(x * ring.w / w, y * ring.h / h);
            std::uint8_t* dst =
                sheet.Pixel(ox + static_cast<int>(b.x0) + x, oy + static_cast<int>(b.y0) + y);
            // With alpha 128, 255 over 40 gives 147. The sheet's own alpha is left alone.
            for (int c = 0; c < 3; ++c) dst[c] = (src[c] * src[3] + dst[c] * (255 - src[3])) / 255;
        }
    }
}

}  // namespace

bool WriteSheet(const std::string& path, const plat::ImageRgba& top, const plat::ImageRgba& bottom,
                const plat::ImageRgba& ring, const std::vector<Bounds>& spots) {
    constexpr int kGap = 30;
    plat::ImageRgba sheet = plat::MakeImage(kPictureW * 2 + kGap, kPictureH);
    for (size_t i = 0; i < sheet.rgba.size(); ++i) sheet.rgba[i] = (i % 4 == 3) ? 255 : 40;
    Paste(sheet, top, 0, 0);
    Paste(sheet, bottom, kPictureW + kGap, 0);
    for (const Bounds& s : spots) {
        OutlineRect(sheet, 0, 0, s);
        BlendRing(sheet, ring, kPictureW + kGap, 0, s);
    }
    return plat::SavePng(sheet, path);
}

}  // namespace levelgen
