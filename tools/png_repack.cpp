/*
 * Checks whether a PNG's rows are stored unfiltered and rewrites it when asked. The check walks
 * the chunks and inflates the data itself, because libpng hands out rows with their filters
 * already undone. The rewrite goes through libpng: Read fills a Png, Write stores it in a
 * temporary file beside the original, and both files are decoded and compared before a rename
 * replaces the original.
 */
#include "tools/png_repack.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/image_file.h"

namespace tools {
namespace {

// Each byte is widened to unsigned 32 bits before shifting, so a first byte of 0x80 or more cannot
// shift into an int's sign bit. Bytes 0, 0, 1, 2 give 258.
std::uint32_t BigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// Samples per pixel for a PNG colour type. The 0 for unknown types also covers the -1 that
// WhyNotUnfiltered starts with, so a file without a header chunk is rejected there.
int Channels(int colorType) {
    switch (colorType) {
        case 0:
            return 1;  // grey
        case 2:
            return 3;  // RGB
        case 3:
            return 1;  // palette
        case 4:
            return 2;  // grey and alpha
        case 6:
            return 4;  // RGBA
        default:
            return 0;
    }
}

// The decoded rows and what is needed to write them again.
struct Png {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    std::vector<png_byte> pixels;  // rows without their filter byte
    std::size_t rowBytes = 0;
    std::vector<png_color> palette;
    std::vector<png_byte> transparency;  // tRNS of a palette
    bool hasTransparentColour = false;   // tRNS of grey or RGB
    png_color_16 transparentColour{};
};

// The error pointer is the string given when the libpng struct was created, so the message reaches
// the caller of Read or Write. libpng requires an error handler not to return, hence the jump.
void ErrorToJump(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}
void NoWarnings(png_structp, png_const_charp) {}

// libpng reports errors by a long jump: nothing here needs a destructor run on the way.
bool Read(std::FILE* file, Png& out, std::string& error) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, ErrorToJump, NoWarnings);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info covers failure of either allocation; the destroy call accepts a null png.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    // Declared ahead of setjmp, so the jump back does not leave its scope.
    std::vector<png_bytep> rows;
    // setjmp gives 0 at first and 1 after a jump from ErrorToJump, which has already filled in
    // error.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    int interlace = 0;
    png_get_IHDR(png, info, &out.width, &out.height, &out.depth, &out.colorType, &interlace,
                 nullptr, nullptr);
    // Must precede png_read_update_info. png_read_image then merges the passes, so pixels holds
    // whole rows and Write can store them without interlacing.
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // No conversion is requested, so samples stay packed as in the file: ten 1-bit pixels take 2
    // bytes.
    out.rowBytes = png_get_rowbytes(png, info);
    out.pixels.resize(out.rowBytes * out.height);
    for (png_uint_32 y = 0; y < out.height; ++y) rows.push_back(&out.pixels[y * out.rowBytes]);
    png_read_image(png, rows.data());
    png_colorp palette = nullptr;
    int colours = 0;
    // The palette belongs to info, so it is copied before the structs are destroyed.
    if (png_get_PLTE(png, info, &palette, &colours)) out.palette.assign(palette, palette + colours);
    png_bytep alpha = nullptr;
    int alphas = 0;
    png_color_16p colour = nullptr;
    if (png_get_tRNS(png, info, &alpha, &alphas, &colour)) {
        if (out.colorType == PNG_COLOR_TYPE_PALETTE) {
            out.transparency.assign(alpha, alpha + alphas);
        } else if (colour) {
            out.hasTransparentColour = true;
            out.transparentColour = *colour;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Mirrors Read with the same packed rows. Only the header, palette, transparency and pixels are
// carried over; other chunks of the source are not.
bool Write(std::FILE* file, Png& in, std::string& error) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, ErrorToJump, NoWarnings);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, in.width, in.height, in.depth, in.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!in.palette.empty())
        png_set_PLTE(png, info, in.palette.data(), static_cast<int>(in.palette.size()));
    if (!in.transparency.empty())
        png_set_tRNS(png, info, in.transparency.data(), static_cast<int>(in.transparency.size()),
                     nullptr);
    if (in.hasTransparentColour) png_set_tRNS(png, info, nullptr, 0, &in.transparentColour);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, Z_BEST_COMPRESSION);
    // Writes the chunks that come before the picture data, so palette and transparency have to be
    // set by now.
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < in.height; ++y) rows.push_back(&in.pixels[y * in.rowBytes]);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

}  // namespace

