/*
 * Checks step managers, which start the step in CurrId on Init and move to the next on StepEnd,
 * and a demo component loaded from a resource. A counting manager records each started step, so
 * both the order and any restart show up. The manager tests each own a context, because Ins keeps
 * one instance per manager type there; the component test runs on the engine fixture instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine_test_support.h"
#include "framework/demo_step_mgr.h"
#include "framework/some_ex_fun.h"
#include "platform/context.h"
#include "platform/resources.h"

namespace {

// Notes every step it starts; a MoveEnd ends the current step.
class CountingStepMgr : public StepMgr<CountingStepMgr, SpecialStepType> {
  public:
    std::vector<int> started;
    void StepStart() override { started.push_back(CurrId); }
    void OnSpecialStepEnd(SpecialStepType specialStepType) override {
        // Other special steps are ignored, so the step goes on after them.
        if (specialStepType == SpecialStepType::MoveEnd) StepEnd();
    }
};

// The managers live in a context of the test's own and go with it.
class StepMgrTest : public ::testing::Test {
  protected:
    plat::Context context_;
};

TEST_F(StepMgrTest, StepsCountUpFromZero) {
    CountingStepMgr& mgr = CountingStepMgr::Ins();
    mgr.Init();
    // Init starts step 0 and each StepEnd starts the next, so three ends leave step 3 started but
    // not ended.
    for (int i = 0; i < 3; ++i) mgr.StepEnd();
    EXPECT_EQ(mgr.CurrId, 3);
    EXPECT_EQ(mgr.started, (std::vector<int>{0, 1, 2, 3}));

    mgr.Init();  // starts the same step again
    mgr.OnSpecialStepEnd(SpecialStepType::PlayBtnClk);
    mgr.OnSpecialStepEnd(SpecialStepType::MoveEnd);
    // The second Init repeats 3 without counting up, PlayBtnClk adds nothing, and MoveEnd starts
    // 4.
    EXPECT_EQ(mgr.started, (std::vector<int>{0, 1, 2, 3, 3, 4}));
}

TEST_F(StepMgrTest, DisposeStartsAFreshManager) {
    CountingStepMgr& old = CountingStepMgr::Ins();
    old.Init();
    old.StepEnd();
    old.Dispose();

    CountingStepMgr& fresh = CountingStepMgr::Ins();
    EXPECT_NE(&fresh, &old);
    EXPECT_EQ(fresh.CurrId, 0);
    // The old manager is still read after Dispose, so Dispose must detach it without destroying it
    // at once.
    EXPECT_EQ(old.CurrId, 1);
}

TEST_F(StepMgrTest, DemoSpecialEventsChangeNothing) {
    DemoStepMgr& demo = DemoStepMgr::Ins();
    demo.Init();
    demo.OnSpecialStepEnd(SpecialStepType::PlayBtnClk);
    demo.OnSpecialStepEnd(SpecialStepType::MoveEnd);
    EXPECT_EQ(demo.CurrId, 0);
    // Each manager type has its own instance; the addresses are compared as void pointers because
    // the types are unrelated.
    EXPECT_NE(static_cast<void*>(&demo), static_cast<void*>(&CountingStepMgr::Ins()));
}

class DemoMainParScTest : public testsupport::EngineTest {};

TEST_F(DemoMainParScTest, StageFromResourceAndFirstFrameRuns) {
    res_.Write("Demo.json", R"({"name": "Demo", "children": [
        {"name": "Default", "components": [{"type": "DemoMainParSc"}]},
        {"name": "Third", "components": [{"type": "DemoMainParSc", "demoPart": 2}]}]})");
    plat::Node* demo = engine().resources().Instantiate("Demo", scene());
    ASSERT_NE(demo, nullptr);
    // A component without a demoPart setting keeps the first stage; the stored numbers start at
    // zero, so 2 is the third.
    EXPECT_EQ(demo->Find("Default")->GetComponent<DemoMainParSc>()->demoPart, DemoPart::第1阶段);
    EXPECT_EQ(demo->Find("Third")->GetComponent<DemoMainParSc>()->demoPart, DemoPart::第3阶段);
    Frames(2);

    EXPECT_EQ(VUtils::SomeExFun::DisTxt(DemoPart::第2阶段), "第2阶段");
    EXPECT_EQ(DemoMainParSc::demoPartLabel.Name(), "剪辑片段");
}

}  // namespace
