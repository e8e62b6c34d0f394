// The colours of the canvas's top and bottom edges, which a page's letterbox bands go on
// with, are the mean colours of the canvas's first and last pixel rows as drawn: over a
// picture, a dimming mask, a bar across part of a row, a panel sliding in, a tint, a
// translucent picture over the clear, and not what lies under a cover or outside a mask.
// Off-screen, letterboxed (the canvas's rows 48 and 239 of a 108x288 output), with pictures
// at the size they are drawn at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "case_names.h"
#include "platform/engine.h"
#include "platform/image_file.h"
#include "platform/memory_pictures.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/widgets.h"
#include "temp_folder.h"

namespace {

using plat::Node;
using testsupport::PrintTo;

constexpr int kOutputW = 108, kOutputH = 288;
constexpr int kCanvasTop = 48, kCanvasBottom = 239;  // the canvas's first and last rows

// A picture of the canvas's drawn size whose top and bottom rows vary across, the rows near
// each edge alike (a scaled row is then its file's row); `alpha` all over.
plat::ImageRgba Backdrop(std::uint8_t shift, std::uint8_t alpha = 255) {
    plat::ImageRgba picture = plat::MakeImage(kOutputW, 192);
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x) {
            std::uint8_t* p = picture.Pixel(x, y);
            const bool sky = y < picture.h / 2;
            p[0] = static_cast<std::uint8_t>(sky ? 2 * x + shift : 50 + shift);
            p[1] = static_cast<std::uint8_t>(sky ? 120 : 140 + x);
            p[2] = static_cast<std::uint8_t>(sky ? 255 - x : 40);
            p[3] = alpha;
        }
    return picture;
}

// Clouds: opaque white on the left of each row, clear on the right.
plat::ImageRgba Clouds() {
    plat::ImageRgba picture = plat::MakeImage(kOutputW, 192);
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x) {
            std::uint8_t* p = picture.Pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(x < 40 ? 255 : x < 70 ? 128 : 0);
        }
    return picture;
}

class Scene {
  public:
    Scene() : renderer_(plat::Renderer::Offscreen(engine_, kOutputW, kOutputH)) {
        plat::MemoryPictures& memory = engine_.resources().memoryPictures();
        memory.Register("Pics/Sky", Backdrop(0));
        memory.Register("Pics/Meadow", Backdrop(90));
        memory.Register("Pics/Mist", Backdrop(30, 128));
        memory.Register("Pics/Clouds", Clouds());
    }

    // A graphic of `size` at `at` under `parent` (the scene when none): a picture, or a
    // rectangle of `color` when `sprite` is empty.
    Node& Add(const std::string& sprite, plat::Vec2 size, plat::Vec2 at = {},
              plat::Color color = {1, 1, 1, 1}, Node* parent = nullptr) {
        Node& node = (parent ? *parent : engine_.sceneRoot()).AddChild("Graphic");
        node.SetSize(size).SetLocalPosition({at.x, at.y, 0});
        auto& image = node.AddComponent<plat::Image>();
        image.SetSprite(sprite);
        image.SetColor(color);
        return node;
    }
    Node& Screen(const std::string& sprite) { return Add(sprite, {1080, 1920}); }

    // "r,g,b" of the edges the renderer told, and of the drawn rows' means.
    struct Both {
        std::string told, drawn;
    };
    Both Edge(bool top) {
        renderer_->Draw();
        const plat::CanvasEdges& edges = renderer_->canvasEdges();
        const plat::EdgeColour told = top ? edges.top : edges.bottom;
        const plat::ImageRgba frame = renderer_->Capture();
        int sum[3] = {0, 0, 0};
        for (int x = 0; x < frame.w; ++x)
            for (int c = 0; c < 3; ++c)
                sum[c] += frame.Pixel(x, top ? kCanvasTop : kCanvasBottom)[c];
        auto text = [](int r, int g, int b) {
            return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
        };
        // A channel within 2 of the drawn mean reads as the same (rounding in the blends).
        int mean[3];
        int near[3];
        for (int c = 0; c < 3; ++c) {
            mean[c] = (sum[c] + frame.w / 2) / frame.w;
            const int own = c == 0 ? told.r : c == 1 ? told.g : told.b;
            near[c] = std::abs(own - mean[c]) <= 2 ? mean[c] : own;
        }
        return {text(near[0], near[1], near[2]), text(mean[0], mean[1], mean[2])};
    }

  private:
    testsupport::TempFolder res_;
    plat::Engine engine_{res_.root(), true};
    std::unique_ptr<plat::Renderer> renderer_;
};

struct EdgesCase {
    const char* name;
    std::function<void(Scene&)> build;
};

class CanvasEdgesTest : public ::testing::TestWithParam<EdgesCase> {};

TEST_P(CanvasEdgesTest, AreTheMeansOfTheDrawnEdgeRows) {
    Scene scene;
    GetParam().build(scene);
    for (const bool top : {true, false}) {
        const Scene::Both edge = scene.Edge(top);
        EXPECT_EQ(edge.told, edge.drawn) << (top ? "top" : "bottom");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasEdgesTest,
    ::testing::Values(EdgesCase{"APictureOverTheCanvas", [](Scene& s) { s.Screen("Pics/Sky"); }},
                      EdgesCase{"UnderADimmingMask",
                                [](Scene& s) {
                                    s.Screen("Pics/Sky");
                                    s.Add("", {1080, 1920}, {}, {0, 0, 0, 0.6f});
                                }},
                      EdgesCase{"UnderABarAcrossPartOfTheTop",
                                [](Scene& s) {
                                    s.Screen("Pics/Sky");
                                    s.Add("", {400, 300}, {-340, 810}, {1, 0.2f, 0.1f, 1});
                                }},
                      EdgesCase{"APanelSlidingInOverAnother",
                                [](Scene& s) {
                                    s.Screen("Pics/Sky");
                                    s.Add("Pics/Meadow", {1080, 1920}, {540, 0});
                                }},
                      EdgesCase{"ANewCoverOverAnOldOne",
                                [](Scene& s) {
                                    s.Screen("Pics/Sky");
                                    s.Add("", {1080, 1920}, {}, {1, 0, 0, 1});
                                    s.Screen("Pics/Meadow");
                                }},
                      EdgesCase{"ATintedPicture",
                                [](Scene& s) {
                                    s.Add("Pics/Sky", {1080, 1920}, {}, {0.5f, 1, 0.8f, 1});
                                }},
                      EdgesCase{"ATranslucentPictureOverTheClear",
                                [](Scene& s) { s.Screen("Pics/Mist"); }},
                      EdgesCase{"CloudsOverARectangle",
                                [](Scene& s) {
                                    s.Add("", {1080, 1920}, {}, {0.1f, 0.4f, 0.9f, 1});
                                    s.Screen("Pics/Clouds");
                                }},
                      EdgesCase{"ClippedToAMaskInTheMiddle",
                                [](Scene& s) {
                                    s.Screen("Pics/Sky");
                                    Node& mask = s.Add("", {500, 500}, {}, {0.3f, 0.3f, 0.3f, 1});
                                    mask.AddComponent<plat::RectMask>();
                                    s.Add("", {3000, 3000}, {}, {1, 0, 0, 1}, &mask);
                                }}),
    testsupport::CaseName());

}  // namespace
