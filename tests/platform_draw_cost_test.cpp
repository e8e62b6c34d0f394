// Drawing does only the work that shows: nothing under an opaque cover, no clear
// when the output is covered, and a label that a tween scales is not drawn again
// at every size. Each saving keeps the frame exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case_names.h"
#include "engine_test_support.h"
#include "platform/host.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace {

using plat::Node;
using plat::Vec2;
using plat::Vec3;

class DrawCost : public testsupport::EngineTest {};

// A dialog holding one label, as the pass dialog's title.
Node& DialogWithLabel(Node& root) {
    Node& dialog = root.AddChild("Dialog");
    dialog.SetSize({600, 400});
    Node& text = dialog.AddChild("Text");
    text.SetSize({500, 100});
    text.AddComponent<plat::Text>().SetText("恭喜过关");
    return dialog;
}

// A few translucent graphics, then a cover over the canvas, then one on top.
struct CoverScene {
    explicit CoverScene(Node& root) : root(root) {
        for (int i = 0; i < 3; ++i) {
            Node& below = root.AddChild("Below" + std::to_string(i));
            below.SetSize({300, 300}).SetLocalPosition({i * 100.0f - 100, 0, 0});
            below.AddComponent<plat::Image>().SetColor({0.1f * i, 0.5f, 0.2f, 0.7f});
        }
        cover = &root.AddChild("Cover");
        cover->SetSize({1080, 1920});
        coverImage = &cover->AddComponent<plat::Image>();
        coverImage->SetColor({0.9f, 0.8f, 0.1f, 1});
        top = &root.AddChild("Top");
        top->SetSize({200, 100});
        top->AddComponent<plat::Image>().SetColor({1, 0, 0, 0.5f});
    }
    Node& root;
    Node* cover;
    plat::Image* coverImage;
    Node* top;
};

TEST_F(DrawCost, WhatLiesUnderAnOpaqueCoverIsNotDrawn) {
    // Small pictures, stretched over the cover: one opaque, one with a single pixel not quite.
    for (const auto& [name, lastAlpha] : {std::pair{"Solid", 255}, std::pair{"SeeThrough", 254}}) {
        plat::ImageRgba picture = plat::MakeImage(4, 4);
        for (std::size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = 200;
        for (int i = 3; i < 64; i += 4) picture.rgba[i] = 255;
        picture.rgba.back() = static_cast<std::uint8_t>(lastAlpha);
        std::filesystem::create_directories(res_.root() + "/Pic");
        ASSERT_TRUE(plat::SavePng(picture, res_.root() + "/Pic/" + name + ".png"));
    }
    struct Case {
        const char* name;
        std::function<void(CoverScene&)> make;
        std::size_t drawn;  // of the five graphics (six with a second cover)
        bool cleared;
    };
    const Case cases[] = {
        {"an opaque rectangle over the canvas", [](CoverScene&) {}, 2, false},
        {"a second one under it",
         [](CoverScene& s) {
             Node& under = s.root.AddChild("Under");
             under.SetSize({1080, 1920}).SetAsFirstSibling();
             under.AddComponent<plat::Image>().SetColor({0, 0, 1, 1});
         },
         2, false},
        {"an opaque picture", [](CoverScene& s) { s.coverImage->SetSprite("Pic/Solid"); }, 2,
         false},
        {"a picture with one pixel to see through",
         [](CoverScene& s) { s.coverImage->SetSprite("Pic/SeeThrough"); }, 5, true},
        {"a picture that cannot be loaded",
         [](CoverScene& s) { s.coverImage->SetSprite("Pic/Missing"); }, 5, true},
        {"a translucent one", [](CoverScene& s) { s.coverImage->SetAlpha(0.99f); }, 5, true},
        {"one short of the canvas",
         [](CoverScene& s) {
             s.cover->SetSize({1080, 1900});
         },
         5, true},
        {"one moved off by a few pixels",
         [](CoverScene& s) {
             s.cover->SetLocalPosition({4, 0, 0});
         },
         5, true},
        {"one larger than the canvas",
         [](CoverScene& s) { s.cover->SetLocalScale(Vec3::All(1.5f)); }, 2, false},
        {"one inside a mask",
         [](CoverScene& s) {
             Node& masked = s.root.AddChild("Mask");
             masked.SetSize({1080, 1920});
             masked.AddComponent<plat::RectMask>();
             s.cover->SetParent(masked, false);
             s.top->SetAsLastSibling();
         },
         5, true},
        {"one hidden", [](CoverScene& s) { s.cover->SetActive(false); }, 4, true},
    };
    auto renderer = plat::Renderer::Offscreen(engine());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& root = scene().AddChild(c.name);
        CoverScene parts(root);
        c.make(parts);
        renderer->Draw();
        EXPECT_EQ(renderer->graphicsDrawn(), c.drawn);
        EXPECT_EQ(renderer->lastFrameCleared(), c.cleared);
        root.DestroyImmediate();
    }
}

