// List views: cells reused by position, cloned when missing, hidden when left over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "ui/v_list_sc.h"
#include "ui/v_scroll_list_sc.h"

namespace {

// Records which items its cells were given and which were tapped, in order.
class NumberCellSc : public VCellSc<int> {
    SPOT_COMPONENT(NumberCellSc)
  public:
    void Init(const std::any& obj, VListSc& list) override {
        // The base goes first: data() must hold the new item before it is recorded. The list's
        // onInit callback has also run by the time this call returns.
        VCellSc<int>::Init(obj, list);
        initOrder.push_back(data());
    }
    void OnTap() override {
        VCellSc<int>::OnTap();
        tapped.push_back(data());
    }
    // Static because the list clones the cells itself and all of them must write to one log. The
    // logs outlive a test, so SetUp empties them.
    static inline std::vector<int> initOrder;
    static inline std::vector<int> tapped;
};
REGISTER_COMPONENT(NumberCellSc);

// `content` is bound to a node of `engine`, so the engine has to stay declared above it.
struct ListFixture : ::testing::Test {
    plat::Engine engine{SPOTDIFF_SOURCE_DIR "/res", true};
    plat::Node& content = engine.sceneRoot().AddChild("Content");
    VListSc* list = nullptr;

    // The one cell built here is the pattern for all others, so it gets its size and image before
    // InitFirstCell turns it into a NumberCellSc.
    void SetUp() override {
        NumberCellSc::initOrder.clear();
        NumberCellSc::tapped.clear();
        plat::Node& cell = content.AddChild("Cell");
        cell.SetSize({100, 100});
        cell.AddComponent<plat::Image>();
        list = &content.AddComponent<VListSc>();
        list->InitFirstCell<NumberCellSc>();
    }
    // Counts the nodes' own active flags, so a hidden parent does not make its cells count as
    // hidden.
    int ActiveChildren() const {
        int n = 0;
        for (plat::Node* c : content.Children()) n += c->activeSelf() ? 1 : 0;
        return n;
    }
    // Items run from 1, so the cell at index i is expected to show i + 1.
    static std::vector<int> Items(int count) {
        std::vector<int> items;
        for (int i = 1; i <= count; ++i) items.push_back(i);
        return items;
    }
};

// The pattern cell serves the first item itself, so ten items need nine clones and leave ten
// children, not eleven.
TEST_F(ListFixture, TenItemsCloneNineCellsInItemOrder) {
    list->Init(Items(10));
    ASSERT_EQ(content.childCount(), 10u);
    EXPECT_EQ(list->cells().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        auto* cell = content.child(i)->GetComponent<NumberCellSc>();
        ASSERT_NE(cell, nullptr) << "clone " << i << " lost its cell component";
        EXPECT_EQ(cell->data(), static_cast<int>(i) + 1);
    }
}

TEST_F(ListFixture, RefillsReuseNodesAndHideLeftovers) {
    list->Init(Items(10));
    // The Ref turns false once its node is destroyed. The fourth cell is the first one left over
    // when three items follow, so it tells hiding from destroying.
    plat::Ref<plat::Node> fourth(content.child(3));
    list->Init(Items(10));
    EXPECT_EQ(content.childCount(), 10u) << "a second fill must clone nothing";
    list->Init(std::vector<int>{7, 8, 9});
    EXPECT_EQ(content.childCount(), 10u) << "cells are never destroyed";
    EXPECT_EQ(ActiveChildren(), 3);
    EXPECT_EQ(content.child(0)->GetComponent<NumberCellSc>()->data(), 7);
    EXPECT_TRUE(fourth) << "a hidden cell stays alive";
    // An empty fill is valid: it hides every cell and leaves cells() empty, while the nodes stay
    // as children.
    list->Init(std::vector<int>{});
    EXPECT_EQ(ActiveChildren(), 0);
    EXPECT_TRUE(list->cells().empty());
}

// Switching the content off and on leaves the cells' own flags off, so old items don't reappear
// before fresh data comes. A fill of the same items brings them back.
TEST_F(ListFixture, EnablingHidesEveryCellUntilTheNextFill) {
    list->Init(Items(3));
    content.SetActive(false);
    content.SetActive(true);
    EXPECT_EQ(ActiveChildren(), 0);
    list->Init(Items(3));
    EXPECT_EQ(ActiveChildren(), 3);
}

TEST_F(ListFixture, CallbacksRunBeforeTheCellsOwnWorkAndTapsPlayThePress) {
    std::vector<int> seen;
    list->onInit([&](VCellParSc& c) {
        seen.push_back(static_cast<NumberCellSc&>(c).data());
        // While the callback runs for the first item, `seen` has one entry and initOrder none; for
        // the second they have two and one. The callback therefore comes before the cell's own
        // Init work, yet data() is already set.
        EXPECT_EQ(NumberCellSc::initOrder.size(), seen.size() - 1)
            << "the list's callback runs before the concrete cell draws";
    });
    int clicked = 0;
    list->cellClkCall([&](VCellParSc& c) { clicked = static_cast<NumberCellSc&>(c).data(); });
    list->Init(Items(2));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    plat::Node& second = *content.child(1);
    // The fixture gives the content no layout, so the second cell is moved by hand. At 300 units
    // aside it is clear of the first, which is 100 wide, and the tap can only hit the second.
    second.SetLocalPosition({300, 0, 0});
    engine.input().Tap({300, 0});
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(NumberCellSc::tapped, std::vector<int>{2});
    // Six frames are 0.1 s, while the press effect still has the cell enlarged; the 30 after them
    // bring the total to 0.6 s, when the scale must be back at exactly 1.
    for (int i = 0; i < 6; ++i) engine.Step(1.0 / 60);
    EXPECT_GT(second.localScale().x, 1.05f) << "press effect grows the cell";
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(second.localScale().x, 1.0f);
}

// The cells take int, so a list of strings fails in the any_cast, and the exception passes out
// through Init to the caller.
TEST_F(ListFixture, WrongItemTypeIsAConversionError) {
    EXPECT_THROW(list->Init(std::vector<std::string>{"a"}), std::bad_any_cast);
}

// This list works through plain fields instead of Init: the caller sets onInit and dataList, and
// nothing is drawn until updateView.
TEST(ScrollList, CopiesCallbacksIntoCellsAndDisablingSilencesInnerButton) {
    plat::Engine engine{SPOTDIFF_SOURCE_DIR "/res", true};
    plat::Node& content = engine.sceneRoot().AddChild("Content");
    plat::Node& first = content.AddChild("Cell");
    first.AddComponent<CellSc>();
    plat::Node& inner = first.AddChild("Btn");
    auto& button = inner.AddComponent<plat::Button>();
    auto& list = content.AddComponent<VScrollListSc>();

    std::vector<int> inits;
    // Items travel as std::any, so the cast has to name the stored type exactly: int here.
    list.onInit = [&](CellSc& c) { inits.push_back(std::any_cast<int>(c.dataObj)); };
    list.dataList = {std::any(5), std::any(6)};
    list.updateView();
    EXPECT_EQ(inits, (std::vector<int>{5, 6}));
    EXPECT_EQ(list.getData<int>(1), 6);
    ASSERT_NE(list.getCell<CellSc>(0), nullptr);

    CellSc& cell = *list.getCell<CellSc>(0);
    // Hooks the cell to the button found below it, which adds one listener. Disabling the cell
    // must take that listener off again as well as hide the node, or a disabled cell would still
    // answer its button.
    cell.InitInnerBtn();
    EXPECT_EQ(button.onClick.ListenerCount(), 1u);
    cell.SetEnabled(false);
    EXPECT_EQ(button.onClick.ListenerCount(), 0u);
    EXPECT_FALSE(first.activeSelf());
}

// --- a long list under a mask keeps a ring of nodes near the clip ---

// Draws its item: a colour of its own and the level's name.
class RingCellSc : public VCellSc<int> {
    SPOT_COMPONENT(RingCellSc)
  public:
    // Both the colour and the label are written on every Init. A node in the ring is handed from
    // item to item, so anything not rewritten here would still show the previous item.
    void Init(const std::any& obj, VListSc& list) override {
        VCellSc<int>::Init(obj, list);
        node().GetComponent<plat::Image>()->SetColor(ColorOf(data()));
        node().GetComponentAt<plat::Text>("Label")->SetText(NameOf(data()));
    }
    void OnTap() override {
        VCellSc<int>::OnTap();
        tapped.push_back(data());
    }
    // Multiplying by odd numbers modulo 256 keeps neighbours apart and repeats only after 256
    // items. Item 3 gets red 111 / 255 and green 17 / 255, since 273 wraps to 17.
    static plat::Color ColorOf(int item) {
        return {(item * 37 % 256) / 255.0f, (item * 91 % 256) / 255.0f, 0.5f, 1};
    }
    static std::string NameOf(int item) { return "第" + std::to_string(item) + "关"; }
    static inline std::vector<int> tapped;
};
REGISTER_COMPONENT(RingCellSc);

// A scroll view whose masked viewport shows three rows of two cells (a pitch of
// 115), as the chooser's list is built; the ring is six rows of two.
struct RingList {
    static constexpr std::size_t kRing = 12;
    // Without `listView` the content has only its layout and `list` stays null, which suits
    // FillEveryNode; Fill needs the list view. `reuse` false gives a list view that never asks for
    // the ring.
    RingList(plat::Node& root, bool listView, bool reuse = true) {
        scroll = &root.AddChild("Scroll View");
        // The view stands off the origin, so local and world coordinates differ. Its viewport
        // spans y from -115 to 215.
        scroll->SetSize({420, 330}).SetLocalPosition({-30, 50, 0});
        view = &scroll->AddComponent<plat::ScrollView>();
        viewport = &scroll->AddChild("Viewport");
        viewport->SetSize({420, 330});
        viewport->AddComponent<plat::RectMask>();
        content = &viewport->AddChild("Content");
        // With height 0 the content's centre is also its top edge, and 165, half the viewport's
        // 330, puts it on the viewport's top edge.
        content->SetSize({420, 0}).SetLocalPosition({0, 165, 0});
        auto& layout = content->AddComponent<plat::ListLayout>();
        layout.SetColumns(2);
        // Two cells of 200 and the gap of 20 fill the width of 420. Downwards the pitch is 100 +
        // 15 = 115. SlotCentre and SlotSeen repeat these numbers and must change with them.
        layout.SetCellSize({200, 100});
        layout.SetSpacing({20, 15});
        layout.SetPaddingTop(5);
        if (listView) {
            list = &content->AddComponent<VListSc>();
            if (reuse) list->ReuseCellsNearClip();
        }
    }
    // The child has to be called "Label", the name by which RingCellSc and FillEveryNode look up
    // the text.
    plat::Node& AddCell() {
        plat::Node& cell = content->AddChild("Cell");
        cell.SetSize({200, 100});
        cell.AddComponent<plat::Image>();
        plat::Node& label = cell.AddChild("Label");
        label.SetSize({180, 60});
        label.AddComponent<plat::Text>().SetFontSize(60);
        return cell;
    }
    // The list view's ring over items 1 .. count.
    void Fill(int count) {
        // The pattern cell is made on the first fill only. Later fills go straight to Init, so
        // calling Fill again exercises reuse of the nodes already there.
        if (content->childCount() == 0) {
            AddCell();
            list->InitFirstCell<RingCellSc>();
        }
        std::vector<int> items;
        for (int i = 1; i <= count; ++i) items.push_back(i);
        list->Init(items);
    }
    // The same look with a node for every item, as a list without a ring has.
    void FillEveryNode(int count) {
        // Appends nodes without looking for existing ones, so it is meant to be called once on an
        // empty content.
        for (int i = 1; i <= count; ++i) {
            plat::Node& cell = AddCell();
            cell.GetComponent<plat::Image>()->SetColor(RingCellSc::ColorOf(i));
            cell.GetComponentAt<plat::Text>("Label")->SetText(RingCellSc::NameOf(i));
        }
    }
    // The world centre of item `item`'s slot.
    plat::Vec2 SlotCentre(int item) const {
        // Item 3 is slot 2: row 1, column 0. Its centre lies 110 left of the content's middle and
        // 5 + 50 + 115 = 170 below its top edge; item 4 lies 110 to the right in the same row. The
        // position comes from the layout's numbers alone, whether or not a node is there.
        const int slot = item - 1, row = slot / 2, col = slot % 2;
        const plat::Vec3 top = content->worldPosition();
        return {top.x - 110 + 220.0f * col, top.y + content->size().y / 2 - 5 - 50 - 115.0f * row};
    }
    bool SlotSeen(int item) const {
        const plat::Vec2 c = SlotCentre(item);
        const plat::Rect v = viewport->WorldRect();
        // The strict comparisons leave out a cell that merely touches the viewport's edge.
        return c.y - 50 < v.bottom + v.height && v.bottom < c.y + 50;
    }
    // The active cells drawn at `item`'s slot and the items they show.
    std::vector<int> ShownAt(int item) const {
        std::vector<int> shown;
        const plat::Vec2 c = SlotCentre(item);
        // Collects every match instead of stopping at the first, so comparing with {item} fails
        // for an empty slot, a wrong item and two nodes lying on one slot alike.
        for (plat::Node* cell : content->Children()) {
            const plat::Vec3 at = cell->worldPosition();
            // The positions are compared exactly, so a node that is even slightly off its slot
            // counts as not shown there.
            if (cell->activeSelf() && at.x == c.x && at.y == c.y)
                shown.push_back(cell->GetComponent<RingCellSc>()->data());
        }
        return shown;
    }
    // These nodes belong to the scene, not to this struct: once the root given to the constructor
    // is destroyed, the pointers must not be used.
    plat::Node* scroll;
    plat::ScrollView* view;
    plat::Node* viewport;
    plat::Node* content;
    VListSc* list = nullptr;
};

class RingListTest : public ::testing::Test {
  protected:
    // The cast is unchecked and holds because Fill makes every cell a RingCellSc.
    static int ItemOf(const plat::Ref<VCellParSc>& cell) {
        return static_cast<const RingCellSc&>(*cell).data();
    }
    void SetUp() override { RingCellSc::tapped.clear(); }
    // A step of 1 / 64 s is exact in binary, so adding up frames brings no rounding.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(1.0 / 64);
    }
    plat::Engine engine{SPOTDIFF_SOURCE_DIR "/res", true};
    RingList ring{engine.sceneRoot(), true};
};

