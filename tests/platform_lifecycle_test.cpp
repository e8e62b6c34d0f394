// Lifecycle of nodes and components through the engine: creation on first
// activation, enable/disable, frames, destroys, placement, lookup, scenes,
// application notifications and routines.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "framework/some_utils.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace {

using plat::Node;
using plat::Ref;
using plat::Vec3;
using Events = std::vector<std::string>;

// One list shared by all probes, so a test can check the order of calls across different nodes and
// not just within one. Being a local static, it exists from the first call on, whoever makes it.
Events& Recorded() {
    static Events events;
    return events;
}

// Records every lifecycle call as "tag:event"; an optional hook runs after the
// record, so a test can destroy or change things from inside any callback.
class LifecycleProbe : public plat::Component {
    SPOT_COMPONENT(LifecycleProbe)
  public:
    std::string tag;
    // Probe() hands back a component that is already attached, so a hook set on its result misses
    // "created" and "enabled" on an active node. To catch those, set the hook before attaching.
    std::function<void(LifecycleProbe&, const std::string&)> hook;

    void OnCreated() override { Record("created"); }
    void OnEnabled() override { Record("enabled"); }
    void OnDisabled() override { Record("disabled"); }
    void OnFirstFrame() override { Record("first"); }
    void OnFrame() override { Record("frame"); }
    void OnDestroyed() override { Record("destroyed"); }
    void OnAppPause(bool paused) override { Record(paused ? "pause" : "resume"); }
    void OnAppQuit() override { Record("quit"); }

    // A missing "tag" keeps the present one. Together with Settings() this lets a tag travel
    // through a resource or a clone, while the hook is not part of the settings and stays behind.
    void Configure(const nlohmann::json& s) override { tag = s.value("tag", tag); }
    nlohmann::json Settings() const override { return {{"tag", tag}}; }

  private:
    void Record(const std::string& event) {
        // The event is recorded before the hook runs, because the hook may destroy the node whose
        // name is read here. For the same reason nothing touches this object after the hook
        // returns.
        Recorded().push_back((tag.empty() ? node().name() : tag) + ":" + event);
        // A copy: the hook may destroy this component, and its own function with it.
        if (auto call = hook) call(*this, event);
    }
};
// Registration lets the JSON trees in these tests name the component by its "type".
REGISTER_COMPONENT(LifecycleProbe);

// Counts, when created, the probes in its subtree (inactive ones included).
class SubtreeCounter : public plat::Component {
    SPOT_COMPONENT(SubtreeCounter)
  public:
    std::size_t seenAtCreation = 0;
    void OnCreated() override {
        seenAtCreation = node().GetComponentsInChildren<LifecycleProbe>(true).size();
    }
};
REGISTER_COMPONENT(SubtreeCounter);

// Destroys its node as soon as it is created (when armed, as from a resource).
class SelfDestroyer : public plat::Component {
    SPOT_COMPONENT(SelfDestroyer)
  public:
    // Not reported through Settings(), so a copy does not inherit it. A component made from a
    // resource or by cloning starts armed, even when its source was disarmed.
    bool armed = true;
    void OnCreated() override {
        if (armed) node().DestroyImmediate();
    }
};
REGISTER_COMPONENT(SelfDestroyer);

// On an active node AddComponent runs OnCreated and OnEnabled before the tag is set, so those two
// are recorded under the node's name and later events under the tag. Tests that use a tag of their
// own either call Take() afterwards or start from an inactive node.
LifecycleProbe& Probe(Node& node, std::string tag = "") {
    auto& probe = node.AddComponent<LifecycleProbe>();
    probe.tag = std::move(tag);
    return probe;
}

class Lifecycle : public testsupport::EngineTest {
  protected:
    // The base class is set up before this body runs, so whatever that recorded is dropped along
    // with anything left by an earlier test.
    Lifecycle() { Recorded().clear(); }
    ~Lifecycle() override { Recorded().clear(); }
    // The events recorded since the last call.
    Events Take() {
        Events out = std::move(Recorded());
        // A moved-from vector is valid but its contents are unspecified, so it is emptied
        // explicitly.
        Recorded().clear();
        return out;
    }
};

// ---------------- creation ----------------

TEST_F(Lifecycle, TreeUnderInactiveParentIsCreatedOnFirstActivation) {
    Node& parent = scene().AddChild("Parent");
    // Has to come before the child and the probes are added. On an active parent they would be
    // created straight away.
    parent.SetActive(false);
    Node& child = parent.AddChild("Child");
    Probe(child);
    Probe(child.AddChild("Grandchild"));
    EXPECT_TRUE(Take().empty());
    Frames(2);
    EXPECT_TRUE(Take().empty()) << "an inactive, never created tree gets no frames";

    parent.SetActive(true);
    // Activation goes down the tree node by node: a node is created and enabled before its child
    // is created. On later rounds the whole tree is disabled, parent first, and then enabled in
    // the same order.
    EXPECT_EQ(Take(), (Events{"Child:created", "Child:enabled", "Grandchild:created",
                              "Grandchild:enabled"}));
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Events{"Child:disabled", "Grandchild:disabled", "Child:enabled",
                              "Grandchild:enabled"}))
        << "creation runs once";
}

TEST_F(Lifecycle, CloneUnderActiveParentIsCreatedAtOnce) {
    Node& hidden = scene().AddChild("Hidden");
    hidden.SetActive(false);
    Node& source = hidden.AddChild("Item");
    Probe(source, "item");
    EXPECT_TRUE(Take().empty());

    // The source has never been created, as it has been under an inactive node all along. The
    // clone's parent is active, so the clone gets both calls before Clone returns, under the tag
    // copied from the source.
    Node* clone = engine().resources().Clone(source, scene());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Take(), (Events{"item:created", "item:enabled"}));
    EXPECT_TRUE(clone->activeInHierarchy());
    EXPECT_FALSE(source.activeInHierarchy());
}

TEST_F(Lifecycle, TreeAttachedWholeLetsCreationSeeEveryDescendant) {
    res_.Write("Tree.json", R"({"name": "Root", "components": [{"type": "SubtreeCounter"}],
        "children": [
          {"name": "A", "components": [{"type": "LifecycleProbe"}],
           "children": [{"name": "A1", "components": [{"type": "LifecycleProbe"}]}]},
          {"name": "B", "active": false, "components": [{"type": "LifecycleProbe"}]}]})");
    // The counter on the root must find A, A1 and the inactive B, three probes in all. That works
    // just when the tree is complete before its first OnCreated runs; creating nodes one by one
    // while reading would give 0.
    Node* root = engine().resources().Instantiate("Tree", scene());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<SubtreeCounter>()->seenAtCreation, 3u);
    EXPECT_EQ(Take(), (Events{"A:created", "A:enabled", "A1:created", "A1:enabled"}))
        << "the inactive child waits for its own activation";
}

