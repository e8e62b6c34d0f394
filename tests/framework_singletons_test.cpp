/*
 * Checks three ways of having one instance per class. VSingleton objects are built on the first
 * Ins() and forgotten by Dispose(). A VMonoSingleton is whichever component registered itself by
 * being enabled. MonoSgltnGOPrnt components are created on demand on one shared node,
 * MonoSingletonGO::go, which sits under the engine's kept root and survives scene loads.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/singletons.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "ui_test_support.h"

namespace {

// Has the same shape as OtherCounter, so that only the type can keep the two instances apart.
struct Counter : VSingleton<Counter> {
    int value = 0;
};
struct OtherCounter : VSingleton<OtherCounter> {
    int value = 0;
};

// Fails to construct while `failing` is set.
struct Fragile : VSingleton<Fragile> {
    // Static, because it has to be set before an instance exists.
    static inline bool failing = false;
    Fragile() {
        if (failing) throw std::runtime_error("cannot construct");
    }
};

TEST(VSingletonTest, OneInstancePerClassUntilDisposed) {
    plat::Context context;
    Counter& first = Counter::Ins();
    first.value = 5;
    EXPECT_EQ(&Counter::Ins(), &first);
    // The classes are unrelated, so their addresses can be compared only as void pointers.
    EXPECT_NE(static_cast<void*>(&OtherCounter::Ins()), static_cast<void*>(&first));

    // Dispose drops the registration but not the object. Both instances then exist side by side,
    // which is why their addresses differ and the old value 5 can still be read.
    first.Dispose();
    Counter& second = Counter::Ins();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(second.value, 0);
    EXPECT_EQ(first.value, 5);  // the old one is still usable
}

TEST(VSingletonTest, FailedConstructionIsTriedAgain) {
    plat::Context context;
    Fragile::failing = true;
    // The throwing constructor must leave nothing registered; otherwise the next Ins() could not
    // build a proper instance.
    EXPECT_THROW(Fragile::Ins(), std::runtime_error);
    Fragile::failing = false;
    EXPECT_NO_THROW(Fragile::Ins());
}

}  // namespace

class SingletonMonoProbe : public VMonoSingleton<SingletonMonoProbe> {
    SPOT_COMPONENT(SingletonMonoProbe)
};
class SingletonHeldA : public MonoSgltnGOPrnt<SingletonHeldA> {
    SPOT_COMPONENT(SingletonHeldA)
};
class SingletonHeldB : public MonoSgltnGOPrnt<SingletonHeldB> {
    SPOT_COMPONENT(SingletonHeldB)
};

namespace {

class SceneSingletonTest : public uitest::UiTest {};

TEST_F(SceneSingletonTest, MonoSingletonIsTheComponentEnabledLast) {
    auto& a = Canvas().AddChild("A").AddComponent<SingletonMonoProbe>();
    auto& b = Canvas().AddChild("B").AddComponent<SingletonMonoProbe>();
    EXPECT_EQ(SingletonMonoProbe::Ins.get(), &b);

    // Disabling either one clears the registration, though the other is still enabled.
    a.SetEnabled(false);
    EXPECT_EQ(SingletonMonoProbe::Ins.get(), nullptr);
    a.SetEnabled(true);
    EXPECT_EQ(SingletonMonoProbe::Ins.get(), &a);

    a.node().DestroyImmediate();
    EXPECT_EQ(SingletonMonoProbe::Ins.get(), nullptr);
}

TEST_F(SceneSingletonTest, HeldSingletonsShareOneKeptHolder) {
    // The first read creates the holder and the component; the read of SingletonHeldB finds the
    // holder and adds to it.
    SingletonHeldA& a = SingletonHeldA::Ins();
    SingletonHeldB& b = SingletonHeldB::Ins();
    EXPECT_EQ(&SingletonHeldA::Ins(), &a);

    plat::Node& holder = a.node();
    EXPECT_EQ(&b.node(), &holder);
    EXPECT_EQ(holder.name(), "MonoSingletonGO");
    EXPECT_EQ(holder.parent(), &engine().keptRoot());
    // Reading Ins() twice must not attach a second component.
    EXPECT_EQ(holder.GetComponentsInChildren<SingletonHeldA>().size(), 1u);
}

TEST_F(SceneSingletonTest, DestroyedHolderOrComponentIsReplaced) {
    // Destroys the component and not its node, so the next read attaches a new one to the same
    // holder.
    SingletonHeldA::Ins().DestroyImmediate();
    SingletonHeldA& fresh = SingletonHeldA::Ins();
    EXPECT_EQ(&fresh.node(), MonoSingletonGO::go.get());
    EXPECT_EQ(MonoSingletonGO::go->GetComponentsInChildren<SingletonHeldA>().size(), 1u);

    MonoSingletonGO::go->DestroyImmediate();
    SingletonHeldA& again = SingletonHeldA::Ins();
    ASSERT_TRUE(MonoSingletonGO::go);
    EXPECT_EQ(&again.node(), MonoSingletonGO::go.get());
    // The old holder is gone from the kept root, so the replacement is its one child.
    EXPECT_EQ(engine().keptRoot().childCount(), 1u);
}

TEST_F(SceneSingletonTest, SceneChangeRemovesOnlyWhenAsked) {
    SingletonHeldA& a = SingletonHeldA::Ins();
    // Subscribes the component to scene changes; whether it is removed then depends on
    // destroyOnLoad.
    a.AddSceneChangedEvent();
    ASSERT_TRUE(engine().LoadScene("Scenes/UiTest"));
    EXPECT_EQ(&SingletonHeldA::Ins(), &a);  // destroyOnLoad is false

    plat::LogCapture log;
    SingletonHeldA::destroyOnLoad = true;
    ASSERT_TRUE(engine().LoadScene("Scenes/UiTest"));
    // The flag is static and would carry over into later tests.
    SingletonHeldA::destroyOnLoad = false;
    EXPECT_TRUE(log.Contains("true"));
    ASSERT_TRUE(MonoSingletonGO::go);  // the holder stays
    EXPECT_EQ(MonoSingletonGO::go->GetComponent<SingletonHeldA>(), nullptr);
    SingletonHeldA::Ins();  // attached again on the next read
    EXPECT_EQ(MonoSingletonGO::go->GetComponentsInChildren<SingletonHeldA>().size(), 1u);
}

}  // namespace
