// The renderer keeps its frame and redraws only where a graphic's drawing changed. After
// every one of a long run of random changes (moves, scales, activity, colours, texts,
// pictures, order, masks, graphics added and removed) the kept frame equals the frame
// drawn whole, pixel for pixel: off-screen at the design size, scaled down and
// letterboxed, and in a window. A window whose output does not keep its pixels draws every
// changed frame whole and an unchanged one not at all.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "case_names.h"
#include "engine_test_support.h"
#include "platform/host.h"
#include "platform/image_file.h"
#include "platform/renderer.h"
#include "platform/widgets.h"

namespace {

using plat::Node;
using plat::Ref;
using plat::Vec2;
using plat::Vec3;

// The first differing pixel, or "" when the frames are the same.
std::string FirstDifference(const plat::ImageRgba& a, const plat::ImageRgba& b) {
    // Sizes come first because the loop indexes both images with a's bounds and would read outside
    // a smaller b.
    if (a.w != b.w || a.h != b.h) return "sizes differ";
    // The buffers are compared as a whole for speed; the loop below runs only on a difference, to
    // name the pixel and channel for the failure message.
    if (a.rgba == b.rgba) return "";
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            for (int c = 0; c < 4; ++c)
                if (a.Pixel(x, y)[c] != b.Pixel(x, y)[c])
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " channel " +
                           std::to_string(c) + ": " + std::to_string(a.Pixel(x, y)[c]) + " vs " +
                           std::to_string(b.Pixel(x, y)[c]);
    return "";
}

// A scene under a cover, with a mask, pictures (one opaque, one translucent), rectangles and
// labels, and random changes to it from one seed.
class RandomScene {
  public:
    // All choices come from the one generator seeded here, so a failing seed and step can be run
    // again. Back covers the design size and is kept out of both lists, so no change moves or
    // removes it.
    RandomScene(Node& root, unsigned seed) : random_(seed) {
        Node& back = root.AddChild("Back");
        back.SetSize({1080, 1920});
        back.AddComponent<plat::Image>().SetColor({0.2f, 0.3f, 0.4f, 1});
        Node& mask = root.AddChild("Mask");
        mask.SetSize({700, 900}).SetLocalPosition({-60, 100, 0});
        mask.AddComponent<plat::RectMask>();
        // The order matters: the mask change resizes parents_[1]. Neither node is ever put in
        // nodes_, so no change can remove them and both references stay good. This must be set
        // before the first Add, which picks a parent from the list.
        parents_ = {root, mask};
        for (int i = 0; i < 12; ++i) Add();
    }

