// Object pools and node-tree resources, over fixtures written into a resource
// folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine_test_support.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/resources.h"
#include "platform/widgets.h"

namespace {

using plat::Node;
using plat::Ref;
using plat::Vec2;
using plat::Vec3;

// Counts its lifecycle calls and taps, and notes its node's name at creation.
class PoolProbe : public plat::Component, public plat::TapReceiver {
    SPOT_COMPONENT(PoolProbe)
  public:
    // Counted per instance, so a reused node shows its whole past: created stays at 1 while
    // enabled goes up with each spawn.
    int created = 0, enabled = 0, disabled = 0, destroyed = 0, taps = 0;
    std::string nameAtCreation;
    void OnCreated() override {
        ++created;
        // A copy is kept because the name can change later; only this shows what it was when the
        // hook ran.
        nameAtCreation = node().name();
    }
    void OnEnabled() override { ++enabled; }
    void OnDisabled() override { ++disabled; }
    void OnDestroyed() override { ++destroyed; }
    void OnTap() override { ++taps; }
};

// A dialog that borrows a mask from the pool while it shows and gives it back
// from one of its hooks.
class MaskedDialog : public plat::Component {
    SPOT_COMPONENT(MaskedDialog)
  public:
    // Chooses the hook that returns the mask. It is read only when the dialog goes away, so a test
    // can still set it after AddComponent has run OnEnabled.
    bool givesBackOnDisabled = true;
    Ref<Node> mask;
    // The mask becomes a child of the dialog's own node, so the dialog's destruction would take it
    // along unless a hook moves it out first.
    void OnEnabled() override { mask = Pool().Spawn("Cell", node()); }
    void OnDisabled() override {
        if (givesBackOnDisabled) GiveBack();
    }
    void OnDestroyed() override {
        if (!givesBackOnDisabled) GiveBack();
    }

  private:
    // The result of Get is dereferenced unchecked, so a pool of this name must be alive whenever
    // the dialog is enabled or gives its mask back.
    plat::ObjectPool& Pool() const { return *tree().pools().Get("UI_POOL_NAME"); }
    void GiveBack() {
        // The reference yields null once its node is gone, and then there is nothing to give back.
        if (Node* m = mask.get()) Pool().Despawn(*m);
    }
};
// Needed because kCell names this type in its JSON; MaskedDialog is only added from code and has
// no such line.
REGISTER_COMPONENT(PoolProbe);

// Throws from the hook named by its setting "failIn": "created" or "enabled".
class FailingPart : public plat::Component {
    SPOT_COMPONENT(FailingPart)
  public:
    // Empty means that neither hook throws.
    std::string failIn;
    void Configure(const nlohmann::json& settings) override {
        failIn = settings.value("failIn", "");
    }
    // Writes the key that Configure reads, so the setting survives a round trip; the clone test
    // needs its copy to fail as the source would.
    nlohmann::json Settings() const override { return {{"failIn", failIn}}; }
    void OnCreated() override {
        // The two hooks throw unrelated types, runtime_error and the logic_error out_of_range, so
        // a handler for just one of those families would miss the other. The texts end in the
        // hook's name, which the tests look for in the log.
        if (failIn == "created") throw std::runtime_error("no part in created");
    }
    void OnEnabled() override {
        if (failIn == "enabled") throw std::out_of_range("no part in enabled");
    }
};
REGISTER_COMPONENT(FailingPart);

// Counts creations and destructions of every one of its kind.
class CreationWitness : public plat::Component {
    SPOT_COMPONENT(CreationWitness)
  public:
    // Static because the tree under test is destroyed before the counts are read. The values
    // outlive a test, so they must be reset before use.
    static inline int created = 0, destroyed = 0;
    void OnCreated() override { ++created; }
    void OnDestroyed() override { ++destroyed; }
};
REGISTER_COMPONENT(CreationWitness);

// The root is called CellRoot, unlike the pool's item name Cell, so a test can tell whether the
// pool renames what it builds. The Image gives the node an area that can be hit, and the probe
// counts the taps.
constexpr const char* kCell = R"({"name": "CellRoot", "size": [100, 50],
    "components": [{"type": "Image", "color": [1, 0, 0, 1]}, {"type": "PoolProbe"}],
    "children": [{"name": "Label", "components": [{"type": "Text", "text": "你好"}]}]})";

