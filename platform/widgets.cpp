/*
 * Gives the widgets their behaviour and carries their settings to and from JSON. Setters compare
 * first, so only a real change reports a redraw, fires an event or asks for a layout. ScrollView
 * moves its content within limits worked out from the content and viewport sizes. ListLayout marks
 * itself stale and asks the tree for a layout; OnLayout then runs Arrange, which records the cells
 * and slots that VisitCellsMeeting later uses to find the children in an area without walking the
 * whole list.
 */
#include "platform/widgets.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/scene_tree.h"

namespace plat {

// A missing key gives the fallback, but a value of the wrong shape throws. Three numbers mean
// opaque: [1, 0.5, 0] gives an alpha of 1.
Color ColorFrom(const nlohmann::json& s, const char* key, Color fallback) {
    const auto it = s.find(key);
    if (it == s.end()) return fallback;
    const nlohmann::json& j = *it;
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        throw std::runtime_error(std::string("\"") + key + "\" is not a list of 3 or 4 numbers");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
            j.size() > 3 ? j[3].get<float>() : 1.0f};
}
nlohmann::json ColorJson(Color c) {
    return {c.r, c.g, c.b, c.a};
}

namespace {
Vec2 Vec2From(const nlohmann::json& s, const char* key, Vec2 fallback) {
    const auto it = s.find(key);
    if (it == s.end()) return fallback;
    const nlohmann::json& j = *it;
    if (!j.is_array() || j.size() != 2)
        throw std::runtime_error(std::string("\"") + key + "\" is not a list of 2 numbers");
    return {j[0].get<float>(), j[1].get<float>()};
}
}  // namespace

void Graphic::Configure(const nlohmann::json& s) {
    DrawnState::Changed();
    color_ = ColorFrom(s, "color", color_);
    raycastTarget = s.value("raycast", raycastTarget);
}

nlohmann::json Graphic::Settings() const {
    return {{"color", ColorJson(color_)}, {"raycast", raycastTarget}};
}

void Image::Configure(const nlohmann::json& s) {
    // The base call reports a drawn change on every Configure, and that is the only report a new
    // sprite_ gets here.
    Graphic::Configure(s);
    sprite_ = s.value("sprite", sprite_);
}

nlohmann::json Image::Settings() const {
    auto j = Graphic::Settings();
    j["sprite"] = sprite_;
    return j;
}

void Label::SetText(std::string text) {
    // Setting the same text every frame costs one comparison: revision_ stays put and no redraw is
    // reported.
    if (text == text_) return;
    text_ = std::move(text);
    ++revision_;
    DrawnState::Changed();
}

void Label::SetFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    ++revision_;
    DrawnState::Changed();
}

// Both are part of the label texture's look, so they need no revision of the label's own.
void Label::SetAlign(TextAlign align) {
    if (align == align_) return;
    align_ = align;
    DrawnState::Changed();
}

void Label::SetBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    DrawnState::Changed();
}

void Label::Configure(const nlohmann::json& s) {
    Graphic::Configure(s);
    SetText(s.value("text", text_));
    SetFontSize(s.value("fontSize", fontSize_));
    SetBold(s.value("bold", bold_));
    // A missing or unknown alignment centres the text, whereas the other keys keep the current
    // value when missing.
    const std::string a = s.value("align", std::string("center"));
    SetAlign(a == "left" ? TextAlign::Left : a == "right" ? TextAlign::Right : TextAlign::Center);
}

nlohmann::json Label::Settings() const {
    auto j = Graphic::Settings();
    j["text"] = text_;
    j["fontSize"] = fontSize_;
    j["bold"] = bold_;
    j["align"] = align_ == TextAlign::Left    ? "left"
                 : align_ == TextAlign::Right ? "right"
                                              : "center";
    return j;
}

void Button::OnTap() {
    if (!interactable) return;
    // Selected before the click is reported, so listeners already find this button as the current
    // selection.
    tree().SetCurrentSelection(&node());
    onClick.Invoke();
}