TEST_F(RingListTest, ALongListKeepsNodesForTheClipOnlyAndAShortOneOneAnItem) {
    ring.Fill(1000);
    Frames(1);
    EXPECT_EQ(ring.content->childCount(), RingList::kRing);
    EXPECT_EQ(ring.list->ringSize(), RingList::kRing);
    // 1000 items in two columns make 500 rows: 5 + 50000 + 7485 = 57490. The scroll range must not
    // shrink to the twelve nodes that exist.
    EXPECT_EQ(ring.content->size().y, 5 + 500 * 100 + 499 * 15) << "sized for every item";
    // As many items as the ring holds, or fewer: one node each, child i item i.
    for (int count : {12, 10}) {
        SCOPED_TRACE(count);
        ring.Fill(count);
        Frames(1);
        // A ring size of 0 means one node per item. Twelve items are the border: they fit the
        // ring's nodes exactly and need no reuse.
        EXPECT_EQ(ring.list->ringSize(), 0u);
        ASSERT_EQ(ring.list->cells().size(), static_cast<std::size_t>(count));
        // Not an equality, because after the fill with 10 items the two nodes left over are still
        // children.
        ASSERT_GE(ring.content->childCount(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(ring.content->child(static_cast<std::size_t>(i))
                          ->GetComponent<RingCellSc>()
                          ->data(),
                      i + 1);
    }
    EXPECT_EQ(ring.content->childCount(), RingList::kRing) << "cells are never destroyed";
}

// Reuse is asked for: a list that does not ask keeps child i on item i at any length.
TEST_F(RingListTest, AListThatDoesNotAskKeepsANodeForEveryItem) {
    // Built beside the fixture's own list, which stays unfilled, and told not to ask for reuse:
    // 100 items then cost 100 nodes where a ring would keep 12.
    RingList plain{engine.sceneRoot().AddChild("Plain"), true, false};
    plain.Fill(100);
    EXPECT_EQ(plain.list->ringSize(), 0u);
    ASSERT_EQ(plain.content->childCount(), 100u);
    ASSERT_EQ(plain.list->cells().size(), 100u);
    for (std::size_t i = 0; i < 100; ++i)
        EXPECT_EQ(plain.content->child(i)->GetComponent<RingCellSc>()->data(),
                  static_cast<int>(i) + 1);
}

TEST_F(RingListTest, EveryCellSeenShowsItsItemAndTakesItsTapsWhereverItIsScrolled) {
    ring.Fill(999);  // the last row half full
    Frames(1);
    struct Case {
        const char* name;
        float by;  // scrolled down by, design units
    };
    // The scrolls add up: 57.5, 115, 115.25, 75.25, 765.25, 40765.25. The content is 57490 high
    // and the viewport 330, so the view ends at 57160 and the step past the end has to stop there.
    const Case cases[] = {
        {"at rest", 0},
        {"half a row", 57.5f},
        {"a row", 57.5f},
        {"a fraction more", 0.25f},
        {"less than the margin back", -40},
        {"a ring's worth at once", 6 * 115},
        {"far down", 40000},
        {"past the end", 1e6f},
        {"back a little from the end", -300},
        {"back to the top", -1e6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ring.view->ScrollBy({0, c.by});
        Frames(1);
        const auto& cells = ring.list->cells();
        ASSERT_FALSE(cells.empty());
        const int first = ItemOf(cells.front()), last = ItemOf(cells.back());
        int seen = 0;
        // Goes over all 999 slots, not just the cells the list reports, so a slot in view without
        // a cell is noticed.
        for (int item = 1; item <= 999; ++item) {
            if (!ring.SlotSeen(item)) continue;
            ++seen;
            EXPECT_EQ(ring.ShownAt(item), std::vector<int>{item}) << "slot of item " << item;
            const plat::Vec2 at = ring.SlotCentre(item);
            const plat::Rect v = ring.viewport->WorldRect();
            // The part of the cell inside the viewport.
            const float y = std::clamp(at.y, v.bottom + 1, v.bottom + v.height - 1);
            // Scrolled by 57.5, the first row's centre lies at 217.5, above the viewport's top at
            // 215, where the mask would refuse the tap. The clamp brings it down to 214, still on
            // the cell.
            engine.input().Tap({at.x, y});
            ASSERT_FALSE(RingCellSc::tapped.empty());
            EXPECT_EQ(RingCellSc::tapped.back(), item) << "a tap on item " << item << "'s slot";
            EXPECT_TRUE(first <= item && item <= last)
                << "item " << item << " is in the list's cells";
        }
        Frames(20);          // the press effects are over
        // At the very end the last three rows fill the view exactly, 3 * 100 + 2 * 15 = 330, and
        // hold 2 + 2 + 1 = 5 items.
        EXPECT_GE(seen, 5);  // three rows, or four cut, the last one half full
        for (std::size_t i = 1; i < cells.size(); ++i)
            EXPECT_EQ(ItemOf(cells[i]), ItemOf(cells[i - 1]) + 1) << "cells in item order";
        EXPECT_EQ(ring.content->childCount(), RingList::kRing);
        std::size_t active = 0;
        for (plat::Node* cell : ring.content->Children()) active += cell->activeSelf() ? 1 : 0;
        // Active nodes and reported cells must agree in number, so a spare node can't stay visible
        // with an old item.
        EXPECT_EQ(active, cells.size()) << "a node showing no item is hidden";
    }
}

TEST_F(RingListTest, ACellLeavingAndComingBackShowsItsItemAgain) {
    ring.Fill(1000);
    Frames(1);
    const std::vector<int> third = ring.ShownAt(3);
    ASSERT_EQ(third, std::vector<int>{3});
    // Follows this one node through the scroll: at rest it is child 2 and shows item 3.
    plat::Node& node = *ring.content->child(2);
    auto& label = *node.GetComponentAt<plat::Text>("Label");
    EXPECT_EQ(label.text(), "第3关");

    // A drag far down, as the input scrolls: the node moves on to other items.
    engine.input().PointerDown({0, -100});
    // Forty moves of 200 units drag the pointer up by 8000, about 69 rows, far beyond what twelve
    // nodes cover. The pointer soon leaves the viewport, and the drag must go on regardless.
    for (int step = 1; step <= 40; ++step) engine.input().PointerMove({0, -100 + 200.0f * step});
    engine.input().PointerUp({0, 7900});
    Frames(1);
    EXPECT_FALSE(ring.SlotSeen(3));
    EXPECT_NE(node.GetComponent<RingCellSc>()->data(), 3);
    EXPECT_NE(label.text(), "第3关");

    ring.view->ScrollBy({0, -1e6f});
    Frames(1);
    EXPECT_EQ(ring.ShownAt(3), std::vector<int>{3});
    EXPECT_EQ(node.GetComponent<RingCellSc>()->data(), 3) << "child i shows item i at rest";
    EXPECT_EQ(label.text(), "第3关");
    EXPECT_EQ(node.GetComponent<plat::Image>()->color(), RingCellSc::ColorOf(3));
    engine.input().Tap(ring.SlotCentre(3));
    // Exactly one tap is logged, so the long drag that began on the list was not taken for a tap.
    EXPECT_EQ(RingCellSc::tapped, std::vector<int>{3});
}

TEST_F(RingListTest, HiddenAndFilledAgainItShowsTheCellsWhereItWasScrolled) {
    ring.Fill(1000);
    Frames(1);
    ring.view->ScrollBy({0, 20000});
    Frames(1);
    const plat::Vec3 scrolled = ring.content->localPosition();
    // Closed, as the chooser is when a level is entered, and opened again.
    ring.scroll->SetActive(false);
    Frames(1);
    ring.scroll->SetActive(true);
    // There and back again leaves the position unchanged but does move the view, which is what
    // makes a ring look for rows to show. While the list waits for a fill, this must not wake any
    // cell.
    ring.view->ScrollBy({0, 10});
    ring.view->ScrollBy({0, -10});
    Frames(1);
    for (plat::Node* cell : ring.content->Children())
        EXPECT_FALSE(cell->activeSelf()) << "rows come back only with the next fill";
    ring.Fill(1000);
    Frames(1);
    // The same item count keeps the content's height, so the old position remains valid and must
    // come back exactly.
    EXPECT_EQ(ring.content->localPosition(), scrolled);
    int seen = 0;
    for (int item = 1; item <= 1000; ++item)
        if (ring.SlotSeen(item)) {
            ++seen;
            EXPECT_EQ(ring.ShownAt(item), std::vector<int>{item});
        }
    EXPECT_GE(seen, 6);
}

TEST_F(RingListTest, FewItemsAfterManyDropTheRing) {
    ring.Fill(1000);
    Frames(1);
    // Moves the ring about 26 rows down first, so its nodes no longer stand for the first items
    // when the short fill arrives.
    ring.view->ScrollBy({0, 3000});
    Frames(1);
    ring.Fill(5);
    Frames(1);
    EXPECT_EQ(ring.list->ringSize(), 0u);
    // Five items take three rows: 5 + 300 + 30 = 335.
    EXPECT_EQ(ring.content->size().y, 5 + 3 * 100 + 2 * 15);
    for (std::size_t i = 0; i < ring.content->childCount(); ++i) {
        plat::Node& cell = *ring.content->child(i);
        // With the ring dropped, child i is item i + 1 again, whatever it showed before, and the
        // remaining nodes are hidden.
        EXPECT_EQ(cell.activeSelf(), i < 5) << "child " << i;
        if (i < 5) {
            EXPECT_EQ(cell.GetComponent<RingCellSc>()->data(), static_cast<int>(i) + 1);
        }
    }
}

// The ring's frame against a node for every item, at rest, scrolled and at the end.
TEST(RingListDrawing, TheFrameIsTheSameAsWithANodeForEveryItem) {
    plat::Engine engine{SPOTDIFF_SOURCE_DIR "/res", true};
    // Each scroll adds to the last. 99 items make 50 rows and a height of 5740, so 3919.75 is
    // still inside the list, 1e6 reaches the end and -1e6 returns to the top.
    const std::vector<float> scrolls{0, 57.5f, 57.5f, 114.75f, 690, 3000, 1e6f, -300, -2000, -1e6f};
    // Each list drawn alone, scrolled the same way; the frames and what they drew.
    auto frames = [&](bool listView) {
        plat::Node& root = engine.sceneRoot().AddChild("Root");
        RingList list(root, listView);
        if (listView)
            list.Fill(99);
        else
            list.FillEveryNode(99);
        auto renderer = plat::Renderer::Offscreen(engine, 540, 960);
        std::vector<std::pair<std::vector<std::uint8_t>, std::size_t>> drawn;
        for (float by : scrolls) {
            list.view->ScrollBy({0, by});
            // The step has to come between scroll and draw, as it lets the ring move its nodes to
            // the rows now in view.
            engine.Step(1.0 / 64);
            renderer->Draw();
            drawn.emplace_back(renderer->Capture().rgba, renderer->graphicsDrawn());
        }
        EXPECT_EQ(list.content->childCount(), listView ? RingList::kRing : 99u);
        // Removes the whole list before the next run, or the second list would be drawn together
        // with the first.
        root.DestroyImmediate();
        return drawn;
    };
    const auto ring = frames(true);
    const auto every = frames(false);
    for (std::size_t i = 0; i < scrolls.size(); ++i) {
        SCOPED_TRACE("after scroll " + std::to_string(i));
        // Equal counts show that the ring leaves out no graphic and submits no extra one, which
        // equal pixels alone could not prove.
        EXPECT_EQ(ring[i].second, every[i].second) << "graphics drawn";
        EXPECT_TRUE(ring[i].first == every[i].first) << "the frame";
    }
}
}  // namespace
