#include "ui/v_list_sc.h"

void VListSc::OnEnabled() {
    // Rows come back with the next refresh.
    for (plat::Node* child : node().Children()) child->SetActive(false);
}

void VListSc::updateView() {
    for (const auto& cell : viewList)
        if (VCellParSc* c = cell.get()) c->node().SetActive(false);
    viewList.clear();
    plat::Node& self = node();
    for (std::size_t i = 0; i < dataList.size(); ++i) {
        plat::Node* row = self.child(i);
        if (!row) {
            plat::Node* templateCell = firstCell.get();
            if (!templateCell) {
                plat::Log::Error("VListSc/updateView()/ 列表没有模板单元，请先调用InitFirstCell");
                return;
            }
            row = plat::Engine::Get().resources().Clone(*templateCell, self);
        }
        row->SetActive(true);
        VCellParSc* cell = row->GetComponent<VCellParSc>();
        if (!cell) {
            plat::Log::Error("VListSc/updateView()/ 单元上没有VCellParSc: " + row->name());
            continue;
        }
        const plat::Ref<VCellParSc> ref(cell);
        cell->Init(dataList[i], *this);
        viewList.push_back(ref);
    }
}

REGISTER_COMPONENT(VListSc);