void Button::Configure(const nlohmann::json& s) {
    interactable = s.value("interactable", true);
}
nlohmann::json Button::Settings() const {
    return {{"interactable", interactable}};
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before the event, so a listener that sets the same value again returns at once
    // instead of looping.
    isOn_ = on;
    onValueChanged.Invoke(on);
}

void Toggle::Configure(const nlohmann::json& s) {
    // Written directly, not through SetIsOn, so loading settings does not fire onValueChanged.
    isOn_ = s.value("isOn", isOn_);
}
nlohmann::json Toggle::Settings() const {
    return {{"isOn", isOn_}};
}

Node* ScrollView::content() const {
    return node().Find(contentPath_);
}
Node* ScrollView::viewport() const {
    return node().Find(viewportPath_);
}

void ScrollView::ScrollBy(Vec2 delta) {
    Node* c = content();
    Node* v = viewport();
    if (!c || !v) return;
    // The drag is in design units; the content moves in its parent's scaled space.
    const Vec3 scale = c->parent()->worldScale();
    // With a parent scale of 2, a drag of 10 moves the content by 5 of its own units. A zero scale
    // cannot be divided by, so that axis keeps the delta as it is.
    if (scale.x != 0) delta.x /= scale.x;
    if (scale.y != 0) delta.y /= scale.y;
    Vec3 p = c->localPosition();
    const Vec2 view = v->size();
    const Vec2 size = c->size();
    // Content is anchored at the viewport's top (or left) edge when at rest.
    if (vertical) {
        // Positions are centres, so a view of 100 over content of 300 rests at 50 - 150 = -100 and
        // may rise by 200, to 100, where the bottom edges meet. Content shorter than the view has
        // no travel and stays at rest.
        const float rest = view.y / 2 - size.y / 2;
        const float travel = std::max(0.0f, size.y - view.y);
        p.y = std::clamp(p.y + delta.y, rest, rest + travel);
    }
    if (horizontal) {
        // The mirror of the vertical case: content moves left to show its right end, so the travel
        // is subtracted. The same sizes rest at 100 and reach down to -100.
        const float rest = -view.x / 2 + size.x / 2;
        const float travel = std::max(0.0f, size.x - view.x);
        p.x = std::clamp(p.x + delta.x, rest - travel, rest);
    }
    // A drag against the end of the range is clamped back to where it was and fires no event.
    if (p == c->localPosition()) return;
    c->SetLocalPosition(p);
    onScrolled.Invoke();
}

void ScrollView::Configure(const nlohmann::json& s) {
    vertical = s.value("vertical", vertical);
    horizontal = s.value("horizontal", horizontal);
    contentPath_ = s.value("content", contentPath_);
    viewportPath_ = s.value("viewport", viewportPath_);
}

nlohmann::json ScrollView::Settings() const {
    return {{"vertical", vertical},
            {"horizontal", horizontal},
            {"content", contentPath_},
            {"viewport", viewportPath_}};
}

void ListLayout::SetColumns(int columns) {
    if (columns == columns_) return;
    columns_ = columns;
    OnLayoutChanged();
}

void ListLayout::SetCellSize(Vec2 size) {
    if (size == cellSize_) return;
    cellSize_ = size;
    OnLayoutChanged();
}

void ListLayout::SetSpacing(Vec2 spacing) {
    if (spacing == spacing_) return;
    spacing_ = spacing;
    OnLayoutChanged();
}

void ListLayout::SetPaddingTop(float padding) {
    if (padding == paddingTop_) return;
    paddingTop_ = padding;
    OnLayoutChanged();
}

void ListLayout::OnLayoutChanged() {
    // Set before the early return, so a change made while disabled is remembered until the next
    // OnLayout.
    stale_ = true;
    // Its own resizing while it arranges is no change; a disabled one arranges when enabled.
    if (arranging_ || !isActiveAndEnabled()) return;
    tree().RequestLayout(*this);
}

void ListLayout::OnLayout() {
    if (stale_) Arrange();
}