// ---------------- enable and disable ----------------

TEST_F(Lifecycle, EnableAndDisableFollowEveryChange) {
    struct Case {
        const char* what;
        std::function<void(Node& outer, Node& inner, LifecycleProbe& probe, Node& other)> change;
        Events expected;
    };
    // A component counts as enabled when its own flag and the active flags of its node and all
    // ancestors are on. A callback runs when this combined state changes, so switching something
    // off under a parent that is already off adds no event.
    const std::vector<Case> cases = {
        {"disable the component",
         [](Node&, Node&, LifecycleProbe& p, Node&) { p.SetEnabled(false); },
         {"p:disabled"}},
        {"deactivate the node",
         [](Node&, Node& n, LifecycleProbe&, Node&) { n.SetActive(false); },
         {"p:disabled"}},
        {"deactivate the parent",
         [](Node& o, Node&, LifecycleProbe&, Node&) { o.SetActive(false); },
         {"p:disabled"}},
        {"deactivate twice",
         [](Node& o, Node& n, LifecycleProbe&, Node&) {
             // The first call already disables the probe. Turning off the parent and then the node
             // again changes nothing more, which leaves a single event.
             n.SetActive(false);
             o.SetActive(false);
             n.SetActive(false);
         },
         {"p:disabled"}},
        {"disable while inactive, then activate",
         [](Node& o, Node&, LifecycleProbe& p, Node&) {
             // The disable event comes from the parent. SetEnabled(false) then stays silent, and
             // when the parent returns the probe's own flag keeps it off, so no enable follows.
             o.SetActive(false);
             p.SetEnabled(false);
             o.SetActive(true);
         },
         {"p:disabled"}},
        {"off and on again",
         [](Node& o, Node&, LifecycleProbe& p, Node&) {
             o.SetActive(false);
             o.SetActive(true);
             p.SetEnabled(false);
             p.SetEnabled(true);
         },
         {"p:disabled", "p:enabled", "p:disabled", "p:enabled"}},
        {"move under an inactive node and back",
         [](Node& o, Node& n, LifecycleProbe&, Node& other) {
             // `other` starts inactive, so the move itself switches the probe off, and moving back
             // under the active parent switches it on. The placement flag differs between the two
             // calls and plays no part in the events.
             n.SetParent(other, false);
             n.SetParent(o, true);
         },
         {"p:disabled", "p:enabled"}},
        {"move between active nodes",
         [](Node&, Node& n, LifecycleProbe&, Node& other) {
             // With both parents active, the probe is enabled before and after the move, so the
             // move causes no disable and enable pair.
             other.SetActive(true);
             n.SetParent(other, false);
         },
         {}},
    };
    for (const Case& c : cases) {
        Node& outer = scene().AddChild("Outer");
        Node& inner = outer.AddChild("Inner");
        Node& other = scene().AddChild("Other");
        other.SetActive(false);
        LifecycleProbe& probe = Probe(inner, "p");
        // Drops the creation events, so the comparison below sees just what the change caused.
        Take();
        c.change(outer, inner, probe, other);
        EXPECT_EQ(Take(), c.expected) << c.what;
        // Both are destroyed, since a case may have left the probe under either of them. The
        // Take() after them removes the events of this cleanup.
        outer.DestroyImmediate();
        other.DestroyImmediate();
        Take();
    }
}

TEST_F(Lifecycle, FirstFrameComesBeforeTheFirstFrameCall) {
    LifecycleProbe& probe = Probe(scene().AddChild("N"));
    Node& late = scene().AddChild("Late");
    LifecycleProbe& lateProbe = Probe(late);
    // This probe has been created and enabled, but it is switched off before any frame has run, so
    // its first-frame call is still owed. It comes when the probe is enabled again, directly
    // before its first OnFrame.
    lateProbe.SetEnabled(false);
    Take();

    Frames(1);
    EXPECT_EQ(Take(), (Events{"N:first", "N:frame"}));
    Frames(1);
    EXPECT_EQ(Take(), (Events{"N:frame"}));

    lateProbe.SetEnabled(true);
    probe.SetEnabled(false);
    Take();
    Frames(1);
    EXPECT_EQ(Take(), (Events{"Late:first", "Late:frame"}))
        << "a disabled component gets no frames";
}

// ---------------- destroying ----------------

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrame) {
    Node& doomed = scene().AddChild("Doomed");
    Probe(doomed);
    Probe(doomed.AddChild("Child"));
    Ref<Node> doomedRef(doomed);
    // A watcher that runs after the destroy was asked for, in the same frame.
    bool aliveInFrame = false;
    // The watcher is added after Doomed, so its frame call comes after those of the doomed tree.
    // Finding the reference alive there shows that the destroy really waits for the end of the
    // frame.
    Probe(scene().AddChild("Watcher")).hook = [&](LifecycleProbe&, const std::string& event) {
        if (event == "frame") aliveInFrame = static_cast<bool>(doomedRef);
    };
    // Uses up the first-frame calls, so the list checked below starts with plain frame calls.
    Frames(1);
    Take();

    doomed.Destroy();
    EXPECT_TRUE(doomedRef) << "still alive until the end of the frame";
    Frames(1);
    EXPECT_TRUE(aliveInFrame);
    EXPECT_FALSE(doomedRef);
    EXPECT_TRUE(plat::IsAbsent(doomedRef));
    EXPECT_EQ(engine().FindNode("Doomed"), nullptr);
    // The doomed nodes still get their full frame. Then the entire tree is disabled before any
    // part of it is destroyed, parent before child in both passes.
    EXPECT_EQ(Take(), (Events{"Doomed:frame", "Child:frame", "Watcher:frame", "Doomed:disabled",
                              "Child:disabled", "Doomed:destroyed", "Child:destroyed"}));
}