    // One change picked at random; its name, for the failure message.
    std::string Change() {
        struct Kind {
            const char* name;
            std::function<void(RandomScene&)> apply;
        };
        // The table is built once and shared by all scenes, so each function takes its scene as an
        // argument and captures nothing.
        static const Kind kinds[] = {
            {"move",
             [](RandomScene& s) {
                 s.AnyNode().SetLocalPosition({s.Real(-600, 600), s.Real(-1000, 1000), 0});
             }},
            {"nudge",  // less than a pixel
             [](RandomScene& s) {
                 Node& n = s.AnyNode();
                 // The vertical part is always 0.3, so nudges add up: after four of them a node is
                 // 1.2 units higher, having crossed a pixel border by steps that were each smaller
                 // than a pixel.
                 n.SetLocalPosition(n.localPosition() + Vec3{s.Real(-0.7f, 0.7f), 0.3f, 0});
             }},
            {"scale",
             [](RandomScene& s) { s.AnyNode().SetLocalScale(Vec3::All(s.Real(0.2f, 1.6f))); }},
            {"resize",
             [](RandomScene& s) {
                 s.AnyNode().SetSize({s.Real(10, 700), s.Real(10, 500)});
             }},
            {"activity",
             [](RandomScene& s) {
                 Node& n = s.AnyNode();
                 n.SetActive(!n.activeSelf());
             }},
            {"colour",
             [](RandomScene& s) {
                 // The two ends matter most: at 0 the graphic shows nothing, at 1 it hides what
                 // lies under it, and a change may jump between them.
                 static constexpr std::array alphas{0.0f, 0.3f, 0.7f, 1.0f};
                 if (plat::Graphic* g = s.AnyGraphic())
                     g->SetColor({s.Real(0, 1), s.Real(0, 1), s.Real(0, 1), alphas[s.Int(0, 3)]});
             }},
            {"fade",  // the alpha alone
             [](RandomScene& s) {
                 if (plat::Graphic* g = s.AnyGraphic()) g->SetAlpha(s.Int(0, 1) ? 0.4f : 0.8f);
             }},
            {"text",
             [](RandomScene& s) {
                 static constexpr std::array texts{"第1关", "提示", "", "通过上个关卡解锁", "3/5"};
                 // When the picked graphic is of another kind the cast gives null and nothing
                 // changes, though the name is still reported. The font size and picture changes
                 // work the same way.
                 if (auto* label = dynamic_cast<plat::Label*>(s.AnyGraphic()))
                     label->SetText(texts[s.Int(0, 4)]);
             }},
            {"font size",
             [](RandomScene& s) {
                 if (auto* label = dynamic_cast<plat::Label*>(s.AnyGraphic()))
                     label->SetFontSize(s.Real(12, 90));
             }},
            {"picture",
             [](RandomScene& s) {
                 // The fixture writes files for Photo and Sticker only, so Pic/Gone also puts a
                 // picture that cannot be loaded into the run.
                 static constexpr std::array sprites{"", "Pic/Photo", "Pic/Sticker", "Pic/Gone"};
                 if (auto* image = dynamic_cast<plat::Image*>(s.AnyGraphic()))
                     image->SetSprite(sprites[s.Int(0, 3)]);
             }},
            {"order",
             [](RandomScene& s) {
                 Node& n = s.AnyNode();
                 // The index runs from 0 to the number of siblings less one: with five children, 0
                 // to 4. A node from the list always has a parent, so the range is never empty.
                 n.SetSiblingIndex(s.Int(0, static_cast<int>(n.parent()->childCount()) - 1));
             }},
            {"mask",
             [](RandomScene& s) {
                 // The size may shrink to nothing, which hides all that is under the mask, or grow
                 // well past its first 700 by 900.
                 s.parents_[1]->SetSize({s.Real(0, 1000), s.Real(0, 1500)});
             }},
            {"add", [](RandomScene& s) { s.Add(); }},
            {"remove",
             [](RandomScene& s) {
                 // Removing a node takes its children too, and their references stay in the list
                 // until the next clean-up. The count may thus be too high here, but AnyNode drops
                 // the dead ones before it picks.
                 if (s.nodes_.size() > 3) s.AnyNode().DestroyImmediate();
             }},
            {"nothing", [](RandomScene&) {}},
        };
        // Int includes both ends, hence the less one: 15 kinds give an index from 0 to 14.
        const Kind& kind = kinds[Int(0, static_cast<int>(std::size(kinds)) - 1)];
        kind.apply(*this);
        return kind.name;
    }