std::optional<std::string> WhyNotUnfiltered(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin()))
        return "not a PNG file";
    std::uint32_t width = 0, height = 0;
    int depth = 0, colorType = -1, interlace = 0;
    std::vector<unsigned char> deflated;
    // Twelve bytes are a chunk's length, type and checksum. Requiring them here keeps the
    // subtraction in the length test from wrapping below zero.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = BigEndian(&bytes[at]);
        if (length > bytes.size() - at - 12) return "a chunk runs past the end";
        const std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
        const unsigned char* data = &bytes[at + 8];
        if (type == "IHDR" && length >= 13) {
            width = BigEndian(data);
            height = BigEndian(data + 4);
            depth = data[8];
            colorType = data[9];
            interlace = data[12];
        } else if (type == "IDAT") {
            // One zlib stream may be split across several IDAT chunks at any byte, so they are
            // joined before inflating.
            deflated.insert(deflated.end(), data, data + length);
        }
        at += 12 + length;
    }
    const int channels = Channels(colorType);
    if (channels == 0 || width == 0 || height == 0) return "no valid header";
    if (interlace != 0) return "interlaced";
    // One filter byte, then the bits rounded up to whole bytes: width 10 with one 1-bit channel
    // gives 1 + 2 = 3.
    const std::size_t rowBytes = 1 + (static_cast<std::size_t>(width) * channels * depth + 7) / 8;
    std::vector<unsigned char> rows(rowBytes * height);
    uLongf size = static_cast<uLongf>(rows.size());
    // Data too long for the buffer makes uncompress fail; data too short shows in size.
    if (uncompress(rows.data(), &size, deflated.data(), static_cast<uLong>(deflated.size())) !=
            Z_OK ||
        size != rows.size())
        return "its picture data does not inflate to its size";
    for (std::uint32_t y = 0; y < height; ++y)
        if (rows[y * rowBytes] != 0)
            return "row " + std::to_string(y) + " is filtered (type " +
                   std::to_string(rows[y * rowBytes]) + ")";
    return std::nullopt;
}

// The original stays untouched until the rename, and each failure after Write has started removes
// the temporary file.
bool RepackUnfiltered(const std::string& path, std::string& error) {
    Png png;
    {
        File in(std::fopen(path.c_str(), "rb"));
        if (!in) {
            error = "cannot open it";
            return false;
        }
        if (!Read(in.get(), png, error)) return false;
    }
    const std::string temporary = path + ".repack";
    {
        // This scope closes the file, flushing its buffer, before LoadImage reads it back.
        File out(std::fopen(temporary.c_str(), "wb"));
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
        if (!Write(out.get(), png, error)) {
            std::filesystem::remove(temporary);
            return false;
        }
    }
    const auto before = plat::LoadImage(path);
    const auto after = plat::LoadImage(temporary);
    if (!before || !after || before->w != after->w || before->h != after->h ||
        before->rgba != after->rgba) {
        std::filesystem::remove(temporary);
        error = "the repacked picture does not decode to the same pixels";
        return false;
    }
    std::error_code renamed;
    // The error_code form reports failure without throwing, so the temporary file can still be
    // removed.
    std::filesystem::rename(temporary, path, renamed);
    if (renamed) {
        std::filesystem::remove(temporary);
        error = renamed.message();
        return false;
    }
    return true;
}

}  // namespace tools