// Tests look the pool up by its poolName. Items/Missing is never written, so spawning Broken
// exercises a failed load inside the pool.
constexpr const char* kPoolHost = R"({"name": "UI_POOL_NAME", "components": [{"type": "ObjectPool",
    "poolName": "UI_POOL_NAME", "items": [{"name": "Cell", "resource": "Items/Cell"},
                                          {"name": "Broken", "resource": "Items/Missing"}]}]})";

class Pools : public testsupport::EngineTest {
  protected:
    // Both files must exist before the host is built from them. Fatal assertions cannot be used in
    // a constructor, so host_ or pool_ may be left null and the tests check them before use.
    Pools() {
        res_.Write("Items/Cell.json", kCell);
        res_.Write("PoolHost.json", kPoolHost);
        host_ = engine().resources().Instantiate("PoolHost", scene());
        pool_ = engine().pools().Get("UI_POOL_NAME");
    }
    // The node must not be null and must carry a probe, as the root of each Cell does.
    static PoolProbe& ProbeOf(Node* node) { return *node->GetComponent<PoolProbe>(); }

    Node* host_ = nullptr;
    plat::ObjectPool* pool_ = nullptr;
};

TEST_F(Pools, SpawnBuildsWhenNoneIsFreeAndReusesDespawnedItems) {
    ASSERT_NE(host_, nullptr);
    ASSERT_NE(pool_, nullptr);
    Node& layer = scene().AddChild("Layer");
    Node& other = scene().AddChild("Other");

    Node* first = pool_->Spawn("Cell", layer);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), &layer);
    EXPECT_EQ(first->name(), "Cell");
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_NE(first->Find("Label"), nullptr);
    // The name already reads Cell rather than CellRoot inside OnCreated, so renaming has to come
    // before the creation hooks.
    EXPECT_EQ(ProbeOf(first).nameAtCreation, "Cell") << "named before its creation runs";

    pool_->Despawn(*first);
    EXPECT_FALSE(first->activeSelf());
    // A free item is parked under the pool's host, away from the layer it was spawned into, so it
    // does not depend on that layer's life.
    EXPECT_EQ(first->parent(), host_);
    EXPECT_EQ(pool_->FreeCount("Cell"), 1u);
    EXPECT_EQ(ProbeOf(first).disabled, 1);

    Node* again = pool_->Spawn("Cell", other);
    EXPECT_EQ(again, first) << "the despawned node is reused";
    EXPECT_EQ(again->parent(), &other);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(pool_->FreeCount("Cell"), 0u);
    // Reuse enables the node a second time but does not create it again, so state set up in
    // OnCreated carries over from one use to the next.
    EXPECT_EQ(ProbeOf(again).created, 1);
    EXPECT_EQ(ProbeOf(again).enabled, 2);

    // The first node is still in use and the free count is 0, so this call has to build.
    Node* second = pool_->Spawn("Cell", layer);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "two spawned at once are two nodes";
    pool_->Despawn(*first);
    pool_->Despawn(*second);
    pool_->Despawn(*second);
    EXPECT_EQ(pool_->FreeCount("Cell"), 2u) << "despawning twice keeps one entry";

    // A free item destroyed by someone else is not handed out again.
    Ref<Node> secondRef(second);
    second->DestroyImmediate();
    first->DestroyImmediate();
    // The count was 2 before both nodes were destroyed from outside, so dead items must drop out
    // of it without a Despawn or Spawn in between.
    EXPECT_EQ(pool_->FreeCount("Cell"), 0u);
    // A new node may land at a freed address, so comparing it with the old pointers would prove
    // nothing; the free count of 0 already rules out reuse.
    Node* fresh = pool_->Spawn("Cell", layer);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());
    EXPECT_EQ(ProbeOf(fresh).created, 1);
}

