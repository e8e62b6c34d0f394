#pragma once
// UI widgets: components that draw, take taps or place children.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/scene.h"

namespace plat {

// A colour setting [r, g, b] or [r, g, b, a]; a missing one keeps the fallback,
// a present one of another shape throws std::runtime_error.
Color ColorFrom(const nlohmann::json& settings, const char* key, Color fallback);
nlohmann::json ColorJson(Color color);

// Something drawn in the node's rectangle, with a colour whose alpha multiplies it.
class Graphic : public Component {
  public:
    Color color() const { return color_; }
    void SetColor(Color color) {
        if (color == color_) return;
        color_ = color;
        DrawnState::Changed();
    }
    void SetAlpha(float alpha) { SetColor({color_.r, color_.g, color_.b, alpha}); }
    // A tap target, even at alpha 0 (hidden spots must take taps).
    bool raycastTarget = true;

    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;

  private:
    Color color_{};
};

// A picture from res/ ("LvlPre/Lvl-1-top", PNG) or, without one, a solid rectangle.
class Image : public Graphic {
    SPOT_COMPONENT(Image)
  public:
    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string path) {
        if (path == sprite_) return;
        sprite_ = std::move(path);
        DrawnState::Changed();
    }
    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;

  private:
    std::string sprite_;
};

enum class TextAlign { Left, Center, Right };

// Common part of the two label kinds. The renderer keeps one texture per label
// and makes it again only when `revision` changes.
class Label : public Graphic {
  public:
    Label() { raycastTarget = false; }
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    TextAlign align() const { return align_; }
    void SetAlign(TextAlign align);
    bool bold() const { return bold_; }
    void SetBold(bool bold);
    unsigned revision() const { return revision_; }

    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;

  private:
    std::string text_;
    float fontSize_ = 40;
    TextAlign align_ = TextAlign::Center;
    bool bold_ = false;
    unsigned revision_ = 1;
};

// Plain text.
class Text : public Label {
    SPOT_COMPONENT(Text)
};

// Text with inline markup: <color=#RRGGBB>...</color>, <b>...</b>.
class RichText : public Label {
    SPOT_COMPONENT(RichText)
};

class Button : public Component, public TapReceiver {
    SPOT_COMPONENT(Button)
  public:
    Event<> onClick{"onClick listener failed: "};
    bool interactable = true;
    void OnTap() override;
    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;
};

class Toggle : public Component, public TapReceiver {
    SPOT_COMPONENT(Toggle)
  public:
    bool isOn() const { return isOn_; }
    // Fires onValueChanged when the value changes.
    void SetIsOn(bool on);
    Event<bool> onValueChanged{"onValueChanged listener failed: "};
    void OnTap() override { SetIsOn(!isOn_); }
    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;

  private:
    bool isOn_ = false;
};

// Children are drawn and tapped only inside this node's rectangle.
class RectMask : public Component {
    SPOT_COMPONENT(RectMask)
};

// Dragging anywhere over it moves `content` (a child of the viewport node, or the
// node named by the "content" setting), kept inside the viewport.
class ScrollView : public Component {
    SPOT_COMPONENT(ScrollView)
  public:
    bool vertical = true;
    bool horizontal = false;
    Node* content() const;
    Node* viewport() const;
    // Moves the content by a drag delta in design units, clamped.
    void ScrollBy(Vec2 delta);
    // After each scroll that moved the content.
    Event<> onScrolled{"onScrolled listener failed: "};
    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;

  private:
    std::string contentPath_ = "Viewport/Content";
    std::string viewportPath_ = "Viewport";
};

// Places the active children in rows of `columns` cells, top to bottom, and
// sizes its own node to hold them (the list view does not lay out its cells, but
// may keep nodes for a window of the slots only, see SetWindow).
// It arranges them when enabled, then after each change of what it reads (a child
// added, removed, moved in the order, shown, hidden or resized; its node resized; a
// setting), once the frame's changes are in and before drawing: a cell moved by
// hand stays where it was put until then. A cell is taken to draw inside its slot
// (cellSize, or its own size when larger), so that a clip can skip whole cells.
class ListLayout : public Component {
    SPOT_COMPONENT(ListLayout)
  public:
    int columns() const { return columns_; }
    Vec2 cellSize() const { return cellSize_; }
    Vec2 spacing() const { return spacing_; }
    float paddingTop() const { return paddingTop_; }
    void SetColumns(int columns);
    void SetCellSize(Vec2 size);
    void SetSpacing(Vec2 spacing);
    void SetPaddingTop(float padding);

    // A list longer than its clip keeps nodes for a window of its slots only: the
    // node is sized for `total` slots, and slots first .. first + ring - 1 below
    // `total` are shown, slot s by child s % ring (so child i shows slot i until the
    // window moves). Without a window each active child has the next slot.
    void SetWindow(std::size_t total, std::size_t first, std::size_t ring);
    void ClearWindow();
    bool windowed() const { return ring_ > 0; }

    void Arrange();
    // Calls `visit` for each cell, in order, whose slot meets `area` (a world
    // rectangle), and returns true; false, visiting none, when the cells cannot tell
    // (not arranged as they stand, the list mirrored or flattened, or slots on top of
    // each other), so that the caller must look at every child.
    bool VisitCellsMeeting(const Rect& area, const std::function<void(Node&)>& visit) const;
    // The rows, first and last, of `rows` whose slots meet the world rectangle `area`,
    // counted from the node's top edge (so they hold before a pending arrangement);
    // first > last when none does or the rows cannot tell (a flattened or mirrored list).
    std::pair<int, int> RowsMeeting(const Rect& area, int rows) const;

    void OnEnabled() override { Arrange(); }
    void OnLayoutChanged() override;
    void OnLayout() override;
    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;

  private:
    int columns_ = 1;
    Vec2 cellSize_{200, 100};
    Vec2 spacing_{0, 0};
    float paddingTop_ = 0;
    std::size_t windowTotal_ = 0;
    std::size_t windowFirst_ = 0;
    std::size_t ring_ = 0;  // 0: no window
    // As last arranged: for each slot from the first shown, its cell's index among
    // the node's children (kNoCell for none); the slots; and the drawn cell size.
    static constexpr std::size_t kNoCell = static_cast<std::size_t>(-1);
    std::vector<std::size_t> cells_;
    std::size_t slots_ = 0;
    std::size_t firstSlot_ = 0;
    Vec2 slot_{};
    bool stale_ = true;  // something it reads changed since
    bool arranging_ = false;
};

}  // namespace plat
