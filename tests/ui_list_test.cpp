// List views: cells reused by position, cloned when missing, hidden when left over.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "ui/v_list_sc.h"
#include "ui/v_scroll_list_sc.h"

namespace {

class NumberCellSc : public VCellSc<int> {
    SPOT_COMPONENT(NumberCellSc)
  public:
    void Init(const std::any& obj, VListSc& list) override {
        VCellSc<int>::Init(obj, list);
        initOrder.push_back(data());
    }
    void OnTap() override {
        VCellSc<int>::OnTap();
        tapped.push_back(data());
    }
    static inline std::vector<int> initOrder;
    static inline std::vector<int> tapped;
};
REGISTER_COMPONENT(NumberCellSc);

struct ListFixture : ::testing::Test {
    plat::Engine engine{SPOTDIFF_SOURCE_DIR "/res", true};
    plat::Node& content = engine.sceneRoot().AddChild("Content");
    VListSc* list = nullptr;

    void SetUp() override {
        NumberCellSc::initOrder.clear();
        NumberCellSc::tapped.clear();
        plat::Node& cell = content.AddChild("Cell");
        cell.SetSize({100, 100});
        cell.AddComponent<plat::Image>();
        list = &content.AddComponent<VListSc>();
        list->InitFirstCell<NumberCellSc>();
    }
    int ActiveChildren() const {
        int n = 0;
        for (plat::Node* c : content.Children()) n += c->activeSelf() ? 1 : 0;
        return n;
    }
    static std::vector<int> Items(int count) {
        std::vector<int> items;
        for (int i = 1; i <= count; ++i) items.push_back(i);
        return items;
    }
};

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
    plat::Ref<plat::Node> fourth(content.child(3));
    list->Init(Items(10));
    EXPECT_EQ(content.childCount(), 10u) << "a second fill must clone nothing";
    list->Init(std::vector<int>{7, 8, 9});
    EXPECT_EQ(content.childCount(), 10u) << "cells are never destroyed";
    EXPECT_EQ(ActiveChildren(), 3);
    EXPECT_EQ(content.child(0)->GetComponent<NumberCellSc>()->data(), 7);
    EXPECT_TRUE(fourth) << "a hidden cell stays alive";
    list->Init(std::vector<int>{});
    EXPECT_EQ(ActiveChildren(), 0);
    EXPECT_TRUE(list->cells().empty());
}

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
        EXPECT_EQ(NumberCellSc::initOrder.size(), seen.size() - 1)
            << "the list's callback runs before the concrete cell draws";
    });
    int clicked = 0;
    list->cellClkCall([&](VCellParSc& c) { clicked = static_cast<NumberCellSc&>(c).data(); });
    list->Init(Items(2));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    plat::Node& second = *content.child(1);
    second.SetLocalPosition({300, 0, 0});
    engine.input().Tap({300, 0});
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(NumberCellSc::tapped, std::vector<int>{2});
    for (int i = 0; i < 6; ++i) engine.Step(1.0 / 60);
    EXPECT_GT(second.localScale().x, 1.05f) << "press effect grows the cell";
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(second.localScale().x, 1.0f);
}

TEST_F(ListFixture, WrongItemTypeIsAConversionError) {
    EXPECT_THROW(list->Init(std::vector<std::string>{"a"}), std::bad_any_cast);
}

TEST(ScrollList, CopiesCallbacksIntoCellsAndDisablingSilencesInnerButton) {
    plat::Engine engine{SPOTDIFF_SOURCE_DIR "/res", true};
    plat::Node& content = engine.sceneRoot().AddChild("Content");
    plat::Node& first = content.AddChild("Cell");
    first.AddComponent<CellSc>();
    plat::Node& inner = first.AddChild("Btn");
    auto& button = inner.AddComponent<plat::Button>();
    auto& list = content.AddComponent<VScrollListSc>();

    std::vector<int> inits;
    list.onInit = [&](CellSc& c) { inits.push_back(std::any_cast<int>(c.dataObj)); };
    list.dataList = {std::any(5), std::any(6)};
    list.updateView();
    EXPECT_EQ(inits, (std::vector<int>{5, 6}));
    EXPECT_EQ(list.getData<int>(1), 6);
    ASSERT_NE(list.getCell<CellSc>(0), nullptr);

    CellSc& cell = *list.getCell<CellSc>(0);
    cell.InitInnerBtn();
    EXPECT_EQ(button.onClick.ListenerCount(), 1u);
    cell.SetEnabled(false);
    EXPECT_EQ(button.onClick.ListenerCount(), 0u);
    EXPECT_FALSE(first.activeSelf());
}

}  // namespace