// Reuse order and the free set stay in step: the last given back comes out first,
// a second despawn neither moves nor copies an item, and one taken out can be
// given back again.
TEST_F(Pools, FreeItemsComeBackLastFirstAndEachOnce) {
    ASSERT_NE(pool_, nullptr);
    Node& layer = scene().AddChild("Layer");
    Node* a = pool_->Spawn("Cell", layer);
    Node* b = pool_->Spawn("Cell", layer);
    ASSERT_TRUE(a && b);
    // The first two calls make the free list a, b and the last three must change nothing. If a
    // repeat moved its item to the end, a would come out first below instead of b.
    for (Node* n : {a, b, a, b, a}) pool_->Despawn(*n);
    EXPECT_EQ(pool_->FreeCount("Cell"), 2u);
    EXPECT_EQ(pool_->Spawn("Cell", layer), b);
    // This puts b back behind a, so the next two spawns give b and then a.
    pool_->Despawn(*b);
    EXPECT_EQ(pool_->Spawn("Cell", layer), b) << "taken out, it can be given back";
    EXPECT_EQ(pool_->Spawn("Cell", layer), a);
    EXPECT_EQ(pool_->FreeCount("Cell"), 0u);
    Node* built = pool_->Spawn("Cell", layer);
    EXPECT_TRUE(built && built != a && built != b) << "none free: a new one is built";
}

// The dialog is destroyed while it hands its mask back: the mask must come out of
// that destruction as a live pool item, drawn and tapped once spawned again.
TEST_F(Pools, ItemGivenBackWhileItsHolderIsDestroyedStaysUsable) {
    ASSERT_NE(pool_, nullptr);
    struct Case {
        const char* what;
        bool givesBackOnDisabled;
        // True takes Destroy, which is carried out by the end of the frame; false takes
        // DestroyImmediate.
        bool deferred;
    };
    const Case cases[] = {{"OnDisabled, destroyed at once", true, false},
                          {"OnDisabled, destroyed at the frame's end", true, true},
                          {"OnDestroyed, destroyed at once", false, false},
                          {"OnDestroyed, destroyed at the frame's end", false, true}};
    Node& layer = scene().AddChild("Layer");
    for (const auto& c : cases) {
        Node& dialogNode = layer.AddChild("Dialog");
        // The dialog's node is active, so OnEnabled runs inside this call and the mask is already
        // set when it returns.
        auto& dialog = dialogNode.AddComponent<MaskedDialog>();
        dialog.givesBackOnDisabled = c.givesBackOnDisabled;
        ASSERT_TRUE(dialog.mask) << c.what;
        // Copied out because the dialog's own member goes away with the dialog.
        const Ref<Node> mask = dialog.mask;
        const Ref<Node> dialogRef(dialogNode);
        if (c.deferred) {
            dialogNode.Destroy();
            Frames(1);
        } else {
            dialogNode.DestroyImmediate();
        }
        ASSERT_FALSE(dialogRef) << c.what;
        ASSERT_TRUE(mask) << c.what;
        EXPECT_EQ(mask->parent(), host_) << c.what;
        // Being alive is not enough: OnDestroyed must not have run on the mask while its former
        // parent was torn down.
        EXPECT_EQ(ProbeOf(mask.get()).destroyed, 0) << c.what << ": it was never destroyed";

        Node* again = pool_->Spawn("Cell", layer);
        ASSERT_EQ(again, mask.get()) << c.what << ": the given-back mask is reused";
        EXPECT_TRUE(again->activeInHierarchy()) << c.what;
        EXPECT_TRUE(again->GetComponent<plat::Image>()->isActiveAndEnabled()) << c.what;
        // A node that came through in a half-destroyed state could look active and still be missed
        // by input, so hit testing and a real tap are checked as well.
        EXPECT_EQ(engine().input().HitTest({0, 0}), again) << c.what;
        engine().input().Tap({0, 0});
        EXPECT_EQ(ProbeOf(again).taps, 1) << c.what;
        // Leaves neither a free item nor a node over the point (0, 0) for the next case. A mask
        // kept from this one would start there with its tap already counted.
        again->DestroyImmediate();
        EXPECT_FALSE(mask) << c.what << ": it can be destroyed again";
    }
}

TEST_F(Pools, UnknownItemsAndMissingResourcesGiveNothing) {
    ASSERT_NE(pool_, nullptr);
    Node& layer = scene().AddChild("Layer");
    plat::LogCapture log;
    EXPECT_EQ(pool_->Spawn("Nope", layer), nullptr);
    EXPECT_TRUE(log.Contains("no item named Nope"));
    // The pool knows this item but its file is absent, so the error comes from loading the
    // resource rather than from the item lookup.
    EXPECT_EQ(pool_->Spawn("Broken", layer), nullptr);
    EXPECT_TRUE(log.Contains("resource not found: Items/Missing"));
    // Neither failure may leave an empty or partly built child behind.
    EXPECT_EQ(layer.childCount(), 0u);
}

