/*
 * Shows dataList as untyped cells: updateView has RefillRows supply the rows, and its callback
 * passes each cell the list's callbacks and its item.
 */
#include "ui/v_scroll_list_sc.h"

#include "framework/some_utils.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "ui/list_rows.h"

void CellSc::InitInnerBtn() {
    innerBtn = WireInnerButton(*this, [this] { OnInnerBtnClk(); });
}

void CellSc::OnInnerBtnClk() {
    PressInnerButton(innerBtn);
}

// The item is stored and the node activated first, so onInit finds both ready.
void CellSc::init(const std::any& obj) {
    dataObj = obj;
    node().SetActive(true);
    if (onInit) onInit(*this);
}

void CellSc::OnDisabled() {
    if (auto* button = node().GetComponentInChildren<plat::Button>(true))
        button->onClick.RemoveAllListeners();
    node().SetActive(false);
}

void VScrollListSc::OnCreated() {
    firstCell = plat::Ref<plat::Node>(node().child(0));
}

// Hides the children, so rows stay hidden until updateView fills them again.
void VScrollListSc::OnEnabled() {
    firstCell = plat::Ref<plat::Node>(node().child(0));
    for (plat::Node* child : node().Children()) child->SetActive(false);
}

void VScrollListSc::updateView() {
    viewList = RefillRows<CellSc>(node(), viewList, firstCell, dataList.size(), "VScrollListSc",
                                  [this](CellSc& cell, std::size_t i) {
                                      // Both callbacks go in before init, which calls onInit at
                                      // once.
                                      cell.onInit = onInit;
                                      cell.onClk = onCellClk;
                                      cell.init(dataList[i]);
                                  });
}
