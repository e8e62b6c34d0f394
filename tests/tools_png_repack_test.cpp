#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/image_file.h"
#include "tools/png_repack.h"

namespace {

// The pictures are stored unfiltered: the title's background decodes about three times
// faster so, and start-up is mostly that decode. Art written anew by plat::SavePng is not.
TEST(StoredPictures, EveryPictureOfTheGameIsStoredUnfiltered) {
    std::vector<std::string> filtered;
    int seen = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(SPOTDIFF_SOURCE_DIR "/res")) {
        if (entry.path().extension() != ".png") continue;
        ++seen;
        if (const auto why = tools::WhyNotUnfiltered(entry.path().string()))
            filtered.push_back(entry.path().string() + ": " + *why);
    }
    EXPECT_GT(seen, 40);
    EXPECT_TRUE(filtered.empty()) << "run build/pack_pictures res; "
                                  << ::testing::PrintToString(filtered);
}

class Repack : public ::testing::Test {
  protected:
    // A gradient with translucent parts and columns alike in every row, as SavePng writes
    // it: rows filtered against the one above, and against their left neighbours.
    static plat::ImageRgba Gradient(int height) {
        plat::ImageRgba image = plat::MakeImage(300, height);
        for (int y = 0; y < image.h; ++y)
            for (int x = 0; x < image.w; ++x) {
                std::uint8_t* p = image.Pixel(x, y);
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y + x / 3);
                p[2] = static_cast<std::uint8_t>(x * 73 % 251);  // the same in every row
                p[3] = static_cast<std::uint8_t>(x < 100 ? 255 : 2 * y);
            }
        return image;
    }
    std::string File(const std::string& name) const { return folder_.root() + "/" + name; }
    testsupport::TempResourceFolder folder_;
};

TEST_F(Repack, AFilteredPictureKeepsItsPixelsAndIsStoredUnfiltered) {
    // One row has nothing above it: only its left neighbours filter it.
    for (const int height : {200, 1}) {
        SCOPED_TRACE(height);
        const plat::ImageRgba original = Gradient(height);
        ASSERT_TRUE(plat::SavePng(original, File("Pic.png")));
        ASSERT_TRUE(tools::WhyNotUnfiltered(File("Pic.png")).has_value()) << "the case to repack";
        std::string error;
        ASSERT_TRUE(tools::RepackUnfiltered(File("Pic.png"), error)) << error;
        EXPECT_EQ(tools::WhyNotUnfiltered(File("Pic.png")), std::nullopt);
        const auto back = plat::LoadImage(File("Pic.png"));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->w, original.w);
        EXPECT_EQ(back->h, original.h);
        EXPECT_TRUE(back->rgba == original.rgba);
        EXPECT_FALSE(std::filesystem::exists(File("Pic.png.repack")));
    }
}

TEST_F(Repack, WhatIsNoPictureIsToldAndLeftAsItWas) {
    struct Case {
        const char* bytes;
        const char* told;
    };
    for (const Case& c :
         {Case{"not a picture", "not a PNG file"}, Case{"\x89PNG\r\n\x1a\n", "no valid header"}}) {
        {
            std::ofstream out(File("Bad.png"), std::ios::binary);
            out << c.bytes;
        }
        EXPECT_EQ(tools::WhyNotUnfiltered(File("Bad.png")), c.told);
        std::string error;
        EXPECT_FALSE(tools::RepackUnfiltered(File("Bad.png"), error));
        EXPECT_FALSE(error.empty());
        std::ifstream in(File("Bad.png"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(File("Bad.png.repack")));
    }
}

}  // namespace
