#pragma once
// The older list view over untyped cells: the owner fills dataList and the two
// callbacks, then calls updateView(); the callbacks are copied into each cell.
#include <any>
#include <functional>
#include <vector>

#include "platform/scene.h"
#include "platform/widgets.h"

class CellSc : public plat::Component, public plat::TapReceiver {
    SPOT_COMPONENT(CellSc)
  public:
    std::function<void(CellSc&)> onInit;
    std::function<void(CellSc&)> onClk;
    std::any dataObj;
    plat::Ref<plat::Button> innerBtn;

    virtual void InitInnerBtn();
    virtual void OnInnerBtnClk();
    virtual void init(const std::any& obj);
    // Disabling the cell silences its inner button and hides the cell.
    void OnDisabled() override;
    // No press effect here, unlike the typed cells.
    void OnTap() override {
        if (onClk) onClk(*this);
    }
};

class VScrollListSc : public plat::Component {
    SPOT_COMPONENT(VScrollListSc)
  public:
    std::vector<std::any> dataList;
    std::vector<plat::Ref<CellSc>> viewList;
    std::function<void(CellSc&)> onInit;
    std::function<void(CellSc&)> onCellClk;
    plat::Ref<plat::Node> firstCell;

    void updateView();
    template <class T>
    T* getCell(std::size_t i) const {
        return dynamic_cast<T*>(viewList.at(i).get());
    }
    template <class T>
    T getData(std::size_t i) const {
        const std::any& item = dataList.at(i);
        return item.has_value() ? std::any_cast<T>(item) : T{};
    }

    void OnCreated() override;
    void OnEnabled() override;
};