TEST_F(Pools, PoolIsFoundByNameWhileItLives) {
    ASSERT_NE(pool_, nullptr);
    EXPECT_EQ(engine().pools().Get("Other"), nullptr);
    // Destroying the host takes the pool with it, so host_ and pool_ must not be used after this
    // line.
    host_->DestroyImmediate();
    EXPECT_EQ(engine().pools().Get("UI_POOL_NAME"), nullptr);
}

// ---------------- resources ----------------

class Resources : public testsupport::EngineTest {
  protected:
    plat::Resources& resources() { return engine().resources(); }
};

TEST_F(Resources, MissingResourceIsNullWithAClearError) {
    plat::LogCapture log;
    EXPECT_EQ(resources().LoadPrefab("Nope/Thing"), nullptr);
    EXPECT_TRUE(log.Contains("resource not found: Nope/Thing"));
    EXPECT_EQ(resources().Instantiate("Nope/Thing", scene()), nullptr);
    EXPECT_FALSE(resources().LoadText("Nope/Table").has_value());
    EXPECT_TRUE(log.Contains("resource not found: Nope/Table"));
    EXPECT_EQ(scene().childCount(), 0u);
    // Holds for each captured line, so an extra warning or note would fail the test too.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, plat::LogLevel::Error);
}

TEST_F(Resources, APrefabIsReadOnceAndAFailedReadIsTriedAgain) {
    const std::string file = res_.Write("Items/Box.json", R"({"name": "First"})");
    const auto first = resources().LoadPrefab("Items/Box");
    ASSERT_NE(first, nullptr);
    res_.Write("Items/Box.json", R"({"name": "Second"})");
    // Equal pointers show that the second call hands out the prefab already held and does not look
    // at the changed file.
    EXPECT_EQ(resources().LoadPrefab("Items/Box"), first);
    std::filesystem::remove(file);
    // The file is gone by now, so building from a prefab must not go back to the disk either.
    Node* built = resources().Instantiate("Items/Box", scene());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->name(), "First") << "the file as it was first read";

    // Neither a missing nor a malformed file is kept: each call reads and reports again.
    plat::LogCapture log;
    EXPECT_EQ(resources().LoadPrefab("Items/Late"), nullptr);
    // Had the miss been remembered, the next load would still give null although the file now
    // exists.
    res_.Write("Items/Late.json", R"({"name": "Late"})");
    EXPECT_NE(resources().LoadPrefab("Items/Late"), nullptr);
    res_.Write("Items/Torn.json", R"({"name": )");
    EXPECT_EQ(resources().LoadPrefab("Items/Torn"), nullptr);
    res_.Write("Items/Torn.json", R"({"name": "Torn"})");
    EXPECT_NE(resources().LoadPrefab("Items/Torn"), nullptr);
}

// Wrong structure rejects the whole resource, even when the fault lies in a child. Wrong component
// settings are treated differently: further down they are logged and the node is still built.
TEST_F(Resources, MalformedResourceIsNullWithAnError) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"not JSON", "{ \"name\": "},
        {"not an object", "[1, 2]"},
        {"no name", R"({"children": []})"},
        {"name not text", R"({"name": 5})"},
        {"child not a node", R"({"name": "R", "children": [5]})"},
        {"components not a list", R"({"name": "R", "components": {"type": "Image"}})"},
        {"position not numbers", R"({"name": "R", "pos": [1, "a"]})"},
        {"position not a list", R"({"name": "R", "pos": "centre"})"},
        {"size too short", R"({"name": "R", "size": [100]})"},
        {"active not a flag", R"({"name": "R", "active": "yes"})"},
    };
    for (const auto& [what, text] : cases) {
        // The label of a case is also its file name, so the log line that is checked can only
        // belong to this case.
        res_.Write(std::string("Bad/") + what + ".json", text);
        plat::LogCapture log;
        EXPECT_EQ(resources().Instantiate(std::string("Bad/") + what, scene()), nullptr) << what;
        EXPECT_TRUE(log.Contains(std::string("resource malformed: Bad/") + what)) << what;
        EXPECT_EQ(scene().childCount(), 0u) << what;
    }
}

