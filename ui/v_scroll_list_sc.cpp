#include "ui/v_scroll_list_sc.h"

#include "framework/some_utils.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

void CellSc::InitInnerBtn() {
    plat::Button* button = node().GetComponentInChildren<plat::Button>(true);
    innerBtn = plat::Ref<plat::Button>(button);
    if (button) button->onClick.AddListener([this] { OnInnerBtnClk(); });
}

void CellSc::OnInnerBtnClk() {
    if (plat::Button* b = innerBtn.get()) SomeUtils::BtnClkEff(b->node());
}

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

void VScrollListSc::OnEnabled() {
    firstCell = plat::Ref<plat::Node>(node().child(0));
    for (plat::Node* child : node().Children()) child->SetActive(false);
}

void VScrollListSc::updateView() {
    for (const auto& cell : viewList)
        if (CellSc* c = cell.get()) c->node().SetActive(false);
    viewList.clear();
    plat::Node& self = node();
    for (std::size_t i = 0; i < dataList.size(); ++i) {
        plat::Node* row = self.child(i);
        if (!row) {
            plat::Node* templateCell = firstCell.get();
            if (!templateCell) {
                plat::Log::Error("VScrollListSc/updateView()/ 列表没有模板单元");
                return;
            }
            row = plat::Engine::Get().resources().Clone(*templateCell, self);
        }
        row->SetActive(true);
        CellSc* cell = row->GetComponent<CellSc>();
        if (!cell) {
            plat::Log::Error("VScrollListSc/updateView()/ 单元上没有CellSc: " + row->name());
            continue;
        }
        const plat::Ref<CellSc> ref(cell);
        cell->onInit = onInit;
        cell->onClk = onCellClk;
        cell->init(dataList[i]);
        viewList.push_back(ref);
    }
}

REGISTER_COMPONENT(CellSc);
REGISTER_COMPONENT(VScrollListSc);