// Lays out only the slots from `first` on, up to `ring` of them, while the height still covers
// `total`. A ring of 0 goes back to one slot for each active child.
void ListLayout::SetWindow(std::size_t total, std::size_t first, std::size_t ring) {
    if (ring == 0) return ClearWindow();
    if (ring == ring_ && total == windowTotal_ && first == windowFirst_) return;
    windowTotal_ = total;
    windowFirst_ = first;
    ring_ = ring;
    OnLayoutChanged();
}

void ListLayout::ClearWindow() {
    if (ring_ == 0) return;
    ring_ = windowTotal_ = windowFirst_ = 0;
    OnLayoutChanged();
}

void ListLayout::Arrange() {
    arranging_ = true;
    Node& self = node();
    const int cols = std::max(1, columns_);
    cells_.clear();
    slot_ = cellSize_;
    // Records an active child as the next cell and widens slot_ to the largest size seen, so that
    // searches by area also find cells bigger than cellSize_.
    auto take = [&](std::size_t i) {
        const Node* c = self.child(i);
        if (!c || !c->activeSelf()) return false;
        cells_.push_back(i);
        slot_ = {std::max(slot_.x, c->size().x), std::max(slot_.y, c->size().y)};
        return true;
    };
    if (ring_ > 0) {
        firstSlot_ = windowFirst_;
        slots_ = windowTotal_;
        // Slot s is served by child s % ring_. With a ring of 5 and first at 7, slots 7 to 11 use
        // children 2, 3, 4, 0 and 1; moving first to 8 gives child 2 to slot 12 and leaves the
        // others in place. A child that cannot be used leaves kNoCell, so cells_[k] still stands
        // for slot firstSlot_ + k.
        for (std::size_t s = windowFirst_; s < std::min(windowTotal_, windowFirst_ + ring_); ++s)
            if (!take(s % ring_)) cells_.push_back(kNoCell);
    } else {
        firstSlot_ = 0;
        // Without a window, inactive children take no slot and the cells after them close up.
        for (std::size_t i = 0; i < self.childCount(); ++i) take(i);
        slots_ = cells_.size();
    }
    // Rounds up: 7 slots in 3 columns make (7 + 2) / 3 = 3 rows. With cells 40 high, spacing 5 and
    // padding 10, the height is 10 + 120 + 10 = 140.
    const int rows = (static_cast<int>(slots_) + cols - 1) / cols;
    const float height = paddingTop_ + rows * cellSize_.y + std::max(0, rows - 1) * spacing_.y;
    if (height != self.size().y) {
        // Growing or shrinking keeps the top edge where it was.
        Vec3 p = self.localPosition();
        // The position is the centre, so growing from 100 to 140 lowers it by 20.
        p.y -= (height - self.size().y) / 2;
        self.SetLocalPosition(p);
        self.SetSize({self.size().x, height});
    }
    const float rowWidth = cols * cellSize_.x + (cols - 1) * spacing_.x;
    for (std::size_t k = 0; k < cells_.size(); ++k) {
        if (cells_[k] == kNoCell) continue;
        const int slot = static_cast<int>(firstSlot_ + k);
        const int row = slot / cols, col = slot % cols;
        Node& cell = *self.child(cells_[k]);
        Vec3 p = cell.localPosition();
        // Three columns of 40 with spacing 5 are 130 wide, which puts the centres at -45, 0 and
        // 45.
        p.x = -rowWidth / 2 + cellSize_.x / 2 + col * (cellSize_.x + spacing_.x);
        p.y = height / 2 - paddingTop_ - cellSize_.y / 2 - row * (cellSize_.y + spacing_.y);
        cell.SetLocalPosition(p);
    }
    // Both flags are cleared last: the resizing above may come back through OnLayoutChanged, which
    // sets stale_ again and relies on arranging_ to ask for no new layout.
    arranging_ = false;
    stale_ = false;
}