  private:
    float Real(float low, float high) { return std::uniform_real_distribution(low, high)(random_); }
    int Int(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    Node& AnyNode() {
        // A reference turns false once its node is destroyed, also when it went along with a
        // parent. Such entries must go before the pick, which dereferences what it finds.
        std::erase_if(nodes_, [](const Ref<Node>& n) { return !n; });
        // Without this an empty list would ask Int for a range from 0 to -1, which the
        // distribution does not allow.
        if (nodes_.empty()) Add();
        return *nodes_[Int(0, static_cast<int>(nodes_.size()) - 1)];
    }
    plat::Graphic* AnyGraphic() {
        Node& n = AnyNode();
        // Add gives each node its graphic as the first component, so index 0 finds it; callers
        // still have to check for null.
        return n.componentCount() ? dynamic_cast<plat::Graphic*>(n.component(0)) : nullptr;
    }
    // A picture, a rectangle or a label, under the root, the mask or another such node.
    void Add() {
        std::erase_if(nodes_, [](const Ref<Node>& n) { return !n; });
        // One number picks from both lists laid end to end. With 2 parents and 5 nodes it runs
        // from 0 to 6: 0 is the root, 1 the mask, and 4 means nodes_[2]. Nodes can thus nest, and
        // a change to one carries its children along.
        const int under = Int(0, static_cast<int>(parents_.size() + nodes_.size()) - 1);
        Node& parent = under < static_cast<int>(parents_.size())
                           ? *parents_[static_cast<std::size_t>(under)]
                           : *nodes_[static_cast<std::size_t>(under) - parents_.size()];
        // The counter never goes back when nodes are removed, so no name is used twice in a scene.
        Node& n = parent.AddChild("Item" + std::to_string(made_++));
        n.SetSize({Real(20, 600), Real(20, 400)})
            .SetLocalPosition({Real(-500, 500), Real(-900, 900), 0});
        switch (Int(0, 3)) {
            case 0:
                n.AddComponent<plat::Image>().SetSprite("Pic/Photo");
                break;
            case 1:
                n.AddComponent<plat::Image>().SetSprite("Pic/Sticker");
                break;
            case 2:
                // No sprite is set, so this is a plain rectangle, from nearly clear to opaque.
                n.AddComponent<plat::Image>().SetColor({Real(0, 1), 0.5f, 0.5f, Real(0.2f, 1)});
                break;
            default: {
                auto& label = n.AddComponent<plat::Text>();
                label.SetText("选择关卡");
                label.SetFontSize(Real(20, 70));
                label.SetColor({1, 1, Real(0, 1), 1});
            }
        }
        nodes_.emplace_back(n);
    }

    std::mt19937 random_;
    std::vector<Ref<Node>> parents_;
    std::vector<Ref<Node>> nodes_;
    int made_ = 0;
};

// The fixture holds the two test pictures and the comparison shared by the off-screen and window
// tests: two renderers draw the same scene, one redrawing as little as it can, the other told to
// draw everything, and their pixels must agree at each step.
class DamagedRedraw : public testsupport::EngineTest {
  protected:
    DamagedRedraw() {
        Write("Pic/Photo.png", 200, 150, 255);
        Write("Pic/Sticker.png", 120, 90, 160);
    }
    void Write(const std::string& name, int width, int height, std::uint8_t alpha) {
        plat::ImageRgba image = plat::MakeImage(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Four bytes a pixel, row by row; the cast comes first so that the product is
                // worked out in size_t.
                std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                // Red grows by more than 1 a column and green by more than 1 a row at these sizes:
                // in the 200 wide photo red runs from 0 to 253. No two columns or rows look the
                // same, so a picture drawn one pixel off shows up in the comparison.
                p[0] = static_cast<std::uint8_t>(x * 255 / width);
                p[1] = static_cast<std::uint8_t>(y * 255 / height);
                p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
                // With alpha 255 the picture is opaque. With 160 it is a chequerboard of 160 where
                // x + y is odd and 40 where it is even, so blending twice over an old frame would
                // show.
                p[3] = static_cast<std::uint8_t>(alpha == 255 ? 255 : (x + y) % 2 ? alpha : 40);
            }
        std::filesystem::create_directories(res_.root() + "/Pic");
        // ASSERT returns from the function it stands in, which must return void; that is why the
        // constructor leaves this to a method.
        ASSERT_TRUE(plat::SavePng(image, res_.root() + "/" + name));
    }

