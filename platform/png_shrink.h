#pragma once
// A PNG read straight to a smaller size, a row at a time: the full-size picture never sits in
// memory, is never scanned again for its alpha nor uploaded to be stretched. Each pixel is
// what SDL_SoftStretchLinear makes of the whole picture at that size (its SSE2 code's, to the
// bit; its plain C code rounds twice and may be 1 lower).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct ShrunkPicture {
    int w = 0, h = 0;                // the size asked for
    int fileW = 0, fileH = 0;        // the picture's own
    bool opaque = false;             // every pixel of the picture at full alpha
    std::vector<std::uint8_t> rgba;  // rows top to bottom, R, G, B, A (straight alpha)
};

// Nothing unless the file is an 8-bit RGB or RGBA PNG, not interlaced, at least `w` x `h`
// and larger one way, and reads without an error (the caller loads it whole then, and
// reports what is wrong with it).
std::optional<ShrunkPicture> LoadPngShrunk(const std::string& file, int w, int h);

}  // namespace plat
