#include "platform/widgets.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/scene_tree.h"

namespace plat {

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
    Graphic::Configure(s);
    sprite_ = s.value("sprite", sprite_);
}

nlohmann::json Image::Settings() const {
    auto j = Graphic::Settings();
    j["sprite"] = sprite_;
    return j;
}

void Label::SetText(std::string text) {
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
    isOn_ = on;
    onValueChanged.Invoke(on);
}

void Toggle::Configure(const nlohmann::json& s) {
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
    if (scale.x != 0) delta.x /= scale.x;
    if (scale.y != 0) delta.y /= scale.y;
    Vec3 p = c->localPosition();
    const Vec2 view = v->size();
    const Vec2 size = c->size();
    // Content is anchored at the viewport's top (or left) edge when at rest.
    if (vertical) {
        const float rest = view.y / 2 - size.y / 2;
        const float travel = std::max(0.0f, size.y - view.y);
        p.y = std::clamp(p.y + delta.y, rest, rest + travel);
    }
    if (horizontal) {
        const float rest = -view.x / 2 + size.x / 2;
        const float travel = std::max(0.0f, size.x - view.x);
        p.x = std::clamp(p.x + delta.x, rest - travel, rest);
    }
    c->SetLocalPosition(p);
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

void ListLayout::Arrange() {
    Node& self = node();
    const int cols = std::max(1, columns);
    std::vector<Node*> cells;
    for (Node* c : self.Children())
        if (c->activeSelf()) cells.push_back(c);
    const int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
    const float height = paddingTop + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    if (height != self.size().y) {
        // Growing or shrinking keeps the top edge where it was.
        Vec3 p = self.localPosition();
        p.y -= (height - self.size().y) / 2;
        self.SetLocalPosition(p);
        self.SetSize({self.size().x, height});
    }
    const float rowWidth = cols * cellSize.x + (cols - 1) * spacing.x;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int row = static_cast<int>(i) / cols, col = static_cast<int>(i) % cols;
        Vec3 p = cells[i]->localPosition();
        p.x = -rowWidth / 2 + cellSize.x / 2 + col * (cellSize.x + spacing.x);
        p.y = height / 2 - paddingTop - cellSize.y / 2 - row * (cellSize.y + spacing.y);
        cells[i]->SetLocalPosition(p);
    }
}

void ListLayout::Configure(const nlohmann::json& s) {
    columns = s.value("columns", columns);
    cellSize = Vec2From(s, "cellSize", cellSize);
    spacing = Vec2From(s, "spacing", spacing);
    paddingTop = s.value("paddingTop", paddingTop);
}

nlohmann::json ListLayout::Settings() const {
    return {{"columns", columns},
            {"cellSize", {cellSize.x, cellSize.y}},
            {"spacing", {spacing.x, spacing.y}},
            {"paddingTop", paddingTop}};
}

}  // namespace plat