TEST_F(DrawCost, LetterboxBarsAreClearedWhenTheCoverReachesOnlyTheCanvas) {
    struct Case {
        const char* name;
        int width, height;
        std::pair<int, int> bars[2];  // a pixel in each bar
    };
    const Case cases[] = {
        {"a wider output", 1080, 1080, {{4, 540}, {1075, 540}}},
        {"a taller output", 900, 2400, {{450, 4}, {450, 2395}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& root = scene().AddChild(c.name);
        CoverScene parts(root);
        auto renderer = plat::Renderer::Offscreen(engine(), c.width, c.height);
        // First over the whole output, bars included, so that the bars have the cover's colour.
        parts.cover->SetLocalScale(Vec3::All(3));
        renderer->Draw();
        ASSERT_FALSE(renderer->lastFrameCleared());
        const plat::ImageRgba before = renderer->Capture();
        const std::uint8_t* painted = before.Pixel(c.bars[0].first, c.bars[0].second);
        ASSERT_EQ(painted[1], 204) << "the cover's green reached the bar";

        parts.cover->SetLocalScale(Vec3::One());
        renderer->Draw();
        EXPECT_EQ(renderer->graphicsDrawn(), 2u) << "still nothing drawn under the cover";
        EXPECT_TRUE(renderer->lastFrameCleared());
        const plat::ImageRgba frame = renderer->Capture();
        for (const auto& [x, y] : c.bars) {
            const std::uint8_t* bar = frame.Pixel(x, y);
            EXPECT_EQ((std::vector<int>{bar[0], bar[1], bar[2], bar[3]}),
                      (std::vector<int>{0, 0, 0, 255}))
                << "bar pixel " << x << "," << y;
        }
        EXPECT_EQ(frame.Pixel(c.width / 2, c.height / 4)[1], 204) << "the cover inside the canvas";
        root.DestroyImmediate();
    }
}

TEST_F(DrawCost, ALabelATweenScalesIsStretchedAndDrawnAgainOnceAtTheEnd) {
    Node& dialog = DialogWithLabel(scene());
    auto renderer = plat::Renderer::Offscreen(engine());
    renderer->Draw();
    const int before = renderer->labelTexturesMade();
    // A pop-in, as dialogs open: the parent grows from small to a size not drawn before.
    dialog.SetLocalScale(Vec3::All(0.2f));
    plat::tween::Scale(dialog, Vec3::All(1.5f), 0.3f);
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        renderer->Draw();
    }
    EXPECT_EQ(renderer->labelTexturesMade() - before, 1) << "once, at the size it ends at";
    EXPECT_EQ(engine().tweens().RunningCount(), 0u);
    // Without a tween a new size is drawn at once.
    dialog.SetLocalScale(Vec3::All(0.5f));
    renderer->Draw();
    EXPECT_EQ(renderer->labelTexturesMade() - before, 2);
}

// A killed tween no longer works on the label, even before the manager lets it go: the
// label is drawn at its size at once, as without a tween.
TEST_F(DrawCost, ALabelIsDrawnAgainAtOnceWhenItsTweenIsKilled) {
    Node& dialog = DialogWithLabel(scene());
    auto renderer = plat::Renderer::Offscreen(engine());
    renderer->Draw();
    const int before = renderer->labelTexturesMade();
    plat::TweenHandle pop = plat::tween::Scale(dialog, Vec3::All(1.5f), 0.3f);
    Frames(5);
    renderer->Draw();
    EXPECT_EQ(renderer->labelTexturesMade() - before, 0) << "stretched while it runs";
    pop.Kill();
    renderer->Draw();
    EXPECT_EQ(renderer->labelTexturesMade() - before, 1);
}

// A window half the design size: pictures are shown at half theirs.
class WindowPictures : public testsupport::EngineTest {
  protected:
    WindowPictures() {
        Write("Pic/Opaque.png", 255);
        Write("Pic/Blended.png", 200);
    }
    void Write(const std::string& name, std::uint8_t alpha, int width = 1080, int height = 1920) {
        plat::ImageRgba image = plat::MakeImage(width, height);
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            const std::size_t pixel = i / 4;
            image.rgba[i] = static_cast<std::uint8_t>(pixel % width / 5);
            image.rgba[i + 1] = static_cast<std::uint8_t>(pixel / width / 8);
            image.rgba[i + 2] = 90;
            image.rgba[i + 3] = alpha;
        }
        std::filesystem::create_directories(res_.root() + "/Pic");
        ASSERT_TRUE(plat::SavePng(image, res_.root() + "/" + name));
    }
    Node& Picture(const std::string& sprite, float scale = 1) {
        return Picture(sprite, Vec3::All(scale));
    }
    Node& Picture(const std::string& sprite, Vec3 scale) {
        Node& node = scene().AddChild(sprite);
        node.SetSize({1080, 1920}).SetLocalScale(scale);
        node.AddComponent<plat::Image>().SetSprite(sprite);
        return node;
    }
    int DrawFrames(int count) {
        for (int i = 0; i < count; ++i) host_.renderer().Draw();
        return host_.renderer().picturesScaled();
    }
    // Drawn once at its own size first, so that the whole picture is loaded (as when a tween
    // brings it in), and then at the scale it had.
    Node& WholeFirst(Node& node) {
        const Vec3 scale = node.localScale();
        node.SetLocalScale(Vec3::All(2));
        host_.renderer().Draw();
        node.SetLocalScale(scale);
        return node;
    }
    plat::Host host_{engine(), plat::Host::Mode::Window};
};

