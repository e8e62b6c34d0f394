// Taps, drags and the widgets that take them, fed through the engine's input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace {

using plat::Node;
using plat::Vec2;
using plat::Vec3;

// Takes taps on its node without being a button.
class TapCounter : public plat::Component, public plat::TapReceiver {
    SPOT_COMPONENT(TapCounter)
  public:
    int taps = 0;
    void OnTap() override { ++taps; }
};

class Taps : public testsupport::EngineTest {
  protected:
    // Boxes and taps share one coordinate system: a node's position is the centre of its
    // rectangle, and a canvas child at {0, 0} has its centre where TapAt({0, 0}) lands. A 200-wide
    // box at x = 50 covers x from -50 to 150.
    Taps() : canvas_(scene().AddChild("Canvas")) { canvas_.SetSize({1080, 1920}); }

    plat::Input& input() { return engine().input(); }

    // A node with a picture, at a position relative to its parent.
    Node& Box(Node& parent, const std::string& name, Vec3 position, Vec2 size) {
        Node& node = parent.AddChild(name);
        node.SetLocalPosition(position).SetSize(size);
        node.AddComponent<plat::Image>();
        return node;
    }
    // A box with a button that records its name when clicked.
    Node& ButtonBox(Node& parent, const std::string& name, Vec3 position, Vec2 size) {
        Node& node = Box(parent, name, position, size);
        auto& button = node.AddComponent<plat::Button>();
        // The button owns its own listener, so the two end together. The name is captured by value
        // because the listener is called long after this function has returned.
        button.onClick.AddListener(button, [this, name] { clicked_.push_back(name); });
        return node;
    }
    // The record is cleared first, so the result holds just the clicks of this tap. An empty
    // result means that no ButtonBox was clicked: either nothing was hit, or something that
    // records no name stood in the way.
    std::vector<std::string> TapAt(Vec2 position) {
        clicked_.clear();
        input().Tap(position);
        return clicked_;
    }
    using Names = std::vector<std::string>;

    Node& canvas_;
    Names clicked_;
};

// Across x, A covers -100 to 100 and B covers -50 to 150. A tap at 25 lies in both, one at -90 in
// A alone, and {500, 500} in neither.
TEST_F(Taps, TopMostInDrawOrderWins) {
    Node& a = ButtonBox(canvas_, "A", {0, 0, 0}, {200, 200});
    Node& b = ButtonBox(canvas_, "B", {50, 0, 0}, {200, 200});
    EXPECT_EQ(TapAt({25, 0}), Names{"B"}) << "the later sibling is drawn above";
    EXPECT_EQ(TapAt({-90, 0}), Names{"A"});
    EXPECT_EQ(TapAt({500, 500}), Names{});
    // Moves B below A without changing any rectangle, so the same tap at 25 now has to give the
    // other answer.
    b.SetAsFirstSibling();
    EXPECT_EQ(TapAt({25, 0}), Names{"A"});
    ButtonBox(a, "AChild", {0, 0, 0}, {40, 40});
    EXPECT_EQ(TapAt({10, 10}), Names{"AChild"}) << "a child is drawn above its parent";
    // Half scale shrinks A to -50 to 50. The tap at 75 was inside A before and now falls through
    // to B, although A is still drawn above it.
    a.SetLocalScale(Vec3::All(0.5f));
    EXPECT_EQ(TapAt({75, 0}), Names{"B"}) << "a scaled node takes taps in its scaled rectangle";
}

