// The scene tree: which nodes are in it, what they reach through it, and a tree
// going away quietly.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/context.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace {

using plat::Node;
using plat::SceneTree;

// Appends each lifecycle callback to a list that all instances share through a static pointer. A
// test must point it at a live vector before adding the component, and a later test must set it
// again, because the pointer outlives the test's local vector.
struct CountingSc : plat::Component {
    SPOT_COMPONENT(CountingSc)
  public:
    // Set before the component is added: its creation may run inside AddComponent.
    static inline std::vector<std::string>* calls = nullptr;
    void OnCreated() override { calls->push_back("created"); }
    void OnDisabled() override { calls->push_back("disabled"); }
    void OnDestroyed() override { calls->push_back("destroyed"); }
};

// Counts its layouts; one may ask for another's (a cell resized inside its list).
struct LayingSc : plat::Component {
    SPOT_COMPONENT(LayingSc)
  public:
    int layouts = 0;
    // Left empty, a layout asks for nothing more; pointed at its own component, it asks again each
    // time it runs.
    plat::Ref<plat::Component> asksFor;
    void OnLayout() override {
        ++layouts;
        if (plat::Component* next = asksFor.get()) tree().RequestLayout(*next);
    }
};

class SceneTreeTest : public testsupport::EngineTest {};

TEST_F(SceneTreeTest, NodesUnderEitherRootReachTheEnginesSystems) {
    Node& inScene = scene().AddChild("A").AddChild("B");
    Node& kept = engine().keptRoot().AddChild("K");
    // Addresses are compared, not values: both roots must lead to the very same tree and the very
    // same engine systems, not to equal copies.
    for (Node* n : {&inScene, &kept}) {
        ASSERT_TRUE(n->inTree()) << n->name();
        SceneTree& tree = n->tree();
        EXPECT_EQ(&tree, &engine().tree());
        EXPECT_EQ(&tree.engine(), &engine());
        EXPECT_EQ(&tree.tweens(), &engine().tweens());
        EXPECT_EQ(&tree.input(), &engine().input());
        EXPECT_EQ(&tree.resources(), &engine().resources());
        EXPECT_EQ(&tree.pools(), &engine().pools());
        EXPECT_EQ(&tree.context(), &engine().context());
    }
    auto& component = inScene.AddComponent<plat::Image>();
    EXPECT_EQ(&component.tree(), &engine().tree());
    // Where no node is at hand, the engine's context leads to the same tree.
    EXPECT_EQ(&plat::Context::Current(), &engine().context());
    EXPECT_EQ(&engine().context().tree(), &engine().tree());
}

TEST_F(SceneTreeTest, LayoutsAskedForRunOnceAtTheFramesEndForLiveComponentsOnly) {
    auto& list = scene().AddChild("List").AddComponent<LayingSc>();
    auto& cell = scene().AddChild("Cell").AddComponent<LayingSc>();
    auto& hidden = scene().AddChild("Hidden").AddComponent<LayingSc>();
    cell.asksFor = plat::Ref<plat::Component>(list);
    Frames(1);  // their first frame
    // Infinity means that nothing is waiting, so the engine has no reason to wake for another
    // frame.
    EXPECT_EQ(engine().NextWorkTime(), std::numeric_limits<double>::infinity());

    for (int i = 0; i < 3; ++i) engine().tree().RequestLayout(cell);
    engine().tree().RequestLayout(hidden);
    // The request was made while the component was still active, so the check for activity has to
    // happen when layouts run, not when they are asked for.
    hidden.node().SetActive(false);
    EXPECT_EQ(list.layouts + cell.layouts, 0) << "nothing runs when asked";
    // Work that is due now gives the current time, whereas infinity would let the engine sleep
    // past the waiting layout.
    EXPECT_EQ(engine().NextWorkTime(), plat::Time::realtimeSinceStartup()) << "a layout waits";
    Frames(1);
    EXPECT_EQ(cell.layouts, 1) << "three asks, one layout";
    EXPECT_EQ(list.layouts, 1) << "asked for by the cell's layout, run in the same frame";
    EXPECT_EQ(hidden.layouts, 0) << "disabled before the frame's end";
    EXPECT_EQ(engine().NextWorkTime(), std::numeric_limits<double>::infinity());
    Frames(1);
    EXPECT_EQ(cell.layouts + list.layouts, 2) << "a still frame lays nothing out";

    hidden.node().SetActive(true);
    engine().tree().RequestLayout(hidden);
    // Running the layouts directly shows that a pending request does not depend on a frame being
    // stepped.
    engine().tree().RunLayouts();  // as drawing does, between frames
    EXPECT_EQ(hidden.layouts, 1);
}

// A component that asks for itself would keep one frame busy for ever. The pass stops after 100
// layouts, logs how many requests remain, which is 1 here, and drops them.
TEST_F(SceneTreeTest, LayoutsThatKeepAskingAreCutOffWithAnError) {
    auto& restless = scene().AddChild("Restless").AddComponent<LayingSc>();
    restless.asksFor = plat::Ref<plat::Component>(restless);
    Frames(1);
    plat::LogCapture log;
    engine().tree().RequestLayout(restless);
    Frames(1);
    EXPECT_EQ(restless.layouts, 100);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{
                               "engine: layouts keep asking for layouts; 1 left out this frame"});
    EXPECT_EQ(engine().NextWorkTime(), std::numeric_limits<double>::infinity())
        << "the one left out is dropped, not carried over";
}

