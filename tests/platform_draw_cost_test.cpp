// Drawing does only the work that shows: nothing under an opaque cover, no clear
// when the output is covered, and a label that a tween scales is not drawn again
// at every size. Each saving keeps the frame exactly as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine_test_support.h"
#include "platform/renderer.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace {

using plat::Node;
using plat::Vec2;
using plat::Vec3;

class DrawCost : public testsupport::EngineTest {};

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
    struct Case {
        const char* name;
        std::function<void(CoverScene&)> make;
        std::size_t drawn;  // of the five graphics
        bool cleared;
    };
    const Case cases[] = {
        {"an opaque rectangle over the canvas", [](CoverScene&) {}, 2, false},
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

TEST_F(DrawCost, ALabelATweenScalesIsStretchedAndDrawnAgainOnceAtTheEnd) {
    Node& dialog = scene().AddChild("Dialog");
    dialog.SetSize({600, 400});
    Node& text = dialog.AddChild("Text");
    text.SetSize({500, 100});
    text.AddComponent<plat::Text>().SetText("恭喜过关");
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

}  // namespace
