// What the renderer's caches keep when they are full: pictures beyond the spare
// budget and fonts beyond the open ones go least recently used first; pictures made
// in memory stay while registered. Off-screen, over a resource folder of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/image_file.h"
#include "platform/memory_pictures.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/widgets.h"
#include "temp_folder.h"

namespace {

using plat::Renderer;

struct OffscreenScene {
    explicit OffscreenScene(int width, int height)
        : renderer(Renderer::Offscreen(engine, width, height)) {}

    testsupport::TempFolder res;
    plat::Engine engine{res.root(), true};
    std::unique_ptr<Renderer> renderer;
};

TEST(PictureBudget, LetsTheLeastRecentlyDrawnGoFirst) {
    OffscreenScene t(108, 192);
    // Two pictures fill the spare budget exactly: a third spare one is one too many.
    const int width = 1024;
    const int height = static_cast<int>(Renderer::kSparePictureBytes / 2 / 4 / width);
    auto paint = [&](const std::string& name, std::uint8_t red) {
        plat::ImageRgba picture = plat::MakeImage(width, height);
        for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
            picture.rgba[i] = red;
            picture.rgba[i + 3] = 255;
        }
        ASSERT_TRUE(plat::SavePng(picture, t.res.File("Pics/" + name + ".png")));
    };
    auto& image =
        t.engine.sceneRoot().AddChild("Pic").SetSize({1080, 1920}).AddComponent<plat::Image>();
    // The red of the picture drawn, which tells whether it was loaded again.
    auto show = [&](const std::string& name) {
        image.SetSprite("Pics/" + name);
        t.renderer->Draw();
        return t.renderer->Capture().Pixel(54, 96)[0];
    };
    std::filesystem::create_directories(t.res.path() / "Pics");
    for (const char* name : {"A", "B", "C", "D"}) paint(name, 200);
    // B is drawn least recently when D comes: A, B and C are spare, one too many.
    for (const char* name : {"A", "B", "C", "A", "D"}) EXPECT_EQ(show(name), 200) << name;
    for (const char* name : {"A", "B", "C", "D"}) paint(name, 100);
    EXPECT_EQ(show("A"), 200) << "kept: drawn after B";
    EXPECT_EQ(show("C"), 200) << "kept: drawn after B";
    EXPECT_EQ(show("B"), 100) << "let go, so loaded again";
}

// A picture made in memory, one colour all over.
plat::ImageRgba Plain(int width, int height, std::uint8_t red) {
    plat::ImageRgba picture = plat::MakeImage(width, height);
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = red;
        picture.rgba[i + 3] = 255;
    }
    return picture;
}

// Pictures registered in memory draw under their sprite names, before a file of the
// same name, are never let go for the budget while registered, and go once unregistered.
class MemoryPictureTest : public ::testing::Test {
  protected:
    MemoryPictureTest() {
        std::filesystem::create_directories(t.res.path() / "Pics");
        EXPECT_TRUE(plat::SavePng(Plain(16, 16, 40), t.res.File("Pics/Day.png")));
    }
    plat::MemoryPictures& memory() { return t.engine.resources().memoryPictures(); }
    // The red of the sprite drawn over the whole canvas.
    int Show(const std::string& sprite) {
        image.SetSprite(sprite);
        t.renderer->Draw();
        return t.renderer->Capture().Pixel(54, 96)[0];
    }

    OffscreenScene t{108, 192};
    plat::Image& image =
        t.engine.sceneRoot().AddChild("Pic").SetSize({1080, 1920}).AddComponent<plat::Image>();
};

TEST_F(MemoryPictureTest, DrawsBeforeTheFileAndFollowsItsRegistration) {
    EXPECT_EQ(Show("Pics/Day"), 40) << "the file";
    const std::uint64_t first = memory().Register("Pics/Day", Plain(16, 16, 120));
    EXPECT_EQ(Show("Pics/Day"), 120) << "registered over a file already drawn";
    const std::uint64_t second = memory().Register("Pics/Day", Plain(16, 16, 200));
    EXPECT_NE(first, second);
    EXPECT_EQ(Show("Pics/Day"), 200) << "the newer picture under the name";
    EXPECT_FALSE(memory().Unregister("Pics/Day", first)) << "an old registration";
    EXPECT_EQ(Show("Pics/Day"), 200);
    EXPECT_TRUE(memory().Unregister("Pics/Day", second));
    EXPECT_EQ(Show("Pics/Day"), 40) << "the file again";
}

