/*
 * Takes message boxes through their whole life: shown from a template, answered by a button,
 * hidden, reused and destroyed. A box sits in one of two static lists, showed() or hidden();
 * closing moves it from the first to the second, and Show takes the oldest hidden box before it
 * builds a new one. Lists and template outlive a single test, so the fixture loads the template
 * before each test and disposes of everything afterwards. Code waiting on a box polls KeepWaiting
 * once a frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/resources.h"
#include "ui/message_tip.h"
#include "ui_test_support.h"

namespace {

using HotUpdateScripts::UIFramework::Base::MessageTip;
using EventId = MessageTip::EventId;
using BoxPtr = std::shared_ptr<MessageTip>;

// Owns the step routines of a test.
class RoutineOwner : public plat::Component {
    SPOT_COMPONENT(RoutineOwner)
};

// The game's own template, over the start-up scene's UI.
class MessageTipTest : public uitest::UiTest {
  protected:
    // The base goes first, since the template is loaded through the engine it sets up.
    void SetUp() override {
        UiTest::SetUp();
        MessageTip::_template = engine().resources().LoadPrefab("Vantle/Prefab/MessageTip");
        ASSERT_TRUE(MessageTip::_template);
    }
    // The lists and the template are static, so without this the next test would start with boxes
    // of a scene that is gone.
    void TearDown() override {
        MessageTip::Dispose();
        MessageTip::_template.reset();
    }

    // The content is derived from the title, so a box showing another box's text is noticed. The
    // title also names the node when the box is newly built.
    BoxPtr ShowBox(const std::string& title) {
        return MessageTip::Show(title, title + "的内容", "好的", "不要");
    }
    // The path starts at the box's node and must exist, as the result of Find is used unchecked.
    void TapButton(const MessageTip& box, const std::string& path) {
        Tap(*box.boxNode()->Find(path));
    }
    std::string TextAt(const MessageTip& box, const std::string& path) {
        return box.GetComponent<plat::Text>(path)->text();
    }
};

TEST_F(MessageTipTest, ShowsBoxesAtTheSceneRootInCallOrder) {
    BoxPtr first = ShowBox("第一");
    BoxPtr second = ShowBox("第二");
    EXPECT_NE(first, second);
    EXPECT_EQ(MessageTip::showed(), (MessageTip::Boxes{first, second}));
    EXPECT_TRUE(MessageTip::hidden().empty());
    plat::Node& root = engine().sceneRoot();
    EXPECT_EQ(first->boxNode()->parent(), &root);
    EXPECT_EQ(first->boxNode()->name(), "第一");
    // A later box is the last child of the root, after everything else in the scene.
    EXPECT_EQ(second->boxNode()->siblingIndex(), static_cast<int>(root.childCount()) - 1);
    EXPECT_EQ(TextAt(*second, "Title"), "第二");
    EXPECT_EQ(TextAt(*second, "Content/Text"), "第二的内容");
    EXPECT_EQ(TextAt(*second, "Buttons/Ok/Text"), "好的");
    EXPECT_EQ(TextAt(*second, "Buttons/No/Text"), "不要");
    EXPECT_TRUE(first->KeepWaiting());
    // A path that leads nowhere gives null instead of an error.
    EXPECT_EQ(first->GetComponent<plat::Button>("Buttons/Missing"), nullptr);
}

TEST_F(MessageTipTest, AButtonClosesTheBoxReportsOnceAndTheBoxIsReused) {
    struct Case {
        const char* button;
        EventId id;
        bool isOk;
    };
    for (const Case& c :
         {Case{"Buttons/Ok", EventId::Ok, true}, Case{"Buttons/No", EventId::No, false}}) {
        SCOPED_TRACE(c.button);
        BoxPtr box = ShowBox("问题");
        std::vector<EventId> reported;
        box->onComplete = [&](EventId id) { reported.push_back(id); };
        TapButton(*box, c.button);
        EXPECT_EQ(reported, std::vector<EventId>{c.id});
        EXPECT_EQ(box->isOk(), c.isOk);
        // The callback is dropped after its report, so the next user of the box does not inherit
        // it.
        EXPECT_FALSE(box->onComplete);
        EXPECT_FALSE(box->KeepWaiting());
        EXPECT_FALSE(box->boxNode()->activeSelf());
        EXPECT_EQ(MessageTip::hidden(), MessageTip::Boxes{box});
        EXPECT_TRUE(MessageTip::showed().empty());
        TapButton(*box, c.button);  // a hidden box takes no taps
        EXPECT_EQ(reported.size(), 1u);

        BoxPtr again = MessageTip::Show("再问", "内容", "是", "否");
        EXPECT_EQ(again, box);
        // In the first round the box was closed with Ok, so this shows that Show resets the
        // answer.
        EXPECT_FALSE(again->isOk());
        EXPECT_TRUE(again->boxNode()->activeSelf());
        EXPECT_EQ(again->boxNode()->name(), "问题");  // named once, when built
        EXPECT_EQ(TextAt(*again, "Title"), "再问");
        EXPECT_EQ(MessageTip::showed(), MessageTip::Boxes{box});
        EXPECT_TRUE(MessageTip::hidden().empty());
        // Puts the box back among the hidden ones. The second round's ShowBox therefore gets the
        // same box, and both lists match what that round expects.
        again->Close();
    }
}

TEST_F(MessageTipTest, ACallbackAssignedWhileTheCallbackRunsIsClearedToo) {
    BoxPtr box = ShowBox("问题");
    int later = 0;
    // The outer callback installs a new one while it runs. Clearing has to come after the call, or
    // the inner one would stay for the next showing.
    box->onComplete = [&](EventId) { box->onComplete = [&](EventId) { ++later; }; };
    TapButton(*box, "Buttons/Ok");
    EXPECT_FALSE(box->onComplete);
    EXPECT_EQ(later, 0);
}

TEST_F(MessageTipTest, CloseAllKeepsTheCallbackForTheNextButton) {
    BoxPtr a = ShowBox("甲");
    BoxPtr b = ShowBox("乙");
    std::vector<EventId> reported;
    a->onComplete = [&](EventId id) { reported.push_back(id); };
    // Closing this way is no answer: nobody is told, and the callbacks stay in place, unlike after
    // a button.
    MessageTip::CloseAll();
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(MessageTip::hidden(), (MessageTip::Boxes{a, b}));
    EXPECT_TRUE(MessageTip::showed().empty());
    EXPECT_FALSE(a->boxNode()->activeSelf() || b->boxNode()->activeSelf());

    BoxPtr reused = ShowBox("丙");
    ASSERT_EQ(reused, a);  // oldest first
    TapButton(*reused, "Buttons/No");
    // The callback set on the first showing answers for the reused box, as no new one was
    // assigned.
    EXPECT_EQ(reported, std::vector<EventId>{EventId::No});
}

TEST_F(MessageTipTest, HideAloneKeepsTheBoxAmongTheShownOnes) {
    BoxPtr box = ShowBox("甲");
    // Hide switches off the display but leaves the lists alone, so the box does not become free
    // and the next Show has to build another.
    box->Hide();
    EXPECT_FALSE(box->KeepWaiting());
    EXPECT_EQ(MessageTip::showed(), MessageTip::Boxes{box});
    BoxPtr other = ShowBox("乙");
    EXPECT_NE(other, box);
}

TEST_F(MessageTipTest, AnUnknownIdFailsAndLeavesTheBoxAsItWas) {
    BoxPtr box = ShowBox("问题");
    int calls = 0;
    box->onComplete = [&](EventId) { ++calls; };
    try {
        // The id must be checked before anything changes: afterwards the callback is still set,
        // the box visible and its place in the list kept.
        box->HandleEvent(static_cast<EventId>(2));
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("id"), std::string::npos);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(box->onComplete);
    EXPECT_TRUE(box->KeepWaiting());
    EXPECT_TRUE(box->boxNode()->activeSelf());
    EXPECT_EQ(MessageTip::showed(), MessageTip::Boxes{box});
}

TEST_F(MessageTipTest, ARoutineWaitingOnABoxGoesOnInTheFirstFrameAfterItCloses) {
    auto& owner = engine().sceneRoot().AddChild("Waiter").AddComponent<RoutineOwner>();
    BoxPtr box = ShowBox("等待");
    int wentOnInFrame = 0;
    // A routine runs again next frame while it returns true and ends on false. It captures the box
    // by value, so its own pointer keeps the box alive as long as it waits.
    engine().StartStepRoutine(owner, [&, box] {
        if (box->KeepWaiting()) return true;
        wentOnInFrame = engine().frameCount();
        return false;
    });
    Frames(5);
    EXPECT_EQ(wentOnInFrame, 0);
    // Read before the tap, so the expected frame is the very next one and not some later one.
    const int frameOfTap = engine().frameCount();
    TapButton(*box, "Buttons/Ok");
    Frames(1);
    EXPECT_EQ(wentOnInFrame, frameOfTap + 1);
}

TEST_F(MessageTipTest, DisposeDestroysEveryBoxAtOnce) {
    auto& owner = engine().sceneRoot().AddChild("Waiter").AddComponent<RoutineOwner>();
    BoxPtr hidden = ShowBox("甲");
    BoxPtr shown = ShowBox("乙");
    // Leaves one box in each list, so Dispose has to clear both.
    hidden->Close();
    const plat::Ref<plat::Node> hiddenNode(hidden->boxNode());
    const plat::Ref<plat::Node> shownNode(shown->boxNode());
    bool wentOn = false;
    engine().StartStepRoutine(owner, [&, shown] {
        if (shown->KeepWaiting()) return true;
        wentOn = true;
        return false;
    });

    MessageTip::Dispose();
    EXPECT_FALSE(hiddenNode);
    EXPECT_FALSE(shownNode);
    // The test's pointer keeps the object alive after its node is destroyed, so boxNode() must
    // answer null instead of a dead node.
    EXPECT_EQ(shown->boxNode(), nullptr);
    EXPECT_TRUE(MessageTip::showed().empty());
    EXPECT_TRUE(MessageTip::hidden().empty());
    Frames(1);
    EXPECT_TRUE(wentOn);  // a destroyed box is no longer on screen

    BoxPtr fresh = ShowBox("丙");
    // The old boxes are still held here, so a new one cannot get the same address by chance and
    // the comparison is meaningful.
    EXPECT_NE(fresh, shown);
    EXPECT_NE(fresh, hidden);
    EXPECT_TRUE(fresh->boxNode());
}

TEST_F(MessageTipTest, ACallbackMayDisposeEveryBox) {
    ShowBox("另一个");
    // Only the lists hold this box: it must survive its own callback.
    MessageTip& box = *ShowBox("问题");
    const plat::Ref<plat::Node> node(box.boxNode());
    // Dispose empties the lists and with them the last owners of this box while its button is
    // still being handled. The handler has to hold the box itself until it is done.
    box.onComplete = [](EventId) { MessageTip::Dispose(); };
    TapButton(box, "Buttons/No");
    EXPECT_FALSE(node);
    EXPECT_TRUE(MessageTip::showed().empty());
    EXPECT_TRUE(MessageTip::hidden().empty());
    // Two more frames run so that anything still pointing at the destroyed boxes would be touched
    // within the test.
    Frames(2);
}

TEST_F(MessageTipTest, BoxesLostWithTheSceneAreNotReused) {
    BoxPtr box = ShowBox("甲");
    // The closed box is first in line for reuse, but loading the scene destroys its node. Show
    // must pass it over, as a box without a node cannot be displayed.
    box->Close();
    ASSERT_TRUE(engine().LoadScene("Scenes/UiTest"));
    BoxPtr fresh = ShowBox("乙");
    EXPECT_NE(fresh, box);
    EXPECT_TRUE(fresh->boxNode()->activeInHierarchy());
}

TEST_F(MessageTipTest, BuildingABoxWithoutTemplateFails) {
    // No hidden box is waiting either, so Show has to build one and fails. The failed box must not
    // be left in the list.
    MessageTip::_template.reset();
    EXPECT_THROW(ShowBox("甲"), std::logic_error);
    EXPECT_TRUE(MessageTip::showed().empty());
}

}  // namespace
