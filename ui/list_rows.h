#pragma once
// What both list views do on a refresh: hide the cells shown before, then give
// row i (child i of the list node, or a clone of the template when there is
// none) item i. Rows are reused by position and never destroyed.
#include <functional>
#include <string>
#include <vector>

#include "framework/some_utils.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_tree.h"
#include "platform/widgets.h"

// Both cell kinds: the first button on the cell or below it, with `onClick` as a
// listener of its clicks; and that button's own press effect.
inline plat::Ref<plat::Button> WireInnerButton(plat::Component& cell,
                                               std::function<void()> onClick) {
    plat::Button* button = cell.node().GetComponentInChildren<plat::Button>(true);
    if (button) button->onClick.AddListener(cell, std::move(onClick));
    return plat::Ref<plat::Button>(button);
}
inline void PressInnerButton(const plat::Ref<plat::Button>& innerBtn) {
    if (plat::Button* b = innerBtn.get()) SomeUtils::BtnClkEff(b->node());
}

template <class Cell>
std::vector<plat::Ref<Cell>> RefillRows(plat::Node& list, const std::vector<plat::Ref<Cell>>& shown,
                                        const plat::Ref<plat::Node>& templateCell,
                                        std::size_t count, const std::string& owner,
                                        const std::function<void(Cell&, std::size_t)>& fill) {
    for (const auto& cell : shown)
        if (Cell* c = cell.get()) c->node().SetActive(false);
    std::vector<plat::Ref<Cell>> filled;
    for (std::size_t i = 0; i < count; ++i) {
        plat::Node* row = list.child(i);
        if (!row) {
            const plat::Node* source = templateCell.get();
            if (!source) {
                plat::Log::Error(owner + "/updateView()/ 列表没有模板单元，请先设置第一个单元");
                break;
            }
            row = list.tree().resources().Clone(*source, list);
        }
        row->SetActive(true);
        Cell* cell = row->GetComponent<Cell>();
        if (!cell) {
            plat::Log::Error(owner + "/updateView()/ 单元上没有单元组件: " + row->name());
            continue;
        }
        const plat::Ref<Cell> ref(cell);
        fill(*cell, i);
        filled.push_back(ref);
    }
    return filled;
}
