#pragma once
// A list view: one cell per item, the cells being the children of the list's
// node. The first child is the template and the cell of the first item; cells
// are reused by position, cloned when missing, hidden when left over.
// A list that asks for it (ReuseCellsNearClip), laid out by a ListLayout under a mask,
// with more items than the mask's rows and a margin row either side can show, keeps a
// ring of nodes for the slots near the clip only and gives them their items again as it
// scrolls: a long list costs what it shows, in memory too. Then child i shows item i
// only at rest; a list that has not asked keeps one node per item, whatever its length.
#include <any>
#include <functional>
#include <vector>

#include "framework/some_utils.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "ui/list_rows.h"

class VListSc;

// Base of every cell of a VListSc.
class VCellParSc : public plat::Component {
  public:
    virtual void Init(const std::any& obj, VListSc& _list) {
        (void)obj;
        (void)_list;
    }
};

class VListSc : public plat::Component {
    SPOT_COMPONENT(VListSc)
  public:
    using CellCall = std::function<void(VCellParSc&)>;

    void onInit(CellCall call) { _onInit = std::move(call); }
    void cellClkCall(CellCall call) { _cellClkCall = std::move(call); }

    // Makes the first child the template and gives it a CELL_TYPE component
    // (a second one if it already has one).
    template <class CELL_TYPE>
    void InitFirstCell() {
        firstCell = plat::Ref<plat::Node>(node().child(0));
        if (plat::Node* cell = firstCell.get()) cell->AddComponent<CELL_TYPE>();
    }

    // Shows a copy of `list`, in order.
    template <class DATE_T>
    void Init(const std::vector<DATE_T>& list) {
        dataList.assign(list.begin(), list.end());
        updateView();
    }

    void updateView();

    virtual void OnInitCell(VCellParSc& c) {
        if (_onInit) _onInit(c);
    }
    virtual void OnCellClk(VCellParSc& c) {
        if (_cellClkCall) _cellClkCall(c);
    }

    void OnEnabled() override;

    // From the next fill on, a list longer than its clip keeps a ring of nodes (above).
    void ReuseCellsNearClip() { ringAllowed = true; }

    // The cells showing items, in item order (in a ring, those of the window only).
    const std::vector<plat::Ref<VCellParSc>>& cells() const { return viewList; }
    // The items the ring's nodes show, from the first; 0 without a ring.
    std::size_t ringSize() const { return ring; }
    std::size_t firstShown() const { return ring ? ringFirst : 0; }

  private:
    // The nodes a ring needs for the list's clip, or 0 when it keeps one per item.
    std::size_t RingNeeded() const;
    std::size_t RingStart() const;
    void FillRing();
    void FollowScroll();
    // Gives slot s's node (child s % ring) item s, or hides it past the items.
    void Bind(std::size_t s);
    void ListRing();

    CellCall _onInit;
    CellCall _cellClkCall;
    std::vector<std::any> dataList;
    std::vector<plat::Ref<VCellParSc>> viewList;
    plat::Ref<plat::Node> firstCell;
    bool ringAllowed = false;
    std::size_t ring = 0;  // 0: a node for every item
    std::size_t ringFirst = 0;
    bool ringShown = false;  // filled since last enabled
    plat::Ref<plat::ScrollView> scrolledBy;
};

// A typed cell: it keeps its item and reports taps on its node to the list.
template <class T>
class VCellSc : public VCellParSc, public plat::TapReceiver {
  public:
    // obj must hold a T (std::bad_any_cast otherwise).
    void Init(const std::any& obj, VListSc& _list) override {
        VCellParSc::Init(obj, _list);
        list = plat::Ref<VListSc>(_list);
        _data = std::any_cast<T>(obj);
        _list.OnInitCell(*this);
    }
    const T& data() const { return _data; }

    // For cells with an inner button; the framework never calls it.
    virtual void InitInnerBtn() {
        innerBtn = WireInnerButton(*this, [this] { OnInnerBtnClk(); });
    }
    virtual void OnInnerBtnClk() { PressInnerButton(innerBtn); }
    // The tap on the cell's node.
    void OnTap() override {
        if (VListSc* l = list.get()) l->OnCellClk(*this);
        SomeUtils::BtnClkEff(node());
    }

  protected:
    plat::Ref<VListSc> list;

  private:
    T _data{};
    plat::Ref<plat::Button> innerBtn;
};
