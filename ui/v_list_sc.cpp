#include "ui/v_list_sc.h"

#include "ui/list_rows.h"

void VListSc::OnEnabled() {
    // Rows come back with the next refresh.
    for (plat::Node* child : node().Children()) child->SetActive(false);
}

void VListSc::updateView() {
    viewList = RefillRows<VCellParSc>(
        node(), viewList, firstCell, dataList.size(), "VListSc",
        [this](VCellParSc& cell, std::size_t i) { cell.Init(dataList[i], *this); });
}
