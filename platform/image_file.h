#pragma once
// RGBA pictures in memory, read from and written to image files. Used by the
// tools that make the level pictures and by the checks that read them back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// Rows top to bottom, 4 bytes per pixel (R, G, B, A), no padding.
struct ImageRgba {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgba;

    std::uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    const std::uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * w + x) * 4];
    }
};

// A blank (transparent black) image of the given size.
// Starts the picture loader once per process; every loader of pictures calls it.
void InitImageLibrary();

ImageRgba MakeImage(int w, int h);

// Reads a PNG or SVG file; logs the reason and returns nothing on failure.
std::optional<ImageRgba> LoadImage(const std::string& path);

// Rasterises SVG text at the given pixel size (the SVG's view box is stretched to it).
std::optional<ImageRgba> RasteriseSvg(const std::string& svgText, int w, int h);

// Writes a PNG; logs the reason and returns false on any failure (open, write, close).
// A file is written under a temporary name beside it and then renamed, so a failed write
// leaves whatever was there before; a device or pipe is written in place.
bool SavePng(const ImageRgba& image, const std::string& path);

// Test seam: while set (not 0), the close of every file SavePng writes fails with this errno
// (the file is closed all the same), as on a disk that reports a lost write only then.
void FailPngCloseForTest(int error);

}  // namespace plat