// Gives the first and last row touching the area, both included; a first above the last, such as
// {0, -1}, means none.
std::pair<int, int> ListLayout::RowsMeeting(const Rect& area, int rows) const {
    const Node& self = node();
    const Vec3 scale = self.worldScale();
    const float pitch = (cellSize_.y + spacing_.y) * scale.y;
    if (!(scale.y > 0 && pitch > 0) || rows <= 0) return {0, -1};
    // The world centre height of the first row's slots; row r is r pitches below it.
    const float top = self.worldPosition().y + self.size().y / 2 * scale.y;
    const float y0 = top - (paddingTop_ + cellSize_.y / 2) * scale.y;
    const float half = std::max(slot_.y, cellSize_.y) * scale.y / 2;
    // Clamped as floats: an area far away must not overflow the int.
    auto index = [rows](float at) {
        return static_cast<int>(std::clamp(at, -1.0f, static_cast<float>(rows)));
    };
    // Rows run downwards, so the area's top edge gives the first row and its bottom edge the last.
    // With y0 0, pitch 10, half 4 and an area from -25 to -15, the first is ceil(1.1) = 2 and the
    // last floor(2.9) = 2; row 2 covers -24 to -16.
    return {std::max(0, index(std::ceil((y0 - half - (area.bottom + area.height)) / pitch))),
            std::min(rows - 1, index(std::floor((y0 + half - area.bottom) / pitch)))};
}

bool ListLayout::VisitCellsMeeting(const Rect& area,
                                   const std::function<void(Node&)>& visit) const {
    // False means the grid could not be used and nothing was visited; true also covers an area
    // that meets no cell. Stale slots no longer match the settings the arithmetic below would use.
    if (stale_ || !isActiveAndEnabled()) return false;
    const Node& self = node();
    const Vec3 scale = self.worldScale();
    const Vec2 pitch{(cellSize_.x + spacing_.x) * scale.x, (cellSize_.y + spacing_.y) * scale.y};
    if (!(scale.x > 0 && scale.y > 0 && pitch.x > 0 && pitch.y > 0)) return false;
    const int cols = std::max(1, columns_);
    const int count = static_cast<int>(slots_);
    const auto [firstRow, lastRow] = RowsMeeting(area, (count + cols - 1) / cols);
    // The world centre of the first column; column c is c pitches to its right.
    const float rowWidth = cols * cellSize_.x + (cols - 1) * spacing_.x;
    // Must agree with the column positions Arrange sets: (40 - 130) / 2 = -45 for the three
    // columns of its example.
    const float x0 = self.worldPosition().x + (cellSize_.x - rowWidth) / 2 * scale.x;
    const float half = slot_.x * scale.x / 2;
    auto index = [](float at, int last) {
        return static_cast<int>(std::clamp(at, -1.0f, static_cast<float>(last) + 1));
    };
    const int firstCol = std::max(0, index(std::ceil((area.left - half - x0) / pitch.x), cols));
    const int lastCol =
        std::min(cols - 1, index(std::floor((area.left + area.width + half - x0) / pitch.x), cols));
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = firstCol; col <= lastCol; ++col) {
            const int i = row * cols + col;
            // The last row may be partly filled. Slots are visited in rising order, so the first
            // one past the count ends the search.
            if (i >= count) return true;
            // Slots outside a window have no cell: the window covers the clip.
            const std::size_t k = static_cast<std::size_t>(i) - firstSlot_;
            // For a slot before the window the subtraction wraps round to a huge k; the first test
            // rejects it.
            if (static_cast<std::size_t>(i) < firstSlot_ || k >= cells_.size() ||
                cells_[k] == kNoCell)
                continue;
            if (Node* cell = self.child(cells_[k])) visit(*cell);
        }
    return true;
}

void ListLayout::Configure(const nlohmann::json& s) {
    // Going through the setters asks for a layout only when a value really differs.
    SetColumns(s.value("columns", columns_));
    SetCellSize(Vec2From(s, "cellSize", cellSize_));
    SetSpacing(Vec2From(s, "spacing", spacing_));
    SetPaddingTop(s.value("paddingTop", paddingTop_));
}

nlohmann::json ListLayout::Settings() const {
    return {{"columns", columns_},
            {"cellSize", {cellSize_.x, cellSize_.y}},
            {"spacing", {spacing_.x, spacing_.y}},
            {"paddingTop", paddingTop_}};
}

}  // namespace plat