TEST_F(Taps, WhatIsNoTargetLetsTheTapThrough) {
    struct Case {
        const char* what;
        std::function<void(Node& top)> change;
        std::vector<std::string> expected;
    };
    // Each change leaves one of three outcomes: "Top" is still hit, the tap passes through to
    // "Bottom", or nothing is clicked. The last happens when Top's image still stops the tap but
    // its button will not act, and Bottom is no ancestor that could take over.
    const std::vector<Case> cases = {
        {"nothing changed", [](Node&) {}, {"Top"}},
        {"inactive node", [](Node& n) { n.SetActive(false); }, {"Bottom"}},
        {"inactive parent", [](Node& n) { n.parent()->SetActive(false); }, {"Bottom"}},
        {"image at alpha 0 still is a target",
         [](Node& n) { n.GetComponent<plat::Image>()->SetAlpha(0); },
         {"Top"}},
        {"raycast off",
         [](Node& n) { n.GetComponent<plat::Image>()->raycastTarget = false; },
         {"Bottom"}},
        {"scaled to nothing, tapped at its centre",
         [](Node& n) { n.SetLocalScale(Vec3::All(0)); },
         {"Bottom"}},
        {"image disabled",
         [](Node& n) { n.GetComponent<plat::Image>()->SetEnabled(false); },
         {"Bottom"}},
        {"button disabled: the image still covers",
         [](Node& n) { n.GetComponent<plat::Button>()->SetEnabled(false); },
         {}},
        {"button not interactable",
         [](Node& n) { n.GetComponent<plat::Button>()->interactable = false; },
         {}},
    };
    for (const Case& c : cases) {
        // Bottom is added before Holder, so Top is drawn above it. Top sits in a holder of its own
        // so that "inactive parent" can switch off n.parent() without switching off the canvas and
        // Bottom with it.
        Node& bottom = ButtonBox(canvas_, "Bottom", {0, 0, 0}, {300, 300});
        Node& holder = canvas_.AddChild("Holder");
        Node& top = ButtonBox(holder, "Top", {0, 0, 0}, {100, 100});
        c.change(top);
        EXPECT_EQ(TapAt({0, 0}), c.expected) << c.what;
        // Both trees go at once, because a leftover box would cover the centre or add its own name
        // in the next case. Destroying the holder takes Top along.
        bottom.DestroyImmediate();
        holder.DestroyImmediate();
    }
}

TEST_F(Taps, LabelsTakeNoTapsUnlessAsked) {
    ButtonBox(canvas_, "Under", {0, 0, 0}, {300, 300});
    Node& label = canvas_.AddChild("Label");
    label.SetSize({300, 300});
    auto& text = label.AddComponent<plat::Text>();
    // The counter shows that a handler alone does not make a node a target. The label is drawn
    // over "Under" at the same size, yet the tap passes through until the text itself is a raycast
    // target.
    auto& counter = label.AddComponent<TapCounter>();
    EXPECT_EQ(TapAt({0, 0}), Names{"Under"});
    EXPECT_EQ(counter.taps, 0);
    text.raycastTarget = true;
    EXPECT_EQ(TapAt({0, 0}), Names{});
    EXPECT_EQ(counter.taps, 1);
}

TEST_F(Taps, TapGoesToTheNearestAncestorWithAHandler) {
    Node& panel = ButtonBox(canvas_, "Panel", {0, 0, 0}, {600, 600});
    Node& row = panel.AddChild("Row");
    row.SetSize({600, 200});
    Node& icon = Box(row, "Icon", {100, 0, 0}, {80, 80});
    // Badge is centred on Icon, so a tap at x = 100 hits Badge first. The search for a handler
    // then climbs Badge, Icon, Row, Panel. Row has no picture of its own and can still take the
    // tap on behalf of what is drawn inside it.
    Box(icon, "Badge", {0, 0, 0}, {20, 20});
    EXPECT_EQ(TapAt({100, 0}), Names{"Panel"});

    auto& rowTaps = row.AddComponent<TapCounter>();
    EXPECT_EQ(TapAt({100, 0}), Names{});
    EXPECT_EQ(rowTaps.taps, 1) << "the nearest handler takes it, not every ancestor";
    rowTaps.SetEnabled(false);
    EXPECT_EQ(TapAt({100, 0}), Names{"Panel"}) << "a disabled handler is passed over";
    EXPECT_EQ(rowTaps.taps, 1);
}

TEST_F(Taps, PressThatMovesBeyondTheSlopIsNoTap) {
    ButtonBox(canvas_, "B", {0, 0, 0}, {400, 400});
    const float slop = plat::Input::kTapSlop;
    struct Case {
        const char* what;
        std::vector<Vec2> moves;  // after a press at the origin; released at the last one
        std::vector<std::string> expected;
    };
    // What counts is whether the pointer ever left the slop during the press, not where it ends.
    // "beyond and back" is released exactly at the press point and still is no tap.
    const std::vector<Case> cases = {
        {"still", {{0, 0}}, {"B"}},
        {"within the slop", {{slop / 2, 0}, {slop * 0.7f, 0}}, {"B"}},
        {"beyond the slop", {{slop + 1, 0}}, {}},
        {"beyond and back", {{0, slop * 2}, {0, 0}}, {}},
    };
    for (const Case& c : cases) {
        clicked_.clear();
        input().PointerDown({0, 0});
        for (Vec2 p : c.moves) input().PointerMove(p);
        input().PointerUp(c.moves.back());
        EXPECT_EQ(clicked_, c.expected) << c.what;
    }
    clicked_.clear();
    input().PointerDown({0, 0});
    // The cover arrives between press and release and is drawn above B. The press belongs to B and
    // the release to Cover, so neither of the two buttons may click.
    ButtonBox(canvas_, "Cover", {0, 0, 0}, {400, 400});
    input().PointerUp({0, 0});
    EXPECT_EQ(clicked_, Names{}) << "released over another target than the pressed one";
}