// The contract of resources.h: a tree whose creation throws is never half there.
TEST_F(Resources, ATreeWhoseCreationThrowsIsNullLoggedByFileAndGone) {
    struct Case {
        const char* what;
        const char* failIn;
        bool deep;  // on a grandchild, after other components were created
    };
    const Case cases[] = {
        {"root created", "created", false},
        {"root enabled", "enabled", false},
        {"deep created", "created", true},
        {"deep enabled", "enabled", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each inner pair starts with a string, so the library reads the braces as an object, not
        // as a list of lists.
        const nlohmann::json failing = {{"type", "FailingPart"}, {"failIn", c.failIn}};
        // The additional brace level around a component or child makes a list with one object in
        // it. Leaf has no components key; indexing it creates a null value, which push_back turns
        // into a list. On the root the failing part is appended after PoolProbe, so another
        // component comes before it.
        nlohmann::json tree = {
            {"name", "Panel"},
            {"components", {{{"type", "PoolProbe"}}}},
            {"children", {{{"name", "Box"}, {"children", {{{"name", "Leaf"}}}}}}}};
        (c.deep ? tree["children"][0]["children"][0] : tree)["components"].push_back(failing);
        res_.Write("Broken/Panel.json", tree.dump());
        // Prefabs are kept after the first read and each round writes the same path, so the
        // fixture's own loader would go on serving the first case's tree.
        plat::Resources fresh(res_.root());
        const std::size_t before = scene().childCount();
        plat::LogCapture log;
        Node* made = nullptr;
        // The assignment sits inside the macro, so the variable has to be declared before it.
        ASSERT_NO_THROW(made = fresh.Instantiate("Broken/Panel", scene()));
        EXPECT_EQ(made, nullptr);
        EXPECT_TRUE(log.Contains(
            std::string("resource Broken/Panel: creation failed: no part in ") + c.failIn));
        EXPECT_EQ(scene().childCount(), before) << "nothing of it stays";

        // The same through a scene's top nodes: the failing one is left out, the others stay.
        res_.Write("Broken/Scene.json",
                   nlohmann::json{{"name", "S"},
                                  {"children", {{{"name", "Before"}}, tree, {{"name", "After"}}}}}
                       .dump());
        // The failing tree stands between Before and After, so finding After proves that the loop
        // goes on past the failure and does not just stop there.
        Node& holder = scene().AddChild("Holder");
        plat::LogCapture sceneLog;
        ASSERT_NO_THROW(fresh.InstantiateChildren(*fresh.LoadPrefab("Broken/Scene"), holder));
        EXPECT_TRUE(sceneLog.Contains("resource Broken/Scene: creation failed: no part in " +
                                      std::string(c.failIn)));
        ASSERT_EQ(holder.childCount(), 2u);
        EXPECT_EQ(holder.child(0)->name(), "Before");
        EXPECT_EQ(holder.child(1)->name(), "After");
        holder.DestroyImmediate();
    }
}

TEST_F(Resources, WhatWasCreatedBeforeTheFailureIsDestroyedAgain) {
    res_.Write("Broken.json", R"({"name": "Panel", "components": [{"type": "CreationWitness"}],
        "children": [{"name": "Leaf", "components": [{"type": "FailingPart", "failIn": "enabled"}]}]})");
    // Other tests or a repeated run may have left counts in these statics.
    CreationWitness::created = CreationWitness::destroyed = 0;
    plat::LogCapture log;
    EXPECT_EQ(resources().Instantiate("Broken", scene()), nullptr);
    EXPECT_EQ(CreationWitness::created, 1);
    // The witness on the root was created before the leaf's OnEnabled threw, so its OnDestroyed
    // has to run; dropping the nodes without their hooks would leave 0 here.
    EXPECT_EQ(CreationWitness::destroyed, 1);
}

