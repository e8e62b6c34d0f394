// A list costs what it shows: its cells are arranged only after a change, within
// the frame of the change, so a still list lets the window sleep; and drawing
// collects, draws and makes label textures only for what meets a mask's clip,
// the frame staying exactly as it was.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/renderer.h"
#include "platform/widgets.h"

namespace {

using plat::Node;
using plat::Rect;
using plat::Vec2;
using plat::Vec3;

// A masked viewport of three rows of two cells, over a list of `cells`, each a
// coloured picture with a numbered label.
struct MaskedList {
    // The sizes fit together: two 200-wide cells and a 20 gap fill the 420 width, and the list
    // starts at y 165, half the viewport's 330 height, which is its top edge. Rows are 115 apart
    // (100 plus 15) after 5 of padding, so at rest they span 5..105, 120..220 and 235..335. The
    // third is cut by 5 and the fourth, from 350, is out of view.
    MaskedList(Node& root, int cells) {
        viewport = &root.AddChild("Viewport");
        viewport->SetSize({420, 330}).SetLocalPosition({-30, 50, 0});
        viewport->AddComponent<plat::RectMask>();
        content = &viewport->AddChild("Content");
        content->SetSize({420, 0}).SetLocalPosition({0, 165, 0});
        layout = &content->AddComponent<plat::ListLayout>();
        layout->SetColumns(2);
        layout->SetCellSize({200, 100});
        layout->SetSpacing({20, 15});
        layout->SetPaddingTop(5);
        for (int i = 0; i < cells; ++i) AddCell(i);
    }
    Node& AddCell(int i) {
        Node& cell = content->AddChild("Cell" + std::to_string(i));
        cell.SetSize({200, 100});
        // 37 and 91 are odd, so colours repeat only after 256 cells. In a list of 100 no two are
        // alike, and a cell drawn in another's place changes the pixels.
        cell.AddComponent<plat::Image>().SetColor(
            {(i * 37 % 256) / 255.0f, (i * 91 % 256) / 255.0f, 0.5f, 1});
        Node& label = cell.AddChild("Label");
        label.SetSize({180, 60});
        auto& text = label.AddComponent<plat::Text>();
        // Each label's text is different (cell 0 reads 第1关), so no two cells can share a texture
        // and the count of textures made counts labels.
        text.SetText("第" + std::to_string(i + 1) + "关");
        text.SetFontSize(60);
        return cell;
    }
    // Looks a cell up by name, so the number keeps meaning the same cell after siblings are
    // reordered, hidden or removed.
    Node* Cell(int i) const { return content->Find("Cell" + std::to_string(i)); }
    // Cells whose rectangle meets the viewport's, found by looking at every one.
    int CellsShown() const {
        // The comparisons are strict: a cell that only touches the viewport's edge is not counted,
        // though the renderer does draw one. The counts agree because no row comes that close at
        // the offsets where they are compared: after one row of scrolling the first row ends 10
        // units above the view.
        const Rect view = viewport->WorldRect();
        int shown = 0;
        for (Node* cell : content->Children()) {
            const Rect r = cell->WorldRect();
            shown += cell->activeSelf() && r.left < view.left + view.width &&
                     view.left < r.left + r.width && r.bottom < view.bottom + view.height &&
                     view.bottom < r.bottom + r.height;
        }
        return shown;
    }
    // These point into the node tree, which owns the nodes; they are good only until the root
    // given to the constructor is destroyed.
    Node* viewport;
    Node* content;
    plat::ListLayout* layout;
};

// Every cell's position by name and the list's placement, to compare before and after.
std::map<std::string, Vec3> Placement(const MaskedList& list) {
    // The bracketed keys cannot clash with cell names. Cells are keyed by name, so a new sibling
    // order shows only through the positions it leads to, while an added or removed cell changes
    // the map by itself.
    std::map<std::string, Vec3> placement{
        {"<list>", list.content->localPosition()},
        {"<size>", {list.content->size().x, list.content->size().y, 0}}};
    for (Node* cell : list.content->Children()) placement[cell->name()] = cell->localPosition();
    return placement;
}

// Whether the list is arranged as it stands: arranging it again moves nothing.
::testing::AssertionResult UpToDate(MaskedList& list) {
    // This arranges the list as a side effect, so anything to be learnt about its state before
    // that must be read first. Positions are compared exactly, with no tolerance.
    const auto now = Placement(list);
    list.layout->Arrange();
    if (Placement(list) == now) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "arranging again moved cells or the list";
}

// --- arranged after a change, in the frame of the change ---

class ListArranging : public testsupport::EngineTest {};

TEST_F(ListArranging, EachChangeIsArrangedByTheEndOfItsFrame) {
    struct Case {
        const char* name;
        std::function<void(MaskedList&, plat::Engine&)> change;
        // Runs before the frame that settles the list, for a case that needs a different starting
        // state; by default it does nothing.
        std::function<void(MaskedList&)> before = [](MaskedList&) {};
    };
    const Case cases[] = {
        {"a cell added", [](MaskedList& l, plat::Engine&) { l.AddCell(10); }},
        {"a cell destroyed at the frame's end",
         [](MaskedList& l, plat::Engine&) { l.Cell(1)->Destroy(); }},
        {"a cell destroyed at once",
         [](MaskedList& l, plat::Engine&) { l.Cell(1)->DestroyImmediate(); }},
        {"a cell hidden", [](MaskedList& l, plat::Engine&) { l.Cell(2)->SetActive(false); }},
        {"a hidden cell shown", [](MaskedList& l, plat::Engine&) { l.Cell(2)->SetActive(true); },
         [](MaskedList& l) { l.Cell(2)->SetActive(false); }},
        {"a cell moved first",
         [](MaskedList& l, plat::Engine&) { l.Cell(7)->SetAsFirstSibling(); }},
        {"a cell moved in from elsewhere",
         [](MaskedList& l, plat::Engine&) {
             Node& stray = l.viewport->AddChild("Stray");
             stray.SetSize({200, 100});
             stray.SetParent(*l.content, false);
         }},
        {"a cell moved out",
         [](MaskedList& l, plat::Engine&) { l.Cell(0)->SetParent(*l.viewport, false); }},
        {"the list resized",
         [](MaskedList& l, plat::Engine&) {
             l.content->SetSize({420, 50});
         }},
        {"columns", [](MaskedList& l, plat::Engine&) { l.layout->SetColumns(3); }},
        {"cell size",
         [](MaskedList& l, plat::Engine&) {
             l.layout->SetCellSize({100, 50});
         }},
        {"spacing",
         [](MaskedList& l, plat::Engine&) {
             l.layout->SetSpacing({0, 40});
         }},
        {"padding", [](MaskedList& l, plat::Engine&) { l.layout->SetPaddingTop(30); }},
        {"a cell hidden after the frame calls, by a step routine",
         [](MaskedList& l, plat::Engine& e) {
             Node* cell = l.Cell(4);
             // The cell is hidden by the routine's step during the next frame, not by this call,
             // so the list has to notice a change that comes late in the frame. The lambda keeps
             // the node pointer by value because it outlives this call.
             e.StartStepRoutine(*l.layout, [cell] {
                 cell->SetActive(false);
                 return false;
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& root = scene().AddChild(c.name);
        MaskedList list(root, 10);
        c.before(list);
        // Settles the new list first. Without this frame the first arrangement would itself alter
        // the placement, and the check below would pass even if the change went unnoticed.
        Frames(1);
        ASSERT_TRUE(UpToDate(list));
        const auto before = Placement(list);
        c.change(list, engine());
        Frames(1);
        // For cells added, destroyed or moved in or out, the set of names alone makes this differ,
        // so it is the next check that shows the rest were arranged.
        EXPECT_NE(Placement(list), before) << "the change was seen";
        EXPECT_TRUE(UpToDate(list));
        // The engine is shared by the cases, so each one's tree goes before the next is built.
        root.DestroyImmediate();
    }
}

TEST_F(ListArranging, AStillListIsNotArrangedAndLetsTheWindowSleep) {
    MaskedList list(scene(), 10);
    Frames(1);
    // Infinity means that nothing is due, so the window may sleep until something happens.
    EXPECT_EQ(engine().NextWorkTime(), std::numeric_limits<double>::infinity());
    // Only a change arranges: a cell moved by hand stays where it was put.
    list.Cell(3)->SetLocalPosition({500, 500, 0});
    Frames(3);
    EXPECT_EQ(list.Cell(3)->localPosition(), (Vec3{500, 500, 0}));
    EXPECT_EQ(engine().NextWorkTime(), std::numeric_limits<double>::infinity());
    // Cell 9 is the last, so hiding it shifts no other cell's slot. Cell 3 still returns to its
    // own below, because an arrangement places the cells afresh.
    list.Cell(9)->SetActive(false);
    // Exact equality relies on the clock standing still between the two calls.
    EXPECT_EQ(engine().NextWorkTime(), plat::Time::realtimeSinceStartup()) << "a layout waits";
    Frames(1);
    EXPECT_NE(list.Cell(3)->localPosition(), (Vec3{500, 500, 0}));
    EXPECT_EQ(engine().NextWorkTime(), std::numeric_limits<double>::infinity());
}

TEST_F(ListArranging, AChangeBetweenFramesIsArrangedBeforeItIsDrawn) {
    MaskedList list(scene(), 10);
    Frames(1);
    auto renderer = plat::Renderer::Offscreen(engine(), 540, 960);
    list.Cell(0)->SetActive(false);
    // No frame runs between the change and this call, so only drawing can have arranged the list.
    // UpToDate must come after it, as it would do the arranging itself.
    renderer->Draw();
    EXPECT_TRUE(UpToDate(list));
}

TEST_F(ListArranging, ADisabledListArrangesWhenEnabledAgain) {
    MaskedList list(scene(), 10);
    Frames(1);
    list.layout->SetEnabled(false);
    list.Cell(0)->SetActive(false);
    list.layout->SetSpacing({0, 0});
    Frames(1);
    // Read after a frame with changes pending: had the disabled list been arranged in that frame,
    // cell 1 would already be in the first slot and the check below would fail.
    const Vec3 second = list.Cell(1)->localPosition();
    // No frame follows before the checks, so enabling has to arrange the list at once.
    list.layout->SetEnabled(true);
    EXPECT_NE(list.Cell(1)->localPosition(), second) << "took the first one's place";
    EXPECT_TRUE(UpToDate(list));
}

// --- drawing only what meets the clip ---

class ListDrawing : public testsupport::EngineTest {
  protected:
    // The frame, and the graphics it drew, once as drawn and once with the list
    // arranged the same but not telling its cells (every child looked at).
    struct Frame {
        std::vector<std::uint8_t> pixels;
        std::size_t drawn = 0;
    };
    Frame Draw(plat::Renderer& renderer) {
        renderer.Draw();
        // The count belongs to the latest draw alone, unlike labelTexturesMade, which keeps a
        // running total; hence the tests take differences of that one.
        return {renderer.Capture().rgba, renderer.graphicsDrawn()};
    }
};

TEST_F(ListDrawing, OnlyCellsMeetingTheClipAreDrawnOrGivenLabelTextures) {
    MaskedList list(scene(), 100);
    Frames(1);
    auto renderer = plat::Renderer::Offscreen(engine(), 540, 960);
    const int shown = list.CellsShown();
    // These bounds keep the equalities below from passing because nothing was in view or because
    // nearly everything was.
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 10);
    renderer->Draw();
    EXPECT_EQ(renderer->graphicsDrawn(), 2u * shown) << "a picture and a label a cell";
    EXPECT_EQ(renderer->labelTexturesMade(), shown);

    // A row further down: the two cells that came in get textures, no others.
    list.content->SetLocalPosition(list.content->localPosition() + Vec3{0, 115, 0});
    const int made = renderer->labelTexturesMade();
    renderer->Draw();
    EXPECT_EQ(renderer->labelTexturesMade() - made, 2);
    EXPECT_EQ(renderer->graphicsDrawn(), 2u * list.CellsShown());

    // Without a mask there is nothing to leave out.
    list.viewport->GetComponent<plat::RectMask>()->SetEnabled(false);
    renderer->Draw();
    // All 100 cells count now, a picture and a label each, wherever they lie.
    EXPECT_EQ(renderer->graphicsDrawn(), 200u);
}

TEST_F(ListDrawing, TheFrameIsTheSameAsWithEveryCellLookedAt) {
    struct Case {
        const char* name;
        std::function<void(MaskedList&)> setup;
    };
    const Case cases[] = {
        {"at rest", [](MaskedList&) {}},
        {"scaled down",
         [](MaskedList& l) {
             l.content->SetLocalScale({0.5f, 0.5f, 1});
         }},
        {"scaled up",
         [](MaskedList& l) {
             l.content->SetLocalScale({1.5f, 1.5f, 1});
         }},
        {"mirrored",
         [](MaskedList& l) {
             // A negative scale swaps left and right, so code that takes a cell's first edge for
             // the smaller one would leave out the wrong cells.
             l.content->SetLocalScale({-1, 1, 1});
         }},
        {"a cell grown larger than its slot",
         [](MaskedList& l) {
             // The cell overhangs its 200 by 100 slot by 20 at each side and 30 above and below,
             // so it can meet the clip while its slot does not. Choosing by slots alone would lose
             // it.
             l.Cell(9)->SetSize({240, 160});
         }},
        {"cells hidden",
         [](MaskedList& l) {
             // Hides 12 cells, from 4 to 37. Hidden cells take no slot, so a child's index no
             // longer gives its row and column.
             for (int i = 4; i < 40; i += 3) l.Cell(i)->SetActive(false);
         }},
        {"one column", [](MaskedList& l) { l.layout->SetColumns(1); }},
        {"five columns, wider than the clip", [](MaskedList& l) { l.layout->SetColumns(5); }},
        {"slots on top of each other",
         [](MaskedList& l) {
             // The step between slots becomes zero, so working out a row by dividing by it would
             // fail. The cells all lie in one place and come in or go out together.
             l.layout->SetCellSize({0, 0});
             l.layout->SetSpacing({0, 0});
         }},
    };
    // The fixed seed repeats the same offsets on each run. Two columns of 100 cells reach 5740
    // down, so the range goes from above the first row to past the last.
    std::mt19937 random(19);
    std::uniform_real_distribution<float> offset(-200, 6000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& root = scene().AddChild(c.name);
        MaskedList list(root, 100);
        Frames(1);
        c.setup(list);
        Frames(1);
        auto renderer = plat::Renderer::Offscreen(engine(), 540, 960);
        const Vec3 rest = list.content->localPosition();
        // At rest, at the end, and in between, fractions of a pixel included.
        std::vector<float> offsets{0, 5000, 115, 114.75f, 57.5f};
        for (int i = 0; i < 6; ++i) offsets.push_back(offset(random));
        for (float y : offsets) {
            SCOPED_TRACE(y);
            list.content->SetLocalPosition(rest + Vec3{0, y, 0});
            const Frame culled = Draw(*renderer);
            // With the layout disabled the renderer gets no help from it and looks at each child,
            // which gives the reference frame. Nothing else may change between the two draws.
            list.layout->SetEnabled(false);  // the cells stay where they are
            const Frame everyCell = Draw(*renderer);
            list.layout->SetEnabled(true);
            Frames(1);
            EXPECT_EQ(culled.drawn, everyCell.drawn);
            EXPECT_TRUE(culled.pixels == everyCell.pixels);
        }
        root.DestroyImmediate();
    }
}

TEST_F(ListDrawing, AGraphicOutsideTheClipIsLeftOutAndOneTouchingItIsNot) {
    // The mask spans -100..100; at 540x960 an output pixel is two design units.
    struct Case {
        const char* name;
        float x;
        std::size_t drawn;  // with the mask's own nothing
    };
    // The box reaches 50 to either side of x. At 150 its left edge is exactly 100, at 151.5 it is
    // 1.5 units or 0.75 of a pixel off and still drawn, and at 156 it is 6 units or three pixels
    // off and left out.
    const Case cases[] = {
        {"inside", 0, 2},
        {"half out", 120, 2},
        {"touching the edge", 150, 2},
        {"within a pixel of it", 151.5f, 2},
        {"three pixels off", 156, 0},
        {"far off", 900, 0},
    };
    auto renderer = plat::Renderer::Offscreen(engine(), 540, 960);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& mask = scene().AddChild(c.name);
        mask.SetSize({200, 200});
        mask.AddComponent<plat::RectMask>();
        Node& box = mask.AddChild("Box");
        box.SetSize({100, 100}).SetLocalPosition({c.x, 0, 0});
        box.AddComponent<plat::Image>().SetColor({1, 0, 0, 1});
        // Picture and text sit on one node and share its rectangle, so they are drawn or left out
        // together: 2 or 0.
        box.AddComponent<plat::Text>().SetText("格");
        const int made = renderer->labelTexturesMade();
        renderer->Draw();
        EXPECT_EQ(renderer->graphicsDrawn(), c.drawn);
        // The text is the same in each case, yet a drawn one is expected to make a texture anew:
        // none is carried over from the box destroyed before.
        EXPECT_EQ(renderer->labelTexturesMade() - made, c.drawn / 2) << "a texture if drawn";
        mask.DestroyImmediate();
    }
}

TEST_F(ListDrawing, LabelsScrolledOutKeepTheirTexturesOnlyWithinTheSpareBudget) {
    MaskedList list(scene(), 100);
    Node& title = scene().AddChild("Title");
    // The title lies outside the mask and is drawn in every frame, so its texture stays in use
    // however far the list scrolls.
    title.SetSize({600, 100}).SetLocalPosition({0, 800, 0});
    title.AddComponent<plat::Text>().SetText("选择关卡");
    Frames(1);
    auto renderer = plat::Renderer::Offscreen(engine(), 1080, 1920);
    const Vec3 rest = list.content->localPosition();
    renderer->Draw();
    // Scrolls one row at a time until rows 48 and 49, counted from zero, are the last in view.
    // Each of the 50 rows has then been shown, which gives 100 labels and the title, 101 in all.
    for (float y = 0; y <= 48 * 115; y += 115) {
        list.content->SetLocalPosition(rest + Vec3{0, y, 0});
        renderer->Draw();
    }
    EXPECT_EQ(renderer->labelTexturesMade(), 101) << "each label once, the title's kept";
    EXPECT_LT(renderer->cachedLabelCount(), 50u) << "the labels far behind are let go";
    // The row just scrolled out is among the spare ones: coming back makes nothing.
    const int made = renderer->labelTexturesMade();
    // Two rows back, rows 46 to 48 are in view. Row 48 never left, so the four labels of rows 46
    // and 47 are the ones that must still have their textures.
    list.content->SetLocalPosition(rest + Vec3{0, 46 * 115, 0});
    renderer->Draw();
    EXPECT_EQ(renderer->labelTexturesMade(), made);
}

}  // namespace