// A 400x400 scroll view (a background, a masked viewport) over a 400x1000
// content of ten 100-high cells, resting with its top edge at the viewport's top.
class Scrolling : public Taps {
  protected:
    Scrolling() {
        // Fills the whole canvas underneath the scroll view, so a tap that gets past the view or
        // its mask is recorded as "Backdrop" and can be told from a tap that something swallowed.
        ButtonBox(canvas_, "Backdrop", {0, 0, 0}, {1080, 1920});
        Node& scroll = Box(canvas_, "Scroll View", {0, 0, 0}, {400, 400});
        view_ = &scroll.AddComponent<plat::ScrollView>();
        Node& viewport = scroll.AddChild("Viewport");
        viewport.SetSize({400, 400});
        viewport.AddComponent<plat::RectMask>();
        content_ = &viewport.AddChild("Content");
        // The viewport reaches from -200 to 200 and the content is 1000 high, so a centre at -300
        // puts the content's top edge at -300 + 500 = 200. At the other end of the range the
        // centre is at 300, with the bottom edge at 300 - 500 = -200.
        content_->SetSize({400, 1000}).SetLocalPosition({0, -300, 0});
        // Cell i has its centre at 450 - 100 * i inside the content. With the content at -300,
        // Cell0 is centred on 150 and Cell3 on -150, the last one inside the viewport.
        for (int i = 0; i < 10; ++i)
            ButtonBox(*content_, "Cell" + std::to_string(i), {0, 450.0f - 100.0f * i, 0},
                      {400, 100});
    }
    // Press, move just past the slop (where the drag begins), then on to `to`.
    void Drag(Vec2 from, Vec2 to) {
        const float beyond = plat::Input::kTapSlop + 1;
        // The first move is vertical and one unit longer than the slop, in the direction of the
        // drag. Scrolling is measured from this point, so a test that wants 100 units of travel
        // has to add slop + 1 to the distance.
        const Vec2 begin = {from.x, from.y + (to.y > from.y ? beyond : -beyond)};
        input().PointerDown(from);
        input().PointerMove(begin);
        // Four equal steps from `begin`, the last of which lands exactly on `to`. With 100 units
        // to go, the content is moved by 25 at a time, and the release at `to` adds nothing.
        for (int i = 1; i <= 4; ++i) {
            const float f = static_cast<float>(i) / 4;
            input().PointerMove({begin.x + (to.x - begin.x) * f, begin.y + (to.y - begin.y) * f});
        }
        input().PointerUp(to);
    }
    float contentY() const { return content_->localPosition().y; }

    plat::ScrollView* view_ = nullptr;
    Node* content_ = nullptr;
};

TEST_F(Scrolling, DragScrollsTheContentWithinItsBounds) {
    EXPECT_EQ(TapAt({0, 150}), Names{"Cell0"});
    clicked_.clear();
    const float slop = plat::Input::kTapSlop;
    Drag({0, 150}, {0, 150 + slop + 1 + 100});
    EXPECT_EQ(clicked_, Names{}) << "a drag is no tap";
    EXPECT_FLOAT_EQ(contentY(), -300 + 100) << "follows the finger from where the drag began";
    EXPECT_EQ(TapAt({0, 150}), Names{"Cell1"});

    // Far more travel than the content has left, so the position has to be clamped: from -200 it
    // can rise by 500 at most and stops at 300. Cell9 then sits at -450 + 300 = -150.
    Drag({0, -150}, {0, 1500});
    EXPECT_FLOAT_EQ(contentY(), 300) << "the bottom edge stops at the viewport's bottom";
    EXPECT_EQ(TapAt({0, -150}), Names{"Cell9"});
    Drag({0, 150}, {0, -1500});
    EXPECT_FLOAT_EQ(contentY(), -300) << "the top edge stops at the viewport's top";
    // x = 300 is outside the view's half width of 200, so the press lands on the backdrop and the
    // view gets no drag.
    Drag({300, 150}, {300, 400});
    EXPECT_FLOAT_EQ(contentY(), -300) << "a drag outside the scroll view moves nothing";

    // Content's grandparent is the scroll view itself. At half scale the viewport covers just -100
    // to 100, which is why the next drag starts at 50. Its 40 units of travel are 40 / 0.5 = 80
    // units inside the scaled view.
    content_->parent()->parent()->SetLocalScale(Vec3::All(0.5f));
    Drag({0, 50}, {0, 50 + slop + 1 + 40});
    EXPECT_FLOAT_EQ(contentY(), -300 + 80) << "at half scale the content moves twice as far";
}

