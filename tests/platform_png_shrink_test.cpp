/*
 * Checks that loading a PNG at a smaller size gives, byte for byte, what SDL gives when it loads
 * the whole picture and stretches it. Art makes a picture, which goes to a temporary file as RGBA
 * or, through SaveRgb, as RGB. The parameterised test then reads that one file by both routes,
 * LoadPngShrunk and SdlStretch, and counts the channels that differ. The other tests cover the
 * opaque flag and the inputs for which the loader must return nothing.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "case_names.h"
#include "platform/image_file.h"
#include "platform/png_shrink.h"
#include "platform/renderer.h"
#include "temp_folder.h"

namespace {

// Flat areas, hard edges and noise, with alpha steps unless `opaque`.
plat::ImageRgba Art(int w, int h, bool opaque, unsigned seed) {
    // The standard fixes the sequence mt19937 gives for a seed, so each run draws the same
    // picture.
    std::mt19937 random(seed);
    plat::ImageRgba image = plat::MakeImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            // Cells are 7 by 5 pixels, and one is noisy when its column plus its row divides by
            // three. Pixel (0, 0) lies in cell 0 + 0 and is noise; pixel (7, 0) lies in cell 1 + 0
            // and is flat.
            const bool noisy = (x / 7 + y / 5) % 3 == 0;
            p[0] = static_cast<std::uint8_t>(noisy ? random() : x * 255 / w);
            p[1] = static_cast<std::uint8_t>(noisy ? random() : (x / 9 % 2) * 255);
            p[2] = static_cast<std::uint8_t>(y * 255 / h);
            // Neighbouring columns get alpha 0, 85, 170 and 255 in turn, so even a picture two
            // pixels wide has translucent pixels.
            p[3] = opaque ? 255 : static_cast<std::uint8_t>(x % 4 * 85);
        }
    return image;
}

// What a window's copy was made with before: the whole picture, stretched by SDL.
std::vector<std::uint8_t> SdlStretch(const std::string& file, int w, int h) {
    plat::SdlPtr<SDL_Surface> loaded(IMG_Load(file.c_str()));
    // An empty result stands for failure here and below; the caller's size check then stops the
    // test before any comparison.
    if (!loaded) return {};
    plat::SdlPtr<SDL_Surface> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    plat::SdlPtr<SDL_Surface> out(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!rgba || !out || SDL_SoftStretchLinear(rgba.get(), nullptr, out.get(), nullptr) != 0)
        return {};
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < h; ++y) {
        // A surface row may be padded beyond w * 4 bytes, so rows are copied one at a time to get
        // a tightly packed result.
        const auto* row = static_cast<const std::uint8_t*>(out->pixels) + y * out->pitch;
        pixels.insert(pixels.end(), row, row + w * 4);
    }
    return pixels;
}

// An RGB file (no alpha channel), as SDL writes one.
bool SaveRgb(const plat::ImageRgba& image, const std::string& file) {
    plat::SdlPtr<SDL_Surface> rgb(
        SDL_CreateRGBSurfaceWithFormat(0, image.w, image.h, 24, SDL_PIXELFORMAT_RGB24));
    if (!rgb) return false;
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x) {
            std::uint8_t* to = static_cast<std::uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
            const std::uint8_t* from = image.Pixel(x, y);
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    return IMG_SavePNG(rgb.get(), file.c_str()) == 0;
}

struct ShrinkCase {
    const char* name;
    int fileW, fileH, w, h;
    // Picks the way the file is written and doubles as the expected `opaque`: without an alpha
    // channel nothing can be translucent.
    bool rgb;  // else RGBA
};
using testsupport::PrintTo;

class ShrunkPng : public ::testing::TestWithParam<ShrinkCase> {
  protected:
    testsupport::TempFolder folder_;
};

TEST_P(ShrunkPng, IsWhatSdlsStretchMakesOfTheWholePicture) {
    const ShrinkCase& c = GetParam();
    const std::string file = folder_.File("art.png");
    const plat::ImageRgba art = Art(c.fileW, c.fileH, c.rgb, 7);
    ASSERT_TRUE(c.rgb ? SaveRgb(art, file) : plat::SavePng(art, file));
    const auto shrunk = plat::LoadPngShrunk(file, c.w, c.h);
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->w, c.w);
    EXPECT_EQ(shrunk->h, c.h);
    EXPECT_EQ(shrunk->fileW, c.fileW);
    EXPECT_EQ(shrunk->fileH, c.fileH);
    EXPECT_EQ(shrunk->opaque, c.rgb);
    const std::vector<std::uint8_t> stretched = SdlStretch(file, c.w, c.h);
    ASSERT_EQ(stretched.size(), shrunk->rgba.size());
    int differ = 0;
    // Adds one for each unequal channel, so a mismatch gives one failure with a total instead of
    // up to 540 * 960 * 4 separate ones.
    for (std::size_t i = 0; i < stretched.size(); ++i) differ += stretched[i] != shrunk->rgba[i];
    EXPECT_EQ(differ, 0) << "of " << stretched.size() << " channels";
}

// One side may keep the file's size as long as the other shrinks, as in LowerOnly and
// NarrowerOnly. NotAWholeFactor shrinks by about 2.31 across and 2.33 down, so source and target
// pixels do not line up.
INSTANTIATE_TEST_SUITE_P(Cases, ShrunkPng,
                         ::testing::Values(ShrinkCase{"HalfTheTitle", 1080, 1920, 540, 960, false},
                                           ShrinkCase{"Opaque", 1080, 1920, 540, 960, true},
                                           ShrinkCase{"NotAWholeFactor", 1000, 700, 433, 301,
                                                      false},
                                           ShrinkCase{"OnePixelLess", 300, 200, 299, 199, false},
                                           ShrinkCase{"LowerOnly", 300, 200, 300, 77, true},
                                           ShrinkCase{"NarrowerOnly", 300, 200, 31, 200, false},
                                           ShrinkCase{"ToTwoPixels", 300, 200, 2, 1, false},
                                           ShrinkCase{"FromTwoPixels", 2, 300, 1, 150, false}),
                         testsupport::CaseName());

class ShrunkPngOpacity : public ::testing::Test {
  protected:
    testsupport::TempFolder folder_;
};

// The title's background is opaque: the copy is drawn without blending.
TEST_F(ShrunkPngOpacity, OnePixelBelowFullAlphaAnywhereMakesItTranslucent) {
    for (const auto& [x, y] : {std::pair{0, 0}, {299, 199}, {150, 100}}) {
        plat::ImageRgba art = Art(300, 200, true, 1);
        // Averaged with three neighbours at 255 this pixel would come to 254.75, so a rounded copy
        // might no longer show it; the flag must still be false.
        art.Pixel(x, y)[3] = 254;
        const std::string file = folder_.File("art.png");
        ASSERT_TRUE(plat::SavePng(art, file));
        const auto shrunk = plat::LoadPngShrunk(file, 150, 100);
        ASSERT_TRUE(shrunk);
        EXPECT_FALSE(shrunk->opaque) << x << "," << y;
    }
    // The same art without the changed pixel must count as opaque, which ties the results above to
    // that one pixel.
    ASSERT_TRUE(plat::SavePng(Art(300, 200, true, 1), folder_.File("opaque.png")));
    EXPECT_TRUE(plat::LoadPngShrunk(folder_.File("opaque.png"), 150, 100)->opaque);
}

// The caller loads these whole, as before, and reports what is wrong with them.
TEST_F(ShrunkPngOpacity, NothingForWhatIsNotSmallerOrNotAnRgbPng) {
    const std::string file = folder_.File("art.png");
    ASSERT_TRUE(plat::SavePng(Art(300, 200, false, 3), file));
    EXPECT_FALSE(plat::LoadPngShrunk(file, 300, 200)) << "its own size";
    // One side being smaller is not enough: the other must not exceed the file's.
    EXPECT_FALSE(plat::LoadPngShrunk(file, 301, 100)) << "wider";
    EXPECT_FALSE(plat::LoadPngShrunk(file, 100, 201)) << "taller";
    EXPECT_FALSE(plat::LoadPngShrunk(file, 0, 100)) << "nothing";
    EXPECT_FALSE(plat::LoadPngShrunk(folder_.File("missing.png"), 10, 10));

    // Grey, with a palette, 16 bits, interlaced: as SDL_image turns them into RGBA only.
    plat::SdlPtr<SDL_Surface> grey(
        SDL_CreateRGBSurfaceWithFormat(0, 50, 40, 8, SDL_PIXELFORMAT_INDEX8));
    ASSERT_TRUE(grey);
    ASSERT_EQ(IMG_SavePNG(grey.get(), folder_.File("palette.png").c_str()), 0);
    // 10 by 10 is well below 50 by 40, so the size is no reason for this refusal.
    EXPECT_FALSE(plat::LoadPngShrunk(folder_.File("palette.png"), 10, 10));

    // Cut short: the rows end early.
    std::ifstream in(file, std::ios::binary);
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // load. The header with the picture's size is in the half that is kept.
    std::ofstream(folder_.File("short.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(plat::LoadPngShrunk(folder_.File("short.png"), 100, 100));
    // A flipped byte in the middle of the picture's data: its chunk's check fails.
    std::string flipped = bytes;
    // The exclusive or flips a single bit, so the byte is sure to change while the file keeps its
    // length.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x40);
    std::ofstream(folder_.File("flipped.png"), std::ios::binary) << flipped;
    EXPECT_FALSE(plat::LoadPngShrunk(folder_.File("flipped.png"), 100, 100));
}

}  // namespace