TEST_F(Lifecycle, DestroyedComponentLeavesItsNode) {
    Node& node = scene().AddChild("N");
    LifecycleProbe& probe = Probe(node);
    Ref<LifecycleProbe> probeRef(probe);
    Take();
    // Works like the destroy of a node: the component still gets its first frame and leaves at the
    // end of it, while the node stays.
    probe.Destroy();
    EXPECT_TRUE(probeRef);
    Frames(1);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(node.GetComponent<LifecycleProbe>(), nullptr);
    EXPECT_EQ(Take(), (Events{"N:first", "N:frame", "N:disabled", "N:destroyed"}));
}

TEST_F(Lifecycle, DestroyImmediateRemovesAtOnce) {
    Node& node = scene().AddChild("N");
    Probe(node);
    Node& asleep = node.AddChild("Asleep");
    asleep.SetActive(false);
    Probe(asleep);  // never created: gets no destroy call
    Ref<Node> ref(node), asleepRef(asleep);
    Take();
    node.DestroyImmediate();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(asleepRef);
    EXPECT_EQ(scene().childCount(), 0u);
    EXPECT_EQ(Take(), (Events{"N:disabled", "N:destroyed"}));
}

TEST_F(Lifecycle, CallbacksMayDestroyThemselvesAndOthers) {
    Node& a = scene().AddChild("A");
    Node& b = scene().AddChild("B");
    Node& c = scene().AddChild("C");
    Node& d = scene().AddChild("D");
    Node& dChild = d.AddChild("DChild");
    // The nodes die at different points below, so they are checked through these references. The
    // plain C++ references dangle once their node is gone.
    Ref<Node> aRef(a), bRef(b), cRef(c), dRef(d);
    // A destroys its own node and B, in its first frame call.
    Probe(a).hook = [&](LifecycleProbe& self, const std::string& event) {
        if (event != "first") return;
        // B is next in line in the very pass that is calling A. The loop must pass over it and
        // carry on, although both the current and the following component have vanished.
        bRef->DestroyImmediate();
        self.node().DestroyImmediate();
    };
    Probe(b);
    // C removes its own component when it is disabled.
    Probe(c).hook = [](LifecycleProbe& self, const std::string& event) {
        if (event == "disabled") self.DestroyImmediate();
    };
    // D's child destroys its parent while being destroyed with it, and the parent's
    // probe destroys the child's component during the same teardown.
    Probe(d).hook = [&](LifecycleProbe&, const std::string& event) {
        // Disabling goes parent first, so this runs before the child has had its turn. Removing
        // the child's probe in turn triggers that probe's own hook, which asks for D's destruction
        // again from inside D's destruction.
        if (event == "disabled")
            if (auto* p = dChild.GetComponent<LifecycleProbe>()) p->DestroyImmediate();
    };
    Probe(dChild).hook = [&](LifecycleProbe&, const std::string& event) {
        if (event == "destroyed") dRef->DestroyImmediate();
    };
    Take();

    Frames(1);
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
    c.SetActive(false);
    EXPECT_EQ(c.GetComponent<LifecycleProbe>(), nullptr);
    EXPECT_TRUE(cRef);
    d.Destroy();
    Frames(1);
    EXPECT_FALSE(dRef);
    // A component that destroys itself while it is being created.
    Node& e = scene().AddChild("E");
    Ref<Node> eRef(e);
    // Built by hand because the hook must be in place before the component is attached. After
    // AddComponent, `e` refers to a dead node and the reference eRef has to be used instead.
    auto selfKiller = std::make_unique<LifecycleProbe>();
    selfKiller->hook = [](LifecycleProbe& self, const std::string& event) {
        if (event == "created") self.node().DestroyImmediate();
    };
    e.AddComponent(std::move(selfKiller));
    EXPECT_FALSE(eRef);
    // A frame after the fact would fail if the engine still had the dead component waiting for its
    // first frame.
    Frames(1);
}

TEST_F(Lifecycle, TreeThatDestroysItselfOnCreationInstantiatesAsNull) {
    // A tree whose own creation removes it must not hand back a dead node.
    res_.Write("Killed.json", R"({"name": "K", "components": [{"type": "SelfDestroyer"}]})");
    // The component reads no settings, so it comes out of the resource armed and removes the tree
    // while Instantiate is still at work. The caller gets null, and no child is left in the scene.
    EXPECT_EQ(engine().resources().Instantiate("Killed", scene()), nullptr);
    EXPECT_EQ(scene().childCount(), 0u);
    Node& source = scene().AddChild("Source");
    auto disarmed = std::make_unique<SelfDestroyer>();
    // Disarmed before it is attached, so the source survives its own creation. The clone is armed
    // again, which leaves the source as the single child at the end.
    disarmed->armed = false;
    source.AddComponent(std::move(disarmed));
    EXPECT_EQ(engine().resources().Clone(source, scene()), nullptr);
    EXPECT_EQ(scene().childCount(), 1u);
}

// ---------------- placement and order ----------------

TEST_F(Lifecycle, ReparentingKeepsWorldOrLocalPlacement) {
    Node& a = scene().AddChild("A");
    a.SetLocalPosition({100, 0, 0}).SetLocalScale(Vec3::All(2));
    Node& b = scene().AddChild("B");
    b.SetLocalPosition({-50, 10, 0});
    Node& item = a.AddChild("Item");
    item.SetLocalPosition({10, 10, 0});
    // World position is the parent's position plus its scale times the local one: 100 + 2 * 10 =
    // 120 and 0 + 2 * 10 = 20.
    EXPECT_EQ(item.worldPosition(), (Vec3{120, 20, 0}));
    EXPECT_EQ(item.worldScale(), Vec3::All(2));

    // Keeping the world placement recomputes the local one against B, which has scale 1: 120 -
    // (-50) = 170 and 20 - 10 = 10. The local scale becomes 2, so that the world scale stays the
    // same.
    item.SetParent(b, true);
    EXPECT_EQ(item.parent(), &b);
    EXPECT_EQ(item.worldPosition(), (Vec3{120, 20, 0}));
    EXPECT_EQ(item.worldScale(), Vec3::All(2));
    EXPECT_EQ(item.localPosition(), (Vec3{170, 10, 0}));

    // Now the local values stay and the world ones move: 100 + 2 * 170 = 440 and 2 * 10 = 20.
    item.SetParent(a, false);
    EXPECT_EQ(item.localPosition(), (Vec3{170, 10, 0}));
    EXPECT_EQ(item.localScale(), Vec3::All(2));
    EXPECT_EQ(item.worldPosition(), (Vec3{440, 20, 0}));

    // Setting a world position goes the other way through the parent: (0 - 100) / 2 = -50.
    item.SetWorldPosition({0, 0, 0});
    EXPECT_EQ(item.localPosition(), (Vec3{-50, 0, 0}));
    // A node cannot go below itself or one of its descendants, as that would cut a closed loop out
    // of the tree. Both attempts throw.
    EXPECT_THROW(a.SetParent(item, false), std::logic_error);
    EXPECT_THROW(a.SetParent(a, true), std::logic_error);
}