// A tree built apart (as a resource's is) joins the scene whole, every level of it,
// and leaves it again when moved under a node that is in none.
TEST_F(SceneTreeTest, ATreeBuiltApartJoinsAndLeavesWhole) {
    constexpr int kDepth = 2000;
    auto apart = std::make_unique<Node>("Apart");
    Node* deepest = apart.get();
    // The names run from N0 to N1999, so deepest ends as N1999, 2000 levels below Apart.
    for (int i = 0; i < kDepth; ++i) deepest = &deepest->AddChild("N" + std::to_string(i));
    std::vector<std::string> calls;
    CountingSc::calls = &calls;
    deepest->AddComponent<CountingSc>();
    EXPECT_FALSE(deepest->inTree());
    // Outside a tree there is no queue to put a delayed destroy in, so both calls throw instead of
    // doing nothing.
    EXPECT_THROW(deepest->tree(), std::logic_error);
    EXPECT_THROW(deepest->Destroy(), std::logic_error) << "no frame's end to wait for";
    EXPECT_TRUE(calls.empty()) << "nothing is created apart";

    // Ownership passes to the scene, but the nodes stay where they are in memory, so the raw
    // pointer deepest remains good.
    Node& attached = scene().AttachChild(std::move(apart));
    EXPECT_TRUE(deepest->inTree());
    EXPECT_EQ(&deepest->tree(), &engine().tree());
    EXPECT_EQ(calls, std::vector<std::string>{"created"});

    Node holder("Holder");
    // Only N1998 and its child N1999 move to holder; everything above stays attached. Leaving the
    // tree disables the component without destroying it, since holder now owns it.
    deepest->parent()->SetParent(holder, false);
    EXPECT_FALSE(deepest->inTree()) << "moved under a node in no tree";
    EXPECT_TRUE(attached.inTree());
    EXPECT_EQ(calls, (std::vector<std::string>{"created", "disabled"}));
}

TEST_F(SceneTreeTest, DestroyWaitsForTheFramesEndOfItsTree) {
    Node& node = scene().AddChild("Doomed");
    std::vector<std::string> calls;
    CountingSc::calls = &calls;
    node.AddComponent<CountingSc>();
    // The Ref converts to false once its node is gone, so the test can ask about the node without
    // touching freed memory.
    const plat::Ref<Node> ref(node);
    node.Destroy();
    EXPECT_TRUE(ref) << "still there until the frame ends";
    EXPECT_LT(engine().NextWorkTime(), 1e300) << "a waiting destroy is work";
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, (std::vector<std::string>{"created", "disabled", "destroyed"}));
}

TEST_F(SceneTreeTest, TheButtonPressedLastIsTheTreesSelection) {
    Node& node = scene().AddChild("Btn");
    auto& button = node.AddComponent<plat::Button>();
    button.OnTap();
    EXPECT_EQ(engine().tree().currentSelection(), &node);
    EXPECT_EQ(engine().input().currentSelection(), &node);
    // The selection must not outlive its node: after the destroy it reads as null, not as a
    // pointer to freed memory.
    node.DestroyImmediate();
    EXPECT_EQ(engine().tree().currentSelection(), nullptr);
}

// A tree can stand alone for creation and destruction, while each system it would borrow from an
// engine throws std::logic_error when asked for. The tween case also fixes the message, which has
// to name the part that is absent.
TEST(SceneTreeAlone, ATreeWithoutAnEngineSaysWhatItLacks) {
    SceneTree tree;
    Node& node = tree.sceneRoot().AddChild("Lone");
    std::vector<std::string> calls;
    CountingSc::calls = &calls;
    node.AddComponent<CountingSc>();
    EXPECT_EQ(calls, std::vector<std::string>{"created"}) << "the lifecycle needs no engine";
    try {
        plat::tween::Scale(node, plat::Vec3::All(2), 1);
        ADD_FAILURE() << "a tween without a manager";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "the scene tree has no tween manager");
    }
    EXPECT_THROW(node.tree().engine(), std::logic_error);
    EXPECT_THROW(node.tree().resources(), std::logic_error);
    node.Destroy();
    // No engine means no frame's end, so the queue of waiting destroys has to be emptied by hand.
    tree.FlushDestroyQueue();
    EXPECT_EQ(calls, (std::vector<std::string>{"created", "disabled", "destroyed"}));
}

// Going away, the tree calls nothing: a component's teardown sees no callbacks.
TEST(SceneTreeAlone, ClosingCallsNoComponent) {
    // The list is declared outside the block so that it outlives the tree and could still record a
    // callback made during teardown. Only the two creations may be in it, one from each root.
    std::vector<std::string> calls;
    {
        SceneTree tree;
        CountingSc::calls = &calls;
        tree.sceneRoot().AddChild("A").AddComponent<CountingSc>();
        tree.keptRoot().AddChild("K").AddComponent<CountingSc>();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"created", "created"}));
}

}  // namespace