TEST_F(Scrolling, MaskClipsTapsToTheViewport) {
    // Cell4 lies below the viewport: a tap there reaches what is drawn under it.
    EXPECT_EQ(TapAt({0, -250}), Names{"Backdrop"});
    EXPECT_EQ(TapAt({0, -150}), Names{"Cell3"});
    // Raises the content by 100: Cell0 moves to 250, above the viewport's edge at 200, and Cell1
    // takes its place at 150.
    content_->SetLocalPosition({0, -200, 0});
    EXPECT_EQ(TapAt({0, 250}), Names{"Backdrop"}) << "Cell0 now sticks out above";
    EXPECT_EQ(TapAt({0, 150}), Names{"Cell1"});
}

TEST_F(Taps, ButtonSetsTheSelectionBeforeItsListenersRun) {
    Node& first = ButtonBox(canvas_, "First", {-200, 0, 0}, {100, 100});
    Node& second = ButtonBox(canvas_, "Second", {200, 0, 0}, {100, 100});
    std::vector<Node*> seen;
    // The selection is read from inside the listener. If it were set after the listeners ran, the
    // first entry would be null and the second would be the first button.
    for (Node* n : {&first, &second})
        n->GetComponent<plat::Button>()->onClick.AddListener(
            *n, [&] { seen.push_back(engine().input().currentSelection()); });
    EXPECT_EQ(input().currentSelection(), nullptr);
    TapAt({-200, 0});
    TapAt({200, 0});
    EXPECT_EQ(seen, (std::vector<Node*>{&first, &second}));
    second.DestroyImmediate();
    EXPECT_EQ(input().currentSelection(), nullptr) << "a destroyed selection reads as none";
}

TEST_F(Taps, AListenerEndsWithItsOwner) {
    Node& node = ButtonBox(canvas_, "Button", {0, 0, 0}, {100, 100});
    auto& button = *node.GetComponent<plat::Button>();
    Node& owner = canvas_.AddChild("Owner");
    Node& victim = canvas_.AddChild("Victim");
    std::vector<std::string> heard;
    // The first listener destroys the owner of the last one before its turn.
    button.onClick.AddListener(owner, [&] {
        heard.push_back("owner");
        victim.DestroyImmediate();
    });
    button.onClick.AddListener(victim, [&] { heard.push_back("victim"); });
    EXPECT_EQ(button.onClick.ListenerCount(), 3u);
    EXPECT_EQ(TapAt({0, 0}), Names{"Button"});
    EXPECT_EQ(heard, Names{"owner"}) << "its owner went during this very click";
    EXPECT_EQ(button.onClick.ListenerCount(), 2u);

    owner.DestroyImmediate();
    heard.clear();
    EXPECT_EQ(TapAt({0, 0}), Names{"Button"});
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(button.onClick.ListenerCount(), 1u);
}