TEST_F(Lifecycle, SiblingOrderAndPaths) {
    Node& list = scene().AddChild("Canvas").AddChild("List");
    Node& first = list.AddChild("First");
    Node& second = list.AddChild("Second");
    Node& third = list.AddChild("Third");
    auto names = [&] {
        std::string out;
        for (Node* c : list.Children()) out += c->name() + " ";
        return out;
    };
    EXPECT_EQ(names(), "First Second Third ");
    third.SetAsFirstSibling();
    EXPECT_EQ(names(), "Third First Second ");
    third.SetAsLastSibling();
    // The index is the place the node ends up in. From "First Second Third", moving First to 1
    // gives "Second First Third".
    first.SetSiblingIndex(1);
    EXPECT_EQ(names(), "Second First Third ");
    EXPECT_EQ(third.siblingIndex(), 2);
    // An index beyond the end is clamped, so 99 means last and is no error.
    first.SetSiblingIndex(99);
    EXPECT_EQ(names(), "Second Third First ");

    second.AddChild("Viewport").AddChild("Content");
    // A path starts below the scene root, whose own name does not appear in it. Find(), in
    // contrast, starts at the children of the node it is called on.
    EXPECT_EQ(list.Find("Second/Viewport/Content")->Path(), "Canvas/List/Second/Viewport/Content");
    EXPECT_EQ(list.Find("Second/Nope"), nullptr);
    EXPECT_EQ(list.Find("Viewport"), nullptr) << "paths start at the direct children";
    // Whole names only: "Cell" is not the first name that starts with it.
    list.AddChild("Cell2");
    Node& cell = list.AddChild("Cell");
    EXPECT_EQ(list.Find("Cell"), &cell);
    EXPECT_EQ(list.Find("Cel"), nullptr);
}

TEST_F(Lifecycle, EngineFindsNodesByNameAndIndexedPath) {
    Node& canvas = scene().AddChild("Canvas");
    Node& list = canvas.AddChild("List");
    // A braced list is evaluated from left to right, so cells[0] to cells[2] follow the order of
    // the siblings. They share one name, which is what the index in a path is for.
    Node* cells[3] = {&list.AddChild("Cell"), &list.AddChild("Cell"), &list.AddChild("Cell")};
    cells[2]->AddChild("Label");
    Node& inactive = canvas.AddChild("Sleeping");
    inactive.SetActive(false);
    Node& kept = scene().AddChild("Holder");
    engine().KeepAcrossScenes(kept);

    // Lookup by name gives the first match in tree order. It also finds inactive nodes and those
    // kept across scenes.
    EXPECT_EQ(engine().FindNode("Cell"), cells[0]);
    EXPECT_EQ(engine().FindNode("Sleeping"), &inactive);
    EXPECT_EQ(engine().FindNode("Holder"), &kept);
    EXPECT_EQ(engine().FindNode("Nope"), nullptr);

    // The index counts from 0, and a path without one means the first match. The whole text in the
    // brackets has to be a number in range: "1x" must not be read as 1, and an empty step as in
    // "Canvas//List" matches nothing.
    const std::vector<std::pair<const char*, Node*>> paths = {
        {"Canvas/List/Cell", cells[0]},
        {"Canvas/List/Cell[0]", cells[0]},
        {"Canvas/List/Cell[2]", cells[2]},
        {"Canvas/List/Cell[2]/Label", cells[2]->child(0)},
        {"Canvas/List/Cell[3]", nullptr},
        {"Canvas/List/Cell[x]", nullptr},
        {"Canvas/List/Cell[1x]", nullptr},  // not Cell[1]
        {"Canvas/List/Cell[-1]", nullptr},
        {"Canvas/Sleeping", &inactive},
        {"Holder", &kept},
        {"Canvas//List", nullptr},
        {"Nope", nullptr},
    };
    for (const auto& [path, expected] : paths)
        EXPECT_EQ(engine().FindByPath(path), expected) << path;
}

// ---------------- scenes ----------------

TEST_F(Lifecycle, LeavingASceneSurvivesDestroysAmongItsTopNodes) {
    Probe(scene().AddChild("A"), "A").hook = [this](LifecycleProbe&, const std::string& event) {
        // B is another top node of the same scene and has not been reached yet when A goes. The
        // teardown must not keep a stale pointer to it or destroy it twice, so B's two events
        // appear once.
        if (event == "destroyed")
            if (Node* b = engine().FindNode("B")) b->DestroyImmediate();
    };
    Probe(scene().AddChild("B"), "B");
    Ref<Node> c(scene().AddChild("C"));
    res_.Write("Next.json", R"({"name": "Next", "children": [{"name": "Other"}]})");
    Take();
    ASSERT_TRUE(engine().LoadScene("Next"));
    EXPECT_EQ(Take(), (Events{"A:disabled", "A:destroyed", "B:disabled", "B:destroyed"}));
    EXPECT_FALSE(c);
    ASSERT_EQ(scene().childCount(), 1u);
    EXPECT_EQ(scene().child(0)->name(), "Other");
}