TEST_F(WindowPictures, AnOpaquePictureShownSmallerIsScaledOnceItsSizeHolds) {
    WholeFirst(Picture("Pic/Opaque"));
    const plat::ImageRgba stretched = (host_.renderer().Draw(), host_.renderer().Capture());
    EXPECT_EQ(host_.renderer().picturesScaled(), 0) << "a size seen once may be a pinch";
    EXPECT_EQ(DrawFrames(1), 1);
    EXPECT_EQ(DrawFrames(10), 1) << "made once";
    const plat::ImageRgba copied = host_.renderer().Capture();
    ASSERT_EQ(copied.rgba.size(), stretched.rgba.size());
    int worst = 0;
    for (std::size_t i = 0; i < copied.rgba.size(); ++i)
        worst = std::max(worst, std::abs(copied.rgba[i] - stretched.rgba[i]));
    EXPECT_LE(worst, 8) << "the same picture, filtered once instead of every frame";
    Picture("Pic/Opaque", 0.3f);
    EXPECT_EQ(DrawFrames(10), 1) << "a second size beside it is stretched; the copy stays";
}

// Over an opaque picture, a translucent one with hard steps of alpha and colour: a copy
// filtered otherwise than the stretch (premultiplied, another format's blend) shows there.
TEST_F(WindowPictures, ATranslucentPictureShownSmallerIsCopiedAsTheStretchDrawsIt) {
    plat::ImageRgba steps = plat::MakeImage(600, 400);
    for (int y = 0; y < steps.h; ++y)
        for (int x = 0; x < steps.w; ++x) {
            std::uint8_t* p = steps.Pixel(x, y);
            p[0] = x % 2 ? 255 : 0;
            p[1] = static_cast<std::uint8_t>(y % 3 * 120);
            p[2] = static_cast<std::uint8_t>(x * 7);
            p[3] = static_cast<std::uint8_t>(x % 3 * 127);
        }
    ASSERT_TRUE(plat::SavePng(steps, res_.root() + "/Pic/Steps.png"));
    Picture("Pic/Opaque", 2);  // at its own size: never copied
    Node& node = scene().AddChild("Steps");
    node.SetSize({600, 400});
    node.AddComponent<plat::Image>().SetSprite("Pic/Steps");
    const plat::ImageRgba stretched = (host_.renderer().Draw(), host_.renderer().Capture());
    ASSERT_EQ(DrawFrames(3), 1);
    const plat::ImageRgba copied = host_.renderer().Capture();
    ASSERT_EQ(copied.rgba.size(), stretched.rgba.size());
    int worst = 0;
    for (std::size_t i = 0; i < copied.rgba.size(); ++i)
        worst = std::max(worst, std::abs(copied.rgba[i] - stretched.rgba[i]));
    EXPECT_LE(worst, 8) << "the tolerance of an opaque picture's copy";
}