TEST_F(MemoryPictureTest, KeptBeyondTheBudgetUntilUnregistered) {
    // Three registered pictures of half the budget each, and one drawn from a file.
    const int width = 1024;
    const int height = static_cast<int>(Renderer::kSparePictureBytes / 2 / 4 / width);
    std::vector<plat::PictureRegistration> registered;
    for (const char* name : {"Daily/A", "Daily/B", "Daily/C"})
        registered.emplace_back(memory(), name, Plain(width, height, 90));
    for (const char* name : {"Daily/A", "Daily/B", "Daily/C"}) EXPECT_EQ(Show(name), 90) << name;
    EXPECT_EQ(Show("Pics/Day"), 40);
    EXPECT_EQ(t.renderer->cachedPictureCount(), 4u) << "none let go: none can be read again";

    registered.erase(registered.begin());  // Daily/A unregistered, not drawn again
    t.renderer->Draw();
    EXPECT_EQ(t.renderer->cachedPictureCount(), 3u) << "the unregistered one goes";
    EXPECT_EQ(memory().count(), 2u);
    registered.clear();
    t.renderer->Draw();
    EXPECT_EQ(t.renderer->cachedPictureCount(), 1u);
    EXPECT_EQ(memory().count(), 0u);
}

TEST(PictureRegistration, UndoneOnceAndNeverOverANewerOne) {
    plat::MemoryPictures memory;
    {
        plat::PictureRegistration first(memory, "Daily/top", plat::MakeImage(2, 2));
        plat::PictureRegistration moved = std::move(first);
        EXPECT_EQ(memory.count(), 1u);
        first.Release();  // moved from: nothing to undo
        EXPECT_EQ(memory.count(), 1u);
        plat::PictureRegistration newer(memory, "Daily/top", plat::MakeImage(3, 3));
        moved.Release();
        ASSERT_NE(memory.Find("Daily/top"), nullptr) << "the newer picture stays";
        EXPECT_EQ(memory.Find("Daily/top")->pixels->w, 3);
    }
    EXPECT_EQ(memory.count(), 0u);
    EXPECT_EQ(memory.IdOf("Daily/top"), 0u);
}

TEST(FontCache, KeepsTheMostRecentlyUsedOpen) {
    OffscreenScene t(1080, 1920);
    auto& label =
        t.engine.sceneRoot().AddChild("Caption").SetSize({1000, 300}).AddComponent<plat::Text>();
    label.SetText("字");
    // New opens for drawing the label at a pixel size.
    auto drawAt = [&](int size) {
        const int before = t.renderer->fontOpens();
        label.SetFontSize(static_cast<float>(size));
        t.renderer->Draw();
        return t.renderer->fontOpens() - before;
    };
    // How many stay open: new sizes until one more opens no more of them.
    int size = 20;
    ASSERT_EQ(drawAt(size), 1);
    std::size_t capacity = t.renderer->openFontCount();
    while (drawAt(++size) == 1 && t.renderer->openFontCount() > capacity && size < 100)
        capacity = t.renderer->openFontCount();
    ASSERT_LT(size, 100) << "no limit to the open fonts";
    // Open now: the last `capacity` sizes; the first one was closed, least recently used.
    const int oldest = size - static_cast<int>(capacity) + 1;
    EXPECT_EQ(drawAt(oldest), 0) << "still open";
    EXPECT_EQ(drawAt(size + 1), 1);  // closes oldest + 1 now, not the one just used
    EXPECT_EQ(drawAt(oldest), 0) << "used most recently, so kept";
    EXPECT_EQ(drawAt(oldest + 1), 1) << "the least recently used went";
}

}  // namespace