TEST_F(Lifecycle, KeptNodesSurviveSceneChanges) {
    res_.Write("SceneA.json", R"({"name": "A", "children": [
        {"name": "Canvas", "children": [{"name": "UINormal",
            "components": [{"type": "LifecycleProbe"}]}]},
        {"name": "Gone", "components": [{"type": "LifecycleProbe"}]}]})");
    res_.Write("SceneB.json", R"({"name": "B", "children": [{"name": "Other"}]})");
    std::vector<std::pair<std::string, std::string>> changes;
    // The kept root owns the listener because it outlives scene changes. An owner inside a scene
    // would take the listener with it when that scene is left.
    engine().sceneChanged.AddListener(engine().keptRoot(),
                                      [&](const std::string& left, const std::string& entered) {
                                          changes.emplace_back(left, entered);
                                      });

    ASSERT_TRUE(engine().LoadScene("SceneA"));
    Ref<Node> gone(engine().FindNode("Gone"));
    // UINormal is not a top node, so its top node Canvas is kept with all that is below it. This
    // is why the path "Canvas/UINormal" still resolves in SceneB.
    engine().KeepAcrossScenes(*engine().FindNode("UINormal"));  // keeps its top node
    Take();
    ASSERT_TRUE(engine().LoadScene("SceneB"));
    EXPECT_EQ(engine().sceneName(), "SceneB");
    EXPECT_FALSE(gone);
    EXPECT_NE(engine().FindByPath("Canvas/UINormal"), nullptr);
    EXPECT_NE(engine().FindNode("Other"), nullptr);
    // The kept probe is absent from this list: neither the move to the kept root nor the scene
    // change disables it or creates it again.
    EXPECT_EQ(Take(), (Events{"Gone:disabled", "Gone:destroyed"}));
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"", "SceneA"},
                                                                         {"SceneA", "SceneB"}}));

    // The capture has to exist before the failing load, as the test reads the message from it.
    plat::LogCapture log;
    EXPECT_FALSE(engine().LoadScene("Missing"));
    EXPECT_TRUE(log.Contains("Missing"));
    EXPECT_EQ(engine().sceneName(), "SceneB");
    EXPECT_NE(engine().FindNode("Other"), nullptr) << "a failed load keeps the scene";
}

// Leaving a scene from inside its own teardown: whatever the callbacks of the leaving
// scene ask for, only what was kept survives, and a second load waits its turn.
TEST_F(Lifecycle, NodesAddedDuringTeardownLeaveWithTheScene) {
    // Runs once for each of the two teardown callbacks, since a node can be added while the
    // leaving scene is being disabled or while it is being destroyed.
    for (const std::string event : {"disabled", "destroyed"}) {
        SCOPED_TRACE(event);
        Probe(scene().AddChild("A"), "A").hook = [this, event](LifecycleProbe&,
                                                               const std::string& e) {
            if (e != event) return;
            // The node joins a scene that is already on its way out. It still gets a complete
            // life, created and enabled and then disabled and destroyed, and does not leak into
            // the next scene.
            Probe(scene().AddChild("Latecomer"), "Latecomer");
            engine().KeepAcrossScenes(scene().AddChild("KeptLatecomer"));
        };
        res_.Write("Next.json", R"({"name": "Next", "children": [{"name": "Other"}]})");
        Take();
        ASSERT_TRUE(engine().LoadScene("Next"));
        EXPECT_EQ(engine().FindNode("Latecomer"), nullptr);
        ASSERT_EQ(scene().childCount(), 1u);
        EXPECT_EQ(scene().child(0)->name(), "Other");
        Events latecomer;
        // A's own events are mixed in with the latecomer's, so just the latter are picked out by
        // prefix. What is checked is their order and that each comes once.
        for (const std::string& e : Take())
            if (e.starts_with("Latecomer:")) latecomer.push_back(e);
        EXPECT_EQ(latecomer, (Events{"Latecomer:created", "Latecomer:enabled", "Latecomer:disabled",
                                     "Latecomer:destroyed"}));
        Node* kept = engine().FindNode("KeptLatecomer");
        ASSERT_NE(kept, nullptr) << "kept, it stays";
        EXPECT_EQ(kept->parent(), &engine().keptRoot());
        // The kept node would survive into the second round, where FindNode could return it in
        // place of the new one.
        kept->DestroyImmediate();
    }
}

TEST_F(Lifecycle, AKeepAskedForDuringTeardownIsHonoured) {
    Probe(scene().AddChild("A"), "A").hook = [this](LifecycleProbe&, const std::string& e) {
        // A is torn down completely before B is touched, so B is still intact when its Inner is
        // asked to be kept. B moves to the kept root as a whole and its probe records nothing.
        if (e == "destroyed") engine().KeepAcrossScenes(*engine().FindByPath("B/Inner"));
    };
    Probe(scene().AddChild("B").AddChild("Inner"), "B");
    res_.Write("Next.json", R"({"name": "Next", "children": [{"name": "Other"}]})");
    Take();
    ASSERT_TRUE(engine().LoadScene("Next"));
    EXPECT_EQ(Take(), (Events{"A:disabled", "A:destroyed"}));
    Node* kept = engine().FindByPath("B/Inner");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->parent()->parent(), &engine().keptRoot());
    ASSERT_EQ(scene().childCount(), 1u);
    EXPECT_EQ(scene().child(0)->name(), "Other");
}

TEST_F(Lifecycle, ALoadAskedForDuringALoadRunsAfterIt) {
    res_.Write("Next.json", R"({"name": "Next", "children": [{"name": "Middle",
        "components": [{"type": "LifecycleProbe"}]}]})");
    res_.Write("Last.json", R"({"name": "Last", "children": [{"name": "End"}]})");
    std::vector<std::pair<std::string, std::string>> changes;
    engine().sceneChanged.AddListener(engine().keptRoot(),
                                      [&](const std::string& left, const std::string& entered) {
                                          changes.emplace_back(left, entered);
                                      });
    // Off at first, so the case that asks during teardown is not helped along by this second
    // listener.
    bool askFromTheEnteredScene = false;
    engine().sceneChanged.AddListener(engine().keptRoot(),
                                      [&](const std::string&, const std::string& entered) {
                                          if (entered == "Next" && askFromTheEnteredScene) {
                                              // A valid request made during a load returns true at
                                              // once but is carried out later. The load of Next is
                                              // finished and announced first, and Last follows.
                                              EXPECT_TRUE(engine().LoadScene("Last"));
                                          }
                                      });
    struct Case {
        const char* what;
        std::function<void()> arrange;  // makes the load of Next ask for Last
    };
    const Case cases[] = {
        {"from the leaving scene's teardown",
         [&] {
             Probe(scene().AddChild("A"), "A").hook = [&](LifecycleProbe&, const std::string& e) {
                 if (e == "destroyed") {
                     EXPECT_TRUE(engine().LoadScene("Last"));
                 }
             };
         }},
        {"from the entered scene's creation", [&] { askFromTheEnteredScene = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        changes.clear();
        // Differs from round to round: the second case starts in "Last", where the first one
        // ended.
        const std::string start = engine().sceneName();
        ASSERT_TRUE(engine().LoadScene("Next"));
        askFromTheEnteredScene = false;
        // The outer LoadScene also runs the load that was queued meanwhile, so by the time it
        // returns the scene is already "Last". The two changes are still announced one by one, in
        // order.
        EXPECT_EQ(engine().sceneName(), "Last");
        ASSERT_EQ(scene().childCount(), 1u);
        EXPECT_EQ(scene().child(0)->name(), "End");
        EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{start, "Next"},
                                                                             {"Next", "Last"}}));
    }
    // Asked for during a load, a missing scene fails at once and the load goes on.
    Probe(scene().AddChild("A"), "A").hook = [&](LifecycleProbe&, const std::string& e) {
        if (e == "destroyed") {
            // Whether the scene exists is settled at the time of the request and not when its turn
            // would come. The caller learns of the failure directly and the load of Next is left
            // undisturbed.
            EXPECT_FALSE(engine().LoadScene("Missing"));
        }
    };
    plat::LogCapture log;
    ASSERT_TRUE(engine().LoadScene("Next"));
    EXPECT_EQ(engine().sceneName(), "Next");
    EXPECT_TRUE(log.Contains("Missing"));
}