TEST_F(Resources, UnderAnInactiveParentCreationErrorsReachTheActivation) {
    res_.Write("Late.json", R"({"name": "Late",
        "children": [{"name": "Leaf", "components": [{"type": "FailingPart", "failIn": "enabled"}]}]})");
    // SetActive returns the node, so the parent is already inactive when the tree is built under
    // it and the hooks are held back.
    Node& hidden = scene().AddChild("Hidden").SetActive(false);
    Node* late = resources().Instantiate("Late", hidden);
    ASSERT_NE(late, nullptr) << "nothing ran yet";
    // The exception leaves SetActive with its own type, neither logged and swallowed nor wrapped.
    EXPECT_THROW(hidden.SetActive(true), std::out_of_range);
    EXPECT_NE(late->Find("Leaf"), nullptr) << "an activation is the caller's to handle";
}

TEST_F(Resources, ACloneWhoseCreationThrowsIsNullAndGone) {
    // The source lives under an inactive parent, so adding the failing part runs no hook and
    // failIn can be set afterwards. The target is active, so the hooks run for the copy, and only
    // there does it throw.
    Node& hidden = scene().AddChild("Hidden").SetActive(false);
    Node& source = hidden.AddChild("Source");
    source.AddChild("Leaf").AddComponent<FailingPart>().failIn = "created";
    Node& target = scene().AddChild("Target");
    plat::LogCapture log;
    Node* copy = nullptr;
    ASSERT_NO_THROW(copy = resources().Clone(source, target));
    EXPECT_EQ(copy, nullptr);
    EXPECT_TRUE(log.Contains("resource clone of Source: creation failed: no part in created"));
    EXPECT_EQ(target.childCount(), 0u);
}

TEST_F(Resources, UnknownComponentTypeIsReportedAndTheRestBuilds) {
    // Two kinds of fault are mixed with good parts: the unknown type is left out, while the Button
    // with a bad setting is still added.
    res_.Write("Panel.json", R"({"name": "Panel", "components": [
          {"type": "NoSuchWidget"}, {"type": "Image", "color": [0, 1, 0, 1]},
          {"type": "Button", "interactable": "sometimes"}],
        "children": [{"name": "Title", "components": [{"type": "Text", "text": "标题"}]}]})");
    plat::LogCapture log;
    Node* panel = resources().Instantiate("Panel", scene());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(
        log.Contains("resource Panel: unknown component type 'NoSuchWidget' on node 'Panel'"));
    EXPECT_TRUE(log.Contains("bad settings of Button on node 'Panel'"));
    // The parentheses around the value keep the commas inside its braces from splitting the
    // macro's arguments.
    EXPECT_EQ(panel->GetComponent<plat::Image>()->color(), (plat::Color{0, 1, 0, 1}));
    EXPECT_NE(panel->GetComponent<plat::Button>(), nullptr);
    EXPECT_EQ(panel->Find("Title")->GetComponent<plat::Text>()->text(), "标题");
}

TEST_F(Resources, BadSettingValuesAreReportedNotIgnored) {
    res_.Write("Pic.json", R"({"name": "Pic", "components": [{"type": "Image", "color": "red"}]})");
    plat::LogCapture log;
    Node* pic = resources().Instantiate("Pic", scene());
    // A bad setting costs only that setting: the node is built and the log tells what was wrong.
    ASSERT_NE(pic, nullptr);
    EXPECT_TRUE(log.Contains("bad settings of Image on node 'Pic'"));
}

