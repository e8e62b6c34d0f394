/*
 * Shows a data list as child rows, reusing a fixed ring of rows when the list is longer than the
 * ring. updateView() chooses between one row per item and the ring, and FollowScroll() later moves
 * the ring's window. In ring mode item s sits in child s % ring; filling, scrolling and listing
 * all depend on that rule and on ringFirst.
 */
#include "ui/v_list_sc.h"

#include <algorithm>
#include <cmath>

#include "ui/list_rows.h"

namespace {
constexpr int kMarginRows = 1;  // bound beyond the clip on either side

// The nearest mask above the list: what it is seen through.
const plat::Node* ClipAbove(const plat::Node& list) {
    for (const plat::Node* n = list.parent(); n; n = n->parent())
        if (const auto* mask = n->GetComponent<plat::RectMask>();
            mask && mask->isActiveAndEnabled())
            return n;
    return nullptr;
}

// Accepts only a view whose content is this very list; views with other content are passed over.
plat::ScrollView* ScrollerOf(plat::Node& list) {
    for (plat::Node* n = list.parent(); n; n = n->parent())
        if (auto* view = n->GetComponent<plat::ScrollView>(); view && view->content() == &list)
            return view;
    return nullptr;
}
}  // namespace

void VListSc::OnEnabled() {
    // Rows come back with the next refresh.
    for (plat::Node* child : node().Children()) child->SetActive(false);
    // Makes FollowScroll() ignore scrolling until FillRing() has bound the rows again.
    ringShown = false;
}

void VListSc::updateView() {
    auto* layout = node().GetComponent<plat::ListLayout>();
    const std::size_t needed = RingNeeded();
    // Zero means that no ring can be used. With 16 needed, 16 items still get a row each and 17
    // start the ring.
    if (needed == 0 || dataList.size() <= needed) {
        if (layout) layout->ClearWindow();
        ring = 0;
        viewList = RefillRows<VCellParSc>(
            node(), viewList, firstCell, dataList.size(), "VListSc",
            [this](VCellParSc& cell, std::size_t i) { cell.Init(dataList[i], *this); });
        return;
    }
    // The last refresh may have used more children than the new ring has; Bind() reaches only the
    // ring's children, so the rest must be hidden here.
    for (const auto& cell : viewList)
        if (VCellParSc* c = cell.get()) c->node().SetActive(false);
    ring = needed;
    ringFirst = RingStart();
    FillRing();
    if (!scrolledBy)
        if (plat::ScrollView* view = ScrollerOf(node())) {
            scrolledBy = plat::Ref<plat::ScrollView>(view);
            view->onScrolled.AddListener(*this, [this] { FollowScroll(); });
        }
}

std::size_t VListSc::RingNeeded() const {
    const auto* layout = node().GetComponent<plat::ListLayout>();
    const plat::Node* clip = ClipAbove(node());
    const plat::Node* cell = firstCell.get();
    if (!ringAllowed || !layout || !layout->isActiveAndEnabled() || !clip || !cell) return 0;
    const float scale = node().worldScale().y;
    const float pitch = layout->cellSize().y + layout->spacing().y;
    if (!(scale > 0 && pitch > 0)) return 0;
    // The most rows a clip this tall meets, with slots as tall as the template's.
    const float height = clip->WorldRect().height / scale;
    const float slot = std::max(layout->cellSize().y, cell->size().y);
    // Height 300, slot 50 and pitch 60 give floor(350 / 60) + 1 = 6 rows; the margins make 8, and
    // two columns make 16 cells.
    const auto rows = static_cast<std::size_t>(std::floor((height + slot) / pitch)) + 1;
    return (rows + 2 * kMarginRows) * static_cast<std::size_t>(std::max(1, layout->columns()));
}

std::size_t VListSc::RingStart() const {
    // Dereferenced unchecked: callers come here only after RingNeeded() returned non-zero, which
    // proves the layout and the clip exist.
    const auto& layout = *node().GetComponent<plat::ListLayout>();
    const auto cols = static_cast<std::size_t>(std::max(1, layout.columns()));
    // Rounds up: 20 items in 3 columns take 7 rows.
    const std::size_t rows = (dataList.size() + cols - 1) / cols;
    const std::size_t ringRows = ring / cols;
    const int firstSeen =
        layout.RowsMeeting(ClipAbove(node())->WorldRect(), static_cast<int>(rows)).first;
    const std::size_t start = static_cast<std::size_t>(std::max(0, firstSeen - kMarginRows));
    // Capped so the window does not run past the last row: 50 rows and a ring of 8 start at row 42
    // at most. Start and ring are both multiples of cols, so s % ring keeps an item's column.
    return std::min(start, rows > ringRows ? rows - ringRows : 0) * cols;
}

void VListSc::Bind(std::size_t s) {
    const std::size_t index = s % ring;
    while (node().childCount() <= index) {
        const plat::Node* source = firstCell.get();
        if (!source) {
            plat::Log::Error("VListSc/updateView()/ 列表没有模板单元，请先设置第一个单元");
            return;
        }
        node().tree().resources().Clone(*source, node());
    }
    plat::Node& row = *node().child(index);
    // Happens when the last row is not full: 15 items in two columns leave slot 15 hidden.
    if (s >= dataList.size()) {
        row.SetActive(false);
        return;
    }
    row.SetActive(true);
    VCellParSc* cell = row.GetComponent<VCellParSc>();
    if (!cell) {
        plat::Log::Error("VListSc/updateView()/ 单元上没有单元组件: " + row.name());
        return;
    }
    cell->Init(dataList[s], *this);
}

void VListSc::FillRing() {
    for (std::size_t s = ringFirst; s < ringFirst + ring; ++s) Bind(s);
    ringShown = true;
    ListRing();
}

void VListSc::FollowScroll() {
    if (ring == 0 || !ringShown || !isActiveAndEnabled()) return;
    if (RingNeeded() != ring) return updateView();  // the clip was resized
    const std::size_t first = RingStart();
    if (first == ringFirst) return;
    const std::size_t before = ringFirst;
    // With a ring of 8, moving from 4 to 6 binds only items 12 and 13, which take over children 4
    // and 5 from items 4 and 5.
    ringFirst = first;
    // Only the slots that came into the window are given their items.
    for (std::size_t s = first; s < first + ring; ++s)
        if (s < before || s >= before + ring) Bind(s);
    ListRing();
}

void VListSc::ListRing() {
    // Rebuilt in item order, not child order: a ring of 8 starting at item 6 lists children 6, 7,
    // 0, 1 and so on.
    viewList.clear();
    const std::size_t end = std::min(dataList.size(), ringFirst + ring);
    for (std::size_t s = ringFirst; s < end; ++s)
        if (plat::Node* row = node().child(s % ring))
            if (VCellParSc* cell = row->GetComponent<VCellParSc>()) viewList.emplace_back(cell);
    node().GetComponent<plat::ListLayout>()->SetWindow(dataList.size(), ringFirst, ring);
}