// ---------------- application notifications ----------------

TEST_F(Lifecycle, PauseResumeAndQuitReachEveryLiveComponent) {
    Probe(scene().AddChild("Live"));
    Node& asleep = scene().AddChild("Asleep");
    Probe(asleep);
    // This node was active and created first, so having been created is not enough to be notified:
    // the node must be active at the time. Kept nodes are reached too, after those of the scene.
    asleep.SetActive(false);
    Probe(engine().keptRoot().AddChild("Kept"));
    Take();

    engine().NotifyPause(true);
    EXPECT_TRUE(engine().paused());
    engine().NotifyPause(false);
    EXPECT_FALSE(engine().paused());
    engine().NotifyQuit();
    EXPECT_EQ(Take(), (Events{"Live:pause", "Kept:pause", "Live:resume", "Kept:resume", "Live:quit",
                              "Kept:quit"}));
}

TEST_F(Lifecycle, APreFrameServiceMayAddOthersWhichStartNextFrame) {
    std::vector<std::string> order;
    bool added = false;
    engine().AddPreFrameService([&] {
        order.push_back("first");
        // Without this guard, each later frame would add eight more services and the count at the
        // end would not hold.
        if (added) return;
        added = true;
        // Growing the list while it is being walked may move its storage, including the service
        // that is running. The new ones start in the next frame, so this frame still runs just
        // "first" and "second".
        for (int i = 0; i < 8; ++i)  // enough to move the list
            engine().AddPreFrameService([&] { order.push_back("later"); });
    });
    engine().AddPreFrameService([&] { order.push_back("second"); });
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    Frames(1);
    // Two entries from the first frame and ten from the second: "first", "second" and eight times
    // "later".
    EXPECT_EQ(order.size(), 12u);
}

TEST_F(Lifecycle, ARemovedPreFrameServiceStopsAtOnceEvenLaterInTheFrame) {
    std::vector<std::string> order;
    std::size_t second = 0;
    // `second` is captured by reference because its number does not exist yet. It is filled in
    // below, before the first frame runs this service.
    const std::size_t first = engine().AddPreFrameService([&] {
        order.push_back("first");
        engine().RemovePreFrameService(second);
    });
    second = engine().AddPreFrameService([&] { order.push_back("second"); });
    engine().AddPreFrameService([&] { order.push_back("third"); });
    EXPECT_NE(first, second);
    Frames(1);
    // "second" was removed after the frame had begun but before its turn, so it does not run even
    // once, and "third" is not skipped by the removal.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
    engine().RemovePreFrameService(first);
    engine().RemovePreFrameService(first);  // a second time: nothing
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third", "third"}));
}

// ---------------- routines ----------------

TEST_F(Lifecycle, EverySecondRoutineFollowsRealTimeUntilItsOwnerGoes) {
    Node& node = scene().AddChild("Owner");
    LifecycleProbe& owner = Probe(node);
    int ticks = 0;
    engine().StartEverySecond(owner, [&] { ++ticks; });
    // At a quarter of the speed, four frames of 0.25 s would add up to 0.25 s of game time and
    // give no tick. The tick at 1.0 s shows that the scale is ignored.
    plat::Time::setTimeScale(0.25f);  // real time, not game time

    // Steps of 0.25 add up without rounding in binary, so the fourth frame reaches exactly one
    // second and no tolerance is needed.
    Frames(3, 0.25);
    EXPECT_EQ(ticks, 0);
    Frames(1, 0.25);
    EXPECT_EQ(ticks, 1);
    Frames(4, 0.25);
    EXPECT_EQ(ticks, 2);
    // A long frame (the app was away) runs it once, not once per missed second.
    Frames(1, 30.0);
    EXPECT_EQ(ticks, 3);
    // The count starts afresh after the long frame. Three quarters of a second bring nothing, the
    // fourth step brings the next tick, and the missed seconds are not made up for.
    Frames(3, 0.25);
    EXPECT_EQ(ticks, 3);
    Frames(1, 0.25);
    EXPECT_EQ(ticks, 4);

    node.Destroy();
    // The owner lives until the end of the first of these frames. That frame reaches just half a
    // second since the last tick, so the routine ends without running again.
    Frames(8, 0.5);
    EXPECT_EQ(ticks, 4);
}

TEST_F(Lifecycle, StepRoutineRunsEveryFrameUntilDoneOrOwnerGone) {
    LifecycleProbe& first = Probe(scene().AddChild("First"));
    Node& secondNode = scene().AddChild("Second");
    LifecycleProbe& second = Probe(secondNode);
    std::vector<std::string> order;
    int waits = 0;
    engine().StartStepRoutine(first, [&] {
        order.push_back("first");
        // Returning true asks for another frame and false ends the routine. `waits` becomes 3 in
        // the third call, so this routine runs in three frames, the last of them included.
        return ++waits < 3;
    });
    engine().StartStepRoutine(second, [&] {
        order.push_back("second");
        return true;
    });
    Frames(1);
    // A routine started between frames runs after the older ones.
    engine().StartStepRoutine(first, [&] {
        order.push_back("third");
        return true;
    });
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first", "second", "third"}));
    order.clear();
    Frames(2);
    // In the third frame "first" runs for the last time, and in the fourth just "second" and
    // "third" are left. The order stays that of their start when one drops out.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third", "second", "third"}));
    order.clear();
    // Ends the routine of this owner without a further call, although it would have gone on
    // returning true. The routine of the other owner is not affected.
    secondNode.DestroyImmediate();
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"third"}));
}