struct ScaleCase {
    const char* name;
    std::vector<std::pair<const char*, Vec3>> pictures;  // sprite, scale (2: its own size)
    int scaled;                                          // after ten frames
};
using testsupport::PrintTo;

class WhatIsScaled : public WindowPictures, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(WhatIsScaled, AfterTenFrames) {
    for (const auto& [sprite, scale] : GetParam().pictures) WholeFirst(Picture(sprite, scale));
    EXPECT_EQ(DrawFrames(10), GetParam().scaled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhatIsScaled,
    ::testing::Values(ScaleCase{"Translucent", {{"Pic/Blended", Vec3::One()}}, 1},
                      ScaleCase{"TranslucentAtItsOwnSize", {{"Pic/Blended", Vec3::All(2)}}, 0},
                      ScaleCase{"AtItsOwnSizeOrLarger", {{"Pic/Opaque", Vec3::All(2.5f)}}, 0},
                      ScaleCase{"AtItsOwnSize", {{"Pic/Opaque", Vec3::All(2)}}, 0},
                      ScaleCase{"SmallerBothWays", {{"Pic/Opaque", Vec3::One()}}, 1},
                      ScaleCase{"SameWidthButLower", {{"Pic/Opaque", {2, 1.5f, 1}}}, 1},
                      ScaleCase{"SameHeightButNarrower", {{"Pic/Opaque", {1.5f, 2, 1}}}, 1},
                      // A copy would be larger than the picture one way.
                      ScaleCase{"LowerButWider", {{"Pic/Opaque", {2.5f, 1, 1}}}, 0},
                      ScaleCase{"NarrowerButTaller", {{"Pic/Opaque", {1, 2.5f, 1}}}, 0},
                      // Both stretched, rather than one copy made again and again.
                      ScaleCase{"TwoSizesAtOnce",
                                {{"Pic/Opaque", Vec3::All(0.5f)}, {"Pic/Opaque", Vec3::All(0.8f)}},
                                0}),
    testsupport::CaseName());

TEST_F(WindowPictures, APictureChangingSizeEveryFrameIsStretchedUntilItStops) {
    Node& node = WholeFirst(Picture("Pic/Opaque"));
    for (int frame = 0; frame < 10; ++frame) {
        node.SetLocalScale(Vec3::All(0.9f - frame * 0.05f));
        EXPECT_EQ(DrawFrames(1), 0);
    }
    EXPECT_EQ(DrawFrames(2), 1);
}

TEST_F(WindowPictures, TwoAtTheSameSizeShareOneCopyMadeOnTheSecondFrame) {
    // Smaller than the canvas, so that the upper one does not cover the other.
    WholeFirst(Picture("Pic/Opaque", 0.5f));
    Picture("Pic/Opaque", 0.5f).SetLocalPosition({200, 0, 0});
    EXPECT_EQ(DrawFrames(1), 0) << "a size seen in one frame only may still be a pinch";
    EXPECT_EQ(DrawFrames(10), 1);
    EXPECT_EQ(host_.renderer().graphicsDrawn(), 2u);
}

TEST_F(WindowPictures, APictureThatCannotBeScaledIsStretchedAndToldOnce) {
    WholeFirst(Picture("Pic/Opaque"));
    plat::LogCapture log;
    DrawFrames(1);
    // The copy is decoded from the file again, which has gone meanwhile.
    std::filesystem::remove(res_.root() + "/Pic/Opaque.png");
    EXPECT_EQ(DrawFrames(10), 0);
    int told = 0;
    for (const std::string& line : log.Texts())
        told += line.starts_with("renderer: picture not scaled, drawn stretched: Pic/Opaque");
    EXPECT_EQ(told, 1) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(host_.renderer().graphicsDrawn(), 1u);
    const plat::ImageRgba frame = host_.renderer().Capture();
    EXPECT_EQ(frame.Pixel(270, 480)[2], 90) << "still drawn, from the picture as loaded";
}

TEST_F(WindowPictures, OffScreenDrawingNeverScales) {
    Picture("Pic/Opaque");
    auto offscreen =
        plat::Renderer::Offscreen(engine(), plat::Host::kWindowWidth, plat::Host::kWindowHeight);
    for (int frame = 0; frame < 10; ++frame) offscreen->Draw();
    EXPECT_EQ(offscreen->picturesScaled(), 0) << "a screenshot is the exact picture";
    EXPECT_EQ(DrawFrames(2), 1) << "the same picture in the window";
}

// The title's background at start-up: read at the size it is shown at, without the whole
// picture, the same copy pixel for pixel as one made later from the whole picture.
TEST_F(WindowPictures, APictureFirstShownSmallerIsReadAtThatSize) {
    for (const auto& [sprite, alpha] : {std::pair{"Pic/Opaque", 255}, {"Pic/Blended", 200}}) {
        SCOPED_TRACE(sprite);
        const std::string later = std::string(sprite) + "Later";
        Write(later + ".png", static_cast<std::uint8_t>(alpha));
        Node& first = Picture(sprite);
        const int before = host_.renderer().picturesScaled();
        EXPECT_EQ(DrawFrames(1) - before, 1) << "from the first frame";
        const plat::ImageRgba read = host_.renderer().Capture();
        first.SetActive(false);
        Node& second = WholeFirst(Picture(later));
        EXPECT_EQ(DrawFrames(3) - before, 2);
        const plat::ImageRgba made = host_.renderer().Capture();
        ASSERT_EQ(read.rgba.size(), made.rgba.size());
        EXPECT_TRUE(read.rgba == made.rgba);
        second.SetActive(false);
    }
}

// A size that may change every frame is no size to read it at: growing over the canvas (a
// cover, found before it is drawn) or shrinking inside it.
TEST_F(WindowPictures, APictureFirstShownInATweenIsLoadedWhole) {
    Write("Pic/Grows.png", 255);
    for (const auto& [sprite, scale] : {std::pair{"Pic/Grows", 1.5f}, {"Pic/Opaque", 0.5f}}) {
        SCOPED_TRACE(sprite);
        Node& node = Picture(sprite);
        plat::tween::Scale(node, Vec3::All(scale), 0.5f);
        Frames(1);
        ASSERT_GT(node.tweensWorking(), 0);
        EXPECT_EQ(DrawFrames(1), 0);
        EXPECT_EQ(host_.renderer().Capture().Pixel(270, 480)[2], 90) << "stretched";
        node.SetActive(false);
    }
}

TEST_F(WindowPictures, APictureReadAtOneSizeIsLoadedWholeForAnother) {
    Node& node = Picture("Pic/Opaque");
    ASSERT_EQ(DrawFrames(1), 1);
    node.SetLocalScale(Vec3::All(0.8f));
    EXPECT_EQ(DrawFrames(1), 1) << "stretched from the whole picture, loaded now";
    EXPECT_EQ(host_.renderer().Capture().Pixel(270, 480)[2], 90);
    EXPECT_EQ(host_.renderer().graphicsDrawn(), 1u);
    EXPECT_EQ(DrawFrames(2), 2) << "the new size holds: its own copy";
}

TEST_F(WindowPictures, SizesAlternatingEveryFrameNeverMakeTheCopyAgain) {
    Node& node = Picture("Pic/Opaque");
    ASSERT_EQ(DrawFrames(2), 1);
    for (int frame = 0; frame < 20; ++frame) {
        node.SetLocalScale(Vec3::All(frame % 2 ? 1 : 0.8f));
        EXPECT_EQ(DrawFrames(1), 1) << "frame " << frame;
    }
    node.SetLocalScale(Vec3::All(0.8f));
    EXPECT_EQ(DrawFrames(2), 2) << "a size that holds gets its copy";
}

TEST_F(DrawCost, ASparePictureOfExactlyTheBudgetIsKept) {
    static_assert(plat::Renderer::kSparePictureBytes == 1024 * 2048 * 4);
    std::filesystem::create_directories(res_.root() + "/Pic");
    ASSERT_TRUE(plat::SavePng(plat::MakeImage(1024, 2048), res_.root() + "/Pic/Budget.png"));
    Node& node = scene().AddChild("Budget");
    node.SetSize({1024, 2048});
    node.AddComponent<plat::Image>().SetSprite("Pic/Budget");
    auto renderer = plat::Renderer::Offscreen(engine());
    renderer->Draw();
    node.SetActive(false);
    renderer->Draw();
    EXPECT_EQ(renderer->cachedPictureCount(), 1u);
}

// Pictures not drawn are kept while their bytes, a scaled copy's included, stay in the
// budget. This one is 6.4 MB; its copies at the scales below 1.3, 1.6 and 2.3 MB.
struct BudgetCase {
    const char* name;
    std::vector<float> scales;  // each held until its copy is made
    bool kept;                  // once it is not drawn
    bool wholeFirst = true;     // else first shown at the first scale: only read at its size
};

class TheBudget : public WindowPictures, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(TheBudget, CountsTheScaledCopyAPictureHoldsOnce) {
    static_assert(plat::Renderer::kSparePictureBytes == 8 << 20, "the sizes above fit 8 MB");
    Write("Pic/Level.png", 255, 1000, 1600);
    Node& node = scene().AddChild("Level");
    node.SetSize({1000, 1600});
    node.AddComponent<plat::Image>().SetSprite("Pic/Level");
    if (GetParam().wholeFirst) WholeFirst(node);
    plat::Renderer& renderer = host_.renderer();
    for (float scale : GetParam().scales) {
        node.SetLocalScale(Vec3::All(scale));
        for (int frame = 0; frame < 3; ++frame) renderer.Draw();
    }
    ASSERT_EQ(renderer.picturesScaled(), static_cast<int>(GetParam().scales.size()));
    node.SetActive(false);
    renderer.Draw();
    EXPECT_EQ(renderer.cachedPictureCount(), GetParam().kept ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TheBudget,
    ::testing::Values(BudgetCase{"ACopyThatFits", {1}, true},
                      BudgetCase{"ACopyThatDoesNot", {1.2f}, false},
                      // Without the whole picture beside it, the same copy fits.
                      BudgetCase{"ACopyReadAtItsSize", {1.2f}, true, false},
                      // Read small, then shown larger: the whole picture joins the copy.
                      BudgetCase{"ReadSmallThenALargerCopy", {0.9f, 1.2f}, false, false},
                      BudgetCase{"ALargeCopyReplacedByASmallOne", {1.2f, 0.9f}, true},
                      BudgetCase{"ASmallCopyReplacedByALargeOne", {0.9f, 1.2f}, false},
                      BudgetCase{"ACopyReplacedBackAndForth", {1, 0.9f, 1, 0.9f, 1}, true}),
    testsupport::CaseName());

}  // namespace