TEST_F(Resources, CloneCopiesComponentsAndSettings) {
    Node& holder = scene().AddChild("Holder");
    Node& card = holder.AddChild("Card");
    card.SetLocalPosition({10, 20, 0}).SetLocalScale({2, 2, 1}).SetSize({300, 400});
    auto& image = card.AddComponent<plat::Image>();
    // These fractions are exact in binary, so the plain equality checks below need no tolerance.
    image.SetColor({0.5f, 0.25f, 1, 0.75f});
    image.SetSprite("Pics/card");
    image.raycastTarget = false;
    card.AddComponent<plat::Button>().interactable = false;
    card.AddComponent<plat::Image>().SetEnabled(false);  // a second, disabled one
    Node& title = card.AddChild("Title");
    auto& text = title.AddComponent<plat::RichText>();
    text.SetText("<b>第一关</b>");
    text.SetFontSize(30);
    text.SetAlign(plat::TextAlign::Left);
    Node& sw = card.AddChild("Switch");
    // An inactive child checks that the copy takes over the flag itself and also the settings of a
    // part that is not running.
    sw.SetActive(false);
    sw.AddComponent<plat::Toggle>().SetIsOn(true);

    Node* copy = engine().resources().Clone(card, scene());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Card");
    EXPECT_EQ(copy->parent(), &scene());
    EXPECT_EQ(copy->localPosition(), (Vec3{10, 20, 0}));
    EXPECT_EQ(copy->localScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(copy->size(), (Vec2{300, 400}));
    const auto images = copy->GetComponentsInChildren<plat::Image>(true);
    // The results follow the order in which the images were added, so index 1 is the disabled one.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->color(), (plat::Color{0.5f, 0.25f, 1, 0.75f}));
    EXPECT_EQ(images[0]->sprite(), "Pics/card");
    EXPECT_FALSE(images[0]->raycastTarget);
    EXPECT_TRUE(images[0]->enabled());
    EXPECT_FALSE(images[1]->enabled()) << "the enabled flag is copied too";
    EXPECT_FALSE(copy->GetComponent<plat::Button>()->interactable);
    const auto* copiedText = copy->Find("Title")->GetComponent<plat::RichText>();
    EXPECT_EQ(copiedText->text(), "<b>第一关</b>");
    EXPECT_EQ(copiedText->fontSize(), 30);
    EXPECT_EQ(copiedText->align(), plat::TextAlign::Left);
    Node* copiedSwitch = copy->Find("Switch");
    EXPECT_FALSE(copiedSwitch->activeSelf());
    EXPECT_TRUE(copiedSwitch->GetComponent<plat::Toggle>()->isOn());

    images[0]->SetColor({0, 0, 0, 1});
    // Changing the copy must leave the source alone. The reference was taken before more
    // components were added to the card, so this also relies on additions not moving existing
    // ones.
    EXPECT_EQ(image.color(), (plat::Color{0.5f, 0.25f, 1, 0.75f})) << "the copy is its own";
}

TEST_F(Resources, ListLayoutPlacesActiveCellsInRows) {
    res_.Write("Grid.json",
               R"({"name": "Grid", "size": [400, 0], "components": [{"type": "ListLayout",
        "columns": 3, "cellSize": [100, 50], "spacing": [10, 5], "paddingTop": 20}],
        "children": [{"name": "C0"}, {"name": "C1"}, {"name": "Off", "active": false},
                     {"name": "C3"}, {"name": "C4"}, {"name": "C5"}, {"name": "C6"}]})");
    Node* grid = resources().Instantiate("Grid", scene());
    // No frame is run before the checks, so the cells must be placed by the time Instantiate
    // returns.
    ASSERT_NE(grid, nullptr);
    // Two rows: 20 + 50 + 5 + 50 high; the top edge stays where it was (y 0).
    EXPECT_EQ(grid->size(), (Vec2{400, 125}));
    // Positions are centres: the height grows from 0 to 125 with the top at y 0, so the centre
    // drops by half of that.
    EXPECT_FLOAT_EQ(grid->localPosition().y, -62.5f);
    // Three cells and two gaps are 320 wide and centred, so the first centre is at -160 + 50 =
    // -110. The top is at 62.5, so the first row is at 62.5 - 20 - 25 = 17.5 and the next lies 50
    // + 5 lower. The inactive cell takes no place, so C3 follows C1 directly.
    const std::vector<std::pair<const char*, Vec3>> expected = {
        {"C0", {-110, 17.5f, 0}},  {"C1", {0, 17.5f, 0}},  {"C3", {110, 17.5f, 0}},
        {"C4", {-110, -37.5f, 0}}, {"C5", {0, -37.5f, 0}}, {"C6", {110, -37.5f, 0}},
    };
    for (const auto& [name, position] : expected)
        EXPECT_EQ(grid->Find(name)->localPosition(), position) << name;

    for (const char* name : {"C4", "C5", "C6"}) grid->Find(name)->SetActive(false);
    Frames(1);
    // One row is left, so the height is 20 + 50 = 70.
    EXPECT_EQ(grid->size(), (Vec2{400, 70}));
    EXPECT_FLOAT_EQ(grid->localPosition().y + grid->size().y / 2, 0.0f) << "top edge kept";
    // The cell is moved although it kept its place in the row: the top is now at 35, and 35 - 20 -
    // 25 = -10.
    EXPECT_EQ(grid->Find("C3")->localPosition(), (Vec3{110, -10, 0}));
}

}  // namespace