TEST_F(Taps, ToggleFlipsAndReportsChanges) {
    Node& node = Box(canvas_, "Switch", {0, 0, 0}, {100, 100});
    auto& toggle = node.AddComponent<plat::Toggle>();
    std::vector<bool> changes;
    toggle.onValueChanged.AddListener(toggle, [&](bool on) { changes.push_back(on); });
    TapAt({0, 0});
    EXPECT_TRUE(toggle.isOn());
    TapAt({0, 0});
    EXPECT_FALSE(toggle.isOn());
    // The toggle is already off here, so this call reports nothing. The three entries come from
    // the two taps and from the SetIsOn(true) that follows.
    toggle.SetIsOn(false);
    toggle.SetIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

// ---------------- the back key ----------------

// Answers the back key, when it wants it, by recording its node's name.
class BackRecorder : public plat::Component, public plat::BackReceiver {
    SPOT_COMPONENT(BackRecorder)
  public:
    bool wants = true;
    // Has to be set before a back key arrives, since OnBack uses it unchecked. Receiver() does
    // this for each recorder it makes.
    std::vector<std::string>* heard = nullptr;
    bool WantsBack() const override { return wants; }
    void OnBack() override { heard->push_back(node().name()); }
};

class BackKeys : public Taps {
  protected:
    // A visible box that takes the back key.
    BackRecorder& Receiver(Node& parent, const std::string& name, Vec3 position, Vec2 size) {
        auto& receiver = Box(parent, name, position, size).AddComponent<BackRecorder>();
        receiver.heard = &heard_;
        return receiver;
    }
    Names heard_;
};

// The key goes to the top-most receiver that wants it and is visible, and to no other.
TEST_F(BackKeys, GoToTheTopMostVisibleReceiverOnly) {
    struct Case {
        const char* name;
        std::function<void(Node& layer)> build;
        Names expected;
    };
    // Receivers are tried from the top of the draw order down. One that is hidden, shrunk to
    // nothing or unwilling is passed over, but one covered by a foreign box ends the search with
    // nobody answering.
    const Case cases[] = {
        {"side by side: the later in draw order",
         [this](Node& layer) {
             Receiver(layer, "A", {-300, 0, 0}, {200, 200});
             Receiver(layer, "B", {300, 0, 0}, {200, 200});
         },
         {"B"}},
        {"the same two, the other drawn last",
         [this](Node& layer) {
             Receiver(layer, "A", {-300, 0, 0}, {200, 200});
             Receiver(layer, "B", {300, 0, 0}, {200, 200}).node().SetAsFirstSibling();
         },
         {"A"}},
        {"a child above its parent",
         [this](Node& layer) {
             // The child covers 150 to 250 on both axes and so leaves the parent's centre free.
             // The parent is not covered, and the child wins by draw order alone.
             Node& parent = Receiver(layer, "Parent", {0, 0, 0}, {600, 600}).node();
             Receiver(parent, "Child", {200, 200, 0}, {100, 100});
         },
         {"Child"}},
        {"its own child over its centre hides nothing",
         [this](Node& layer) {
             Node& button = Receiver(layer, "Button", {0, 0, 0}, {300, 120}).node();
             Box(button, "Icon", {0, 0, 0}, {80, 80});
         },
         {"Button"}},
        {"the top-most does not want it: the next one below",
         [this](Node& layer) {
             Receiver(layer, "A", {-300, 0, 0}, {200, 200});
             Receiver(layer, "B", {300, 0, 0}, {200, 200}).wants = false;
         },
         {"A"}},
        {"the top-most shrunk away or hidden: the next one below",
         [this](Node& layer) {
             Receiver(layer, "A", {-300, 0, 0}, {200, 200});
             Receiver(layer, "B", {300, 0, 0}, {200, 200}).node().SetLocalScale(Vec3::All(0));
             Receiver(layer, "C", {0, 300, 0}, {200, 200}).node().SetActive(false);
         },
         {"A"}},
        {"covered by a dialog without one: lost",
         [this](Node& layer) {
             Receiver(layer, "A", {-300, 0, 0}, {200, 200});
             // The dialog has a picture but no receiver. The key must not slip through it to A,
             // which the user cannot see.
             Box(layer, "Dialog", {0, 0, 0}, {1080, 1920});
         },
         {}},
        {"kept across scenes, above the scene",
         [this](Node& layer) {
             Receiver(layer, "InScene", {-300, 0, 0}, {200, 200});
             Receiver(engine().keptRoot(), "Kept", {300, 0, 0}, {200, 200});
         },
         {"Kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& layer = canvas_.AddChild("Layer");
        layer.SetSize({1080, 1920});
        c.build(layer);
        heard_.clear();
        input().Back();
        EXPECT_EQ(heard_, c.expected);
        layer.DestroyImmediate();
        // The kept node is not under the layer, so it has to be removed by itself. Left in place,
        // it would be drawn above the scene and answer the key in any case added after this one.
        if (Node* kept = engine().keptRoot().Find("Kept")) kept->DestroyImmediate();
    }
}

}  // namespace