    // Runs the changes; `kept` redraws what changed, `whole` everything every frame.
    // A window's are presented after each frame. Where `kept` does not keep its frame, a
    // frame it does not draw must be the one on the screen.
    void Compare(plat::Renderer& kept, plat::Renderer& whole, unsigned seed, int steps,
                 bool present = false) {
        // The scene hangs under a node of its own that stays after this method returns, so a
        // caller that compares again has to remove it.
        RandomScene changes_(scene().AddChild("Random"), seed);
        int partial = 0, undrawn = 0;
        plat::ImageRgba shown;
        for (int step = 0; step < steps; ++step) {
            std::string changes;
            // Steps make one, two and three changes in turn, so one frame has to cover several
            // changed places, or one graphic changed twice.
            for (int i = 0; i < 1 + step % 3; ++i) changes += changes_.Change() + " ";
            Frames(1);
            kept.Draw();
            // The request holds for the next Draw, so it is made again at each step. The check
            // after it makes sure that the reference really was drawn whole.
            whole.RedrawWhole();
            whole.Draw();
            ASSERT_TRUE(whole.lastFrameWhole());
            // Counts frames not drawn whole, including those where nothing was drawn at all.
            partial += !kept.lastFrameWhole();
            const plat::ImageRgba wanted = whole.Capture();
            if (kept.keepsFrame()) {
                ASSERT_EQ(FirstDifference(kept.Capture(), wanted), "")
                    << "step " << step << " after: " << changes;
            } else if (kept.lastFramePixels() == 0) {
                ++undrawn;
                // shown is the last frame that was drawn, and so what the screen still holds. If
                // the reference differs from it now, a visible change was missed.
                ASSERT_EQ(FirstDifference(shown, wanted), "")
                    << "step " << step << " not drawn after: " << changes;
            } else {
                ASSERT_TRUE(kept.lastFrameWhole()) << "step " << step << " after: " << changes;
                // Captured before Present, since this output is not relied on to hold its pixels
                // afterwards.
                shown = kept.Capture();
                ASSERT_EQ(FirstDifference(shown, wanted), "")
                    << "step " << step << " after: " << changes;
            }
            if (present) {
                kept.Present();
                whole.Present();
            }
        }
        // Most steps change something small; a test that always redrew whole proves nothing.
        // Where nothing is kept, some change nothing that shows.
        if (kept.keepsFrame()) {
            // With 150 steps more than 50 must have avoided a whole redraw.
            EXPECT_GT(partial, steps / 3);
        } else {
            // At least one step must have gone through the undrawn branch, or its comparison was
            // never made.
            EXPECT_GT(undrawn, 0);
        }
    }
};

struct OutputCase {
    const char* name;
    int width, height;
};
using testsupport::PrintTo;

class DamagedRedrawOffscreen : public DamagedRedraw,
                               public ::testing::WithParamInterface<OutputCase> {};

TEST_P(DamagedRedrawOffscreen, EqualsTheWholeRedrawAfterEveryChange) {
    const OutputCase& c = GetParam();
    auto kept = plat::Renderer::Offscreen(engine(), c.width, c.height);
    auto whole = plat::Renderer::Offscreen(engine(), c.width, c.height);
    // Both renderers live through all three seeds, so kept starts each new scene with the pixels
    // of the one before and has to replace them.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Compare(*kept, *whole, seed, 150);
        // A failed ASSERT inside Compare ends only Compare; without this the next seed would run
        // on a frame known to be wrong.
        if (HasFatalFailure()) return;
        // Compare added its scene as the last child, so this removes that one and leaves the next
        // seed an empty start.
        scene().child(scene().childCount() - 1)->DestroyImmediate();
    }
    // And against a renderer that never drew before.
    auto fresh = plat::Renderer::Offscreen(engine(), c.width, c.height);
    // whole has been through the same history as kept, so something stale in both would go unseen
    // above. fresh has no history, while kept still comes from the last seed's frame.
    RandomScene last(scene().AddChild("Last"), 4);
    kept->Draw();
    fresh->Draw();
    EXPECT_EQ(FirstDifference(kept->Capture(), fresh->Capture()), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedRedrawOffscreen,
                         ::testing::Values(OutputCase{"DesignSize", 1080, 1920},
                                           OutputCase{"Half", 540, 960},
                                           OutputCase{"Letterboxed", 700, 1000}),
                         testsupport::CaseName());

// A window keeps its frame in its output, or (as treated) its output does not keep it; a
// second window draws whole.
class DamagedRedrawInAWindow : public DamagedRedraw,
                               public ::testing::WithParamInterface<plat::Renderer::FrameKeeping> {
};

TEST_P(DamagedRedrawInAWindow, EqualsTheWholeRedrawAfterEveryChange) {
    plat::Host host(engine(), plat::Host::Mode::Window);
    auto window = [](const char* name) {
        return plat::SdlPtr<SDL_Window>(SDL_CreateWindow(
            name, 0, 0, plat::Host::kWindowWidth, plat::Host::kWindowHeight, SDL_WINDOW_HIDDEN));
    };
    // The windows are declared before the renderers, which get bare pointers to them: locals go in
    // reverse order, so each renderer is gone before its window.
    const auto first = window("kept"), second = window("whole");
    ASSERT_TRUE(first && second) << SDL_GetError();
    auto kept = plat::Renderer::ForWindow(engine(), first.get(), GetParam());
    auto whole = plat::Renderer::ForWindow(engine(), second.get());
    // What Auto gives depends on the machine, so whole, made with the default, tells what to
    // expect. NotKept must never keep, whatever the output can do. Compare then follows the branch
    // that fits.
    EXPECT_EQ(kept->keepsFrame(),
              GetParam() == plat::Renderer::FrameKeeping::Auto && whole->keepsFrame());
    Compare(*kept, *whole, 5, 150, true);
    // The last step has been presented and nothing touched since, so this Draw must find no work
    // in either mode.
    kept->Draw();
    EXPECT_EQ(kept->lastFramePixels(), 0) << "nothing changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedRedrawInAWindow,
                         ::testing::Values(plat::Renderer::FrameKeeping::Auto,
                                           plat::Renderer::FrameKeeping::NotKept),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // enum values are spelled out here.
                             return info.param == plat::Renderer::FrameKeeping::Auto ? "InItsOutput"
                                                                                     : "NotKept";
                         });

// Which windows keep their pixels across a present, by renderer and GL renderer.
TEST(WindowKeepsPixels, OnlySoftwareOutputs) {
    struct Case {
        const char* renderer;
        const char* gl;
        bool keeps;
    };
    // The GL name counts only under the OpenGL renderers: software keeps its pixels without one,
    // while metal does not even when given llvmpipe. An OpenGL renderer with no name or a hardware
    // one is taken not to keep them.
    const Case cases[] = {
        {"software", "", true},
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"opengles2", "softpipe", true},
        {"opengl", "NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"opengl", "", false},                 // no GL context to ask
        {"opengles2", "WebKit WebGL", false},  // the browser
        {"direct3d11", "", false},
        {"metal", "llvmpipe", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::WindowKeepsPixels(c.renderer, c.gl), c.keeps)
            << c.renderer << " / " << c.gl;
}

// In a window that does not keep its pixels a change, however small, is drawn whole (a
// canvas texture copied out at each present cost the browser more) and no change draws
// nor presents anything.
TEST_F(DamagedRedraw, AWindowThatDoesNotKeepItsPixelsDrawsWholeOrNothing) {
    plat::Host host(engine(), plat::Host::Mode::Window);
    const plat::SdlPtr<SDL_Window> window(SDL_CreateWindow(
        "lost", 0, 0, plat::Host::kWindowWidth, plat::Host::kWindowHeight, SDL_WINDOW_HIDDEN));
    ASSERT_TRUE(window) << SDL_GetError();
    auto renderer =
        plat::Renderer::ForWindow(engine(), window.get(), plat::Renderer::FrameKeeping::NotKept);
    // NotKept makes the test the same on every machine, also where the output would keep its
    // pixels.
    ASSERT_FALSE(renderer->keepsFrame());
    int w = 0, h = 0;
    // The size is asked for rather than taken from the constants, as the system may give a window
    // another size than requested.
    SDL_GetWindowSize(window.get(), &w, &h);
    const long long output = static_cast<long long>(w) * h;
    Node& back = scene().AddChild("Back");
    back.SetSize({1080, 1920});
    back.AddComponent<plat::Image>().SetColor({0.2f, 0.3f, 0.4f, 1});
    Node& cross = scene().AddChild("Cross");
    cross.SetSize({45, 45});
    plat::Image& image = cross.AddComponent<plat::Image>();
    struct Case {
        const char* name;
        std::function<void()> change;
        bool drawn;
    };
    // The cases run in order on one scene and one renderer, each starting from what the one before
    // left; they cannot be reordered freely.
    const Case cases[] = {
        {"the first frame", [] {}, true},
        {"nothing", [] {}, false},
        {"a fade", [&] { image.SetAlpha(0.5f); }, true},
        {"a move",
         [&] {
             cross.SetLocalPosition({-300, 650, 0});
         },
         true},
        {"gone", [&] { cross.SetActive(false); }, true},
        {"a change that shows not",
         [&] {
             // The case before switched the node off, so its move changes no pixel and must not
             // cost a frame.
             cross.SetLocalPosition({0, 0, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        renderer->Draw();
        EXPECT_EQ(renderer->lastFrameWhole(), c.drawn);
        // There is nothing between all and none here: a 45 by 45 spot that changes costs the full
        // output.
        EXPECT_EQ(renderer->lastFramePixels(), c.drawn ? output : 0);
        // What was not drawn is on the screen already.
        const int presented = renderer->framesPresented();
        renderer->Present();
        EXPECT_EQ(renderer->framesPresented(), presented + (c.drawn ? 1 : 0));
    }
    // The cross is still hidden and nothing has changed, so only the request can bring about this
    // frame.
    renderer->RedrawWhole();
    renderer->Draw();
    EXPECT_EQ(renderer->lastFramePixels(), output) << "when asked";
}

TEST_F(DamagedRedraw, RedrawsOnlyAroundWhatChanged) {
    Node& back = scene().AddChild("Back");
    back.SetSize({1080, 1920});
    back.AddComponent<plat::Image>().SetColor({0.2f, 0.3f, 0.4f, 1});
    Node& toast = scene().AddChild("Toast");
    toast.SetSize({400, 100});
    toast.AddComponent<plat::Text>().SetText("通过上个关卡解锁");
    Node& far = scene().AddChild("Far");
    far.SetSize({50, 50}).SetLocalPosition({400, -800, 0});
    plat::Image& farImage = far.AddComponent<plat::Image>();
    farImage.SetColor({1, 0, 0, 1});
    auto renderer = plat::Renderer::Offscreen(engine());
    // The first frame has nothing to build on and is whole. It is drawn before the cases so that
    // each of them measures its own change alone.
    renderer->Draw();
    ASSERT_TRUE(renderer->lastFrameWhole());

    struct Case {
        const char* name;
        std::function<void()> change;
        bool whole;
        // An upper bound with room for edges: the toast is 400 by 100 and rises by 10, so old and
        // new place together take 400 by 110, or 44000 pixels, against the 76500 allowed.
        long long mostPixels;  // redrawn
    };
    const Case cases[] = {
        {"nothing", [] {}, false, 0},
        {"a toast rising",
         [&] {
             toast.SetLocalPosition({0, 10, 0});
         },
         false, 450 * 170},
        {"two far apart: two rectangles",
         [&] {
             toast.SetLocalPosition({0, 20, 0});
             // One rectangle around both would be about 625 by 895, some 559000 pixels. The limit
             // of 80100 passes only if the two places are redrawn apart.
             farImage.SetAlpha(0.5f);
         },
         false, 450 * 170 + 60 * 60},
        {"a colour",
         [&] {
             farImage.SetColor({0, 1, 0, 1});
         },
         false, 60 * 60},
        {"gone", [&] { far.SetActive(false); }, false, 60 * 60},
        {"back", [&] { far.SetActive(true); }, false, 60 * 60},
        {"most of the screen",
         [&] {
             // One unit is a tiny move, but the node is as large as the canvas, so nearly all of
             // the screen is touched and a whole redraw is expected.
             back.SetLocalPosition({0, 1, 0});
         },
         true, 1080 * 1920},
        {"an order change", [&] { toast.SetAsLastSibling(); }, true, 1080 * 1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        renderer->Draw();
        EXPECT_EQ(renderer->lastFrameWhole(), c.whole);
        EXPECT_LE(renderer->lastFramePixels(), c.mostPixels);
        if (!c.whole) {
            // A lower bound, so that a change left undrawn fails too: for 60 by 60 at least 180
            // pixels must be redrawn. The added 1 lets the case where nothing changes pass, as 0 +
            // 1 is greater than 0.
            EXPECT_GT(renderer->lastFramePixels() + 1, c.mostPixels / 20);
        }
    }
    renderer->RedrawWhole();
    renderer->Draw();
    EXPECT_TRUE(renderer->lastFrameWhole()) << "when asked";
}

}  // namespace

namespace {

// The window's pixels may be gone or of another size: the next frame is drawn whole.
class AWindowEvent : public DamagedRedraw,
                     public ::testing::WithParamInterface<SDL_WindowEventID> {};

TEST_P(AWindowEvent, HasTheNextFrameDrawnWhole) {
    plat::Host host(engine(), plat::Host::Mode::Window);
    Node& back = scene().AddChild("Back");
    back.SetSize({1080, 1920});
    back.AddComponent<plat::Image>().SetColor({0.2f, 0.3f, 0.4f, 1});
    Node& spot = scene().AddChild("Spot");
    spot.SetSize({50, 50});
    plat::Image& image = spot.AddComponent<plat::Image>();
    host.RunFrame();
    ASSERT_TRUE(host.renderer().lastFrameWhole()) << "the first";
    image.SetColor({1, 0, 0, 1});
    host.RunFrame();
    // Shows that a change of this size alone is drawn in part. Without it the last check would
    // also pass for a renderer that always draws whole.
    ASSERT_FALSE(host.renderer().lastFrameWhole()) << "a small change";
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(GetParam());
    // SDL copies the event into its queue and returns 1 when it was added; 0 would mean that a
    // filter dropped it, and the frame below would test nothing.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    // The same kind of small change as before, so a whole frame now can only come from the event.
    // The host has to read the queue before it draws, within this one RunFrame.
    image.SetColor({0, 1, 0, 1});
    host.RunFrame();
    EXPECT_TRUE(host.renderer().lastFrameWhole());
}

INSTANTIATE_TEST_SUITE_P(Cases, AWindowEvent,
                         ::testing::Values(SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED,
                                           SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_SIZE_CHANGED,
                                           SDL_WINDOWEVENT_MAXIMIZED));

}  // namespace