TEST_F(Lifecycle, AThrowingStepRoutineRunsOnceIsLoggedOnceAndEnds) {
    LifecycleProbe& owner = Probe(scene().AddChild("Owner"));
    int runs = 0;
    // The return type is spelled out because the body has no return statement from which the
    // lambda could deduce bool.
    engine().StartStepRoutine(owner, [&]() -> bool {
        ++runs;
        throw std::runtime_error("step broke");
    });
    plat::LogCapture log;
    Frames(3);
    EXPECT_EQ(runs, 1);
    int lines = 0;
    // Counts the matching lines, as a comparison adds 1 or 0. One hit in three frames shows that
    // the routine is dropped after its error and not tried again.
    for (const std::string& text : log.Texts())
        lines += text.find("step broke") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(Lifecycle, RoutinesStartedInsideRoutinesKeepTheOrder) {
    LifecycleProbe& owner = Probe(scene().AddChild("Owner"));
    std::vector<std::string> order;
    bool spawned = false;
    engine().StartStepRoutine(owner, [&] {
        order.push_back("old");
        if (!spawned) {
            // Starts a single inner routine. It waits for the next frame, so the first frame
            // records just "old" and later frames "old" followed by "new".
            spawned = true;
            engine().StartStepRoutine(owner, [&] {
                order.push_back("new");
                return true;
            });
        }
        return true;
    });
    Frames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"old", "old", "new", "old", "new"}));
}

}  // namespace

// ---------------- failing callbacks ----------------

namespace {
// Throws from the callback named in failIn; records every other one in `calls`.
class Faulty : public plat::Component, public plat::TapReceiver {
    SPOT_COMPONENT(Faulty)
  public:
    std::string failIn;
    // Null until a test connects it. The witness is created and enabled in an active scene before
    // FaultyScene sets this, so Call() has to check it.
    std::vector<std::string>* calls = nullptr;

    void OnCreated() override { Call("OnCreated"); }
    void OnEnabled() override { Call("OnEnabled"); }
    void OnDisabled() override { Call("OnDisabled"); }
    void OnFirstFrame() override { Call("OnFirstFrame"); }
    void OnFrame() override { Call("OnFrame"); }
    void OnDestroyed() override { Call("OnDestroyed"); }
    void OnAppPause(bool) override { Call("OnAppPause"); }
    void OnAppQuit() override { Call("OnAppQuit"); }
    void OnTap() override { Call("OnTap"); }

    // A callback of some other kind, run by the engine on this component's behalf.
    void Call(const std::string& hook) {
        // Throws before recording, so a callback that failed does not show up in `calls` as one
        // that ran.
        if (hook == failIn) throw std::runtime_error("boom in " + hook);
        if (calls) calls->push_back(hook);
    }
};

// An engine of its own whose scene holds Box (inactive) / Item with a failing
// component and after it a sound one, and a witness that counts every frame's end.
struct FaultyScene {
    FaultyScene() {
        // The picture and the size make Item a target, so that a tap at the origin reaches its
        // receivers.
        item.SetSize({100, 100}).AddComponent<plat::Image>();
        next.calls = &nextCalls;
        witness.calls = &witnessCalls;
        // Counts completed walks through the step routines. A frame cut short by an exception
        // would leave this behind the engine's frameCount().
        engine.StartStepRoutine(witness, [this] {
            ++witnessSteps;
            return true;
        });
    }
    void Frames(int count, double seconds = testsupport::kFrameSeconds) {
        for (int i = 0; i < count; ++i) engine.Step(seconds);
    }

    // The members are built in the order in which they are declared, and each needs those above
    // it: the engine takes the folder's root, and the nodes and components live in the engine's
    // scene.
    testsupport::TempResourceFolder res;
    plat::Engine engine{res.root(), true};
    // Inactive from the start, so nothing below it is created until a test has chosen the callback
    // that is to fail.
    Node& box = engine.sceneRoot().AddChild("Box").SetActive(false);
    Node& item = box.AddChild("Item");
    // Added before `next`, so callbacks of one kind reach the failing component first. An
    // exception that escaped its guard would then keep `next` from being called.
    Faulty& failing = item.AddComponent<Faulty>();
    Faulty& next = item.AddComponent<Faulty>();
    Faulty& witness = engine.sceneRoot().AddChild("Witness").AddComponent<Faulty>();
    std::vector<std::string> nextCalls, witnessCalls;
    int witnessSteps = 0;
};
}  // namespace

TEST(FailingCallbacks, AreLoggedWithHookAndPathAndTheRunGoesOn) {
    using Run = std::function<void(FaultyScene&)>;
    struct Case {
        std::string hook;   // the callback that fails, as `next` records it
        std::string lead;   // how the failure's log line starts
        std::string where;  // how it ends
        Run run;            // makes the failing callback run, then the next one
    };
    // Failures tied to a component name its node's path and its type. The tween case names just
    // the node, and those without an owner to name have no place at the end.
    const std::string atComponent = " (at Box/Item, Faulty)";
    auto firstFrame = [](FaultyScene& t) {
        t.box.SetActive(true);
        t.Frames(1);
    };
    // Two callbacks of one kind, the first failing: `start(callback)` arranges each.
    auto twoOf = [](const std::string& hook,
                    std::function<void(Faulty&, std::function<void()>)> start, double seconds) {
        // Captures by value, since the returned function is run long after twoOf() and its
        // arguments are gone.
        return [=](FaultyScene& t) {
            t.box.SetActive(true);
            start(t.failing, [&t, hook] { t.failing.Call(hook); });
            start(t.next, [&t, hook] { t.next.Call(hook); });
            // The length of the frame is a parameter because an every-second routine needs a full
            // second to become due, while the other kinds run in an ordinary frame.
            t.Frames(1, seconds);
        };
    };
    const Case cases[] = {
        {"OnFirstFrame", "OnFirstFrame failed: ", atComponent, firstFrame},
        {"OnFrame", "OnFrame failed: ", atComponent, firstFrame},
        // A destruction completes whatever its callbacks throw, at once or at the frame's end.
        {"OnDisabled", "OnDisabled failed: ", atComponent,
         [](FaultyScene& t) {
             t.box.SetActive(true);
             t.box.DestroyImmediate();
         }},
        {"OnDestroyed", "OnDestroyed failed: ", atComponent,
         [](FaultyScene& t) {
             t.box.SetActive(true);
             t.box.Destroy();
             t.Frames(1);
         }},
        {"OnAppPause", "OnAppPause failed: ", atComponent,
         [](FaultyScene& t) {
             t.box.SetActive(true);
             t.engine.NotifyPause(true);
         }},
        {"OnAppQuit", "OnAppQuit failed: ", atComponent,
         [](FaultyScene& t) {
             t.box.SetActive(true);
             t.engine.NotifyQuit();
         }},
        {"OnTap", "OnTap failed: ", atComponent,
         [](FaultyScene& t) {
             t.box.SetActive(true);
             // Both Faulty components on Item take taps, and one tap is delivered to each of them.
             // The failure of the first must not use it up.
             t.engine.input().Tap({0, 0});
         }},
        // Each listener of a click has a guarded call of its own, at its owner.
        {"listener", "onClick listener failed: ", atComponent,
         [](FaultyScene& t) {
             t.box.SetActive(true);
             // The button sits on Box while the listeners belong to components on Item. The log
             // line names the owner's path, Box/Item, and not the button's.
             auto& button = t.box.AddComponent<plat::Button>();
             button.onClick.AddListener(t.failing, [&t] { t.failing.Call("listener"); });
             button.onClick.AddListener(t.next, [&t] { t.next.Call("listener"); });
             // Called directly, so the listeners run without any hit test.
             button.OnTap();
         }},
        {"every second", "every-second routine failed: ", atComponent,
         twoOf(
             "every second",
             [](Faulty& owner, std::function<void()> call) {
                 owner.tree().engine().StartEverySecond(owner, call);
             },
             1.0)},
        {"step", "step routine failed: ", atComponent,
         twoOf(
             "step",
             [](Faulty& owner, std::function<void()> call) {
                 // A step routine has to return a bool, so the plain callback is wrapped.
                 // Returning true keeps the sound one running in the following frames.
                 owner.tree().engine().StartStepRoutine(owner, [call] {
                     call();
                     return true;
                 });
             },
             testsupport::kFrameSeconds)},
        {"tween", "tween callback failed: ", " (at Box/Item)",
         twoOf(
             "tween",
             [](Faulty& owner, std::function<void()> call) {
                 // With a duration of 0 the tween is complete as soon as it is stepped, so the
                 // callback comes without waiting for any animation.
                 plat::tween::Scale(owner.node(), Vec3::All(2), 0).OnComplete(call);
             },
             testsupport::kFrameSeconds)},
        {"sequence", "tween callback failed: ", "",
         twoOf(
             "sequence",
             [](Faulty& owner, std::function<void()> call) {
                 plat::TweenHandle handle;
                 plat::tween::NewSequence(owner.tree().tweens(), handle)->AppendCallback(call);
             },
             testsupport::kFrameSeconds)},
        {"delayed", "SomeUtils/WaitTimeCall()/ 延时回调出错：", "",
         twoOf(
             "delayed",
             [](Faulty&, std::function<void()> call) { SomeUtils::WaitTimeCall(0, call, false); },
             testsupport::kFrameSeconds)},
        {"service", "pre-frame service failed: ", "",
         twoOf(
             "service",
             [](Faulty& owner, std::function<void()> call) {
                 owner.tree().engine().AddPreFrameService(call);
             },
             testsupport::kFrameSeconds)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        // Each case gets a new engine, because a failing callback may leave routines, services or
        // a destroyed Box behind.
        FaultyScene t;
        // Set while Box is still inactive, so the chosen failure is in force from the component's
        // very first callback.
        t.failing.failIn = c.hook;
        plat::LogCapture log;
        ASSERT_NO_THROW(c.run(t));
        ASSERT_NO_THROW(t.Frames(2));  // two more frames: delayed calls and tweens land
        std::vector<std::string> errors;
        for (const auto& line : log.Lines())
            if (line.level == plat::LogLevel::Error) errors.push_back(line.text);
        ASSERT_FALSE(errors.empty());
        // Just the first error is compared in full, as a callback like OnFrame comes up again in
        // the frames that follow and may fail there as well.
        EXPECT_EQ(errors.front(), c.lead + "boom in " + c.hook + c.where);
        EXPECT_NE(std::find(t.nextCalls.begin(), t.nextCalls.end(), c.hook), t.nextCalls.end())
            << "the next callback of that kind still ran";
        EXPECT_EQ(t.witnessSteps, t.engine.frameCount()) << "every frame went on to the end";
        // A last notification shows that the engine still reaches its components after the
        // failure, whichever kind it was.
        t.engine.NotifyQuit();
        EXPECT_EQ(t.witnessCalls.back(), "OnAppQuit");
    }
}

TEST(FailingCallbacks, CreationAndEnablingFailuresReachTheCallThatCausedThem) {
    // Here OnDisabled fails through SetActive(false) and the error reaches the caller. During a
    // destruction, as in the test above, the same callback is logged and the destruction goes on.
    for (const std::string hook : {"OnCreated", "OnEnabled", "OnDisabled"}) {
        SCOPED_TRACE(hook);
        // One call that covers the three hooks: showing Box for the first time runs OnCreated and
        // OnEnabled, and hiding it runs OnDisabled.
        auto showAndHide = [](FaultyScene& t) { t.box.SetActive(true).SetActive(false); };
        {
            FaultyScene t;
            t.failing.failIn = hook;
            EXPECT_THROW(showAndHide(t), std::runtime_error);
        }
        // Called from the engine's loop, the error stops at the callback that made the call.
        FaultyScene t;
        t.failing.failIn = hook;
        plat::LogCapture log;
        // The same failure, now caused from inside a routine. The exception leaves SetActive and
        // the routine, and the guard around the routine catches it.
        t.engine.StartStepRoutine(t.witness, [&] {
            showAndHide(t);
            return false;
        });
        ASSERT_NO_THROW(t.Frames(1));
        // The line names the witness, which owns the routine that was running, and not Box/Item,
        // where the error arose.
        EXPECT_TRUE(log.Contains("step routine failed: boom in " + hook + " (at Witness, Faulty)"));
        EXPECT_EQ(t.witnessSteps, t.engine.frameCount()) << "the frame went on";
    }
}
