/*
 * Drives the static EventManager by registering handlers under text keys, sending an EventMsg and
 * comparing the order of calls written to a journal. The bus is shared by the whole process, so
 * both fixtures empty it before and after their tests. Plain Listener objects cover order,
 * duplicates, changes made during a dispatch, exceptions and threads. ViewSc components in an
 * engine scene cover targets that are destroyed while still subscribed. The closing test looks at
 * the EventMsg payload by itself, without the bus.
 */
#include <gtest/gtest.h>

#include <any>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "case_names.h"
#include "engine_test_support.h"
#include "framework/event_bus.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace {

// A handler target that records the order of calls in a shared journal and
// runs an optional action while it is being called.
struct Listener {
    std::string name;
    // Points at the fixture's vector, which has to outlive every dispatch that can reach this
    // listener.
    std::vector<std::string>* journal;
    std::function<void()> whileCalled;
    // A copy of the message, so a test can read the payload after the dispatch has ended.
    EventMsg lastMsg;

    void OnEvent(const EventMsg& msg) {
        journal->push_back(name);
        lastMsg = msg;
        // Runs after the name and message are stored, so an action that throws still leaves its
        // listener in the journal.
        if (whileCalled) whileCalled();
    }
    // Has the same signature as OnEvent, so two handlers can share a target and differ in the
    // function alone.
    void OnOther(const EventMsg&) { journal->push_back(name + "/other"); }
    // Binds the address of this object. A listener must therefore stay where it is from
    // registration until the bus is cleared; a copy of it would count as another target.
    EventManager::Handler handler() { return {this, &Listener::OnEvent}; }
};

class EventBusTest : public ::testing::Test {
  protected:
    // The handler lists are static and would otherwise carry pointers to another test's dead
    // listeners into this one.
    void SetUp() override { EventManager::RemoveAllListener(); }
    void TearDown() override { EventManager::RemoveAllListener(); }

    // The result has no action. Take handler() from the variable that holds the result, since the
    // handler keeps that variable's address.
    Listener Make(const std::string& name) { return Listener{name, &journal, nullptr, {}}; }
    std::vector<std::string> journal;
};

TEST_F(EventBusTest, UnknownKeyIsDroppedSilently) {
    // Starts capturing before the sends, so a warning about a key without handlers would show up
    // in Lines().
    plat::LogCapture log;
    EXPECT_NO_THROW(EventManager::SendMessage("nobody", EventMsg()));
    // An int key without a message goes through the other SendMessage overload, which must be just
    // as quiet.
    EXPECT_NO_THROW(EventManager::SendMessage(3));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EventBusTest, HandlersRunInRegistrationOrderAndDuplicatesCount) {
    Listener a = Make("A");
    Listener b = Make("B");
    EventManager::AddListener("k", a.handler());
    EventManager::AddListener("k", b.handler());
    EventManager::AddListener("k", a.handler());
    EventManager::SendMessage("k", EventMsg());
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B", "A"}));

    // One removal takes the first occurrence only.
    journal.clear();
    // The list A, B, A becomes B, A. Had the last A been taken instead, the journal would read A,
    // B.
    EventManager::RemoveListener("k", a.handler());
    EventManager::SendMessage("k", EventMsg());
    EXPECT_EQ(journal, (std::vector<std::string>{"B", "A"}));
}

TEST_F(EventBusTest, HandlerIdentityIsFunctionAndTarget) {
    Listener a = Make("A");
    Listener b = Make("B");
    const EventManager::Handler aEvent = a.handler();
    // Each handler() call builds a new Handler, so equality has to compare contents and not the
    // identity of the Handler object.
    EXPECT_EQ(aEvent, a.handler());
    EXPECT_FALSE(aEvent == b.handler()) << "same function, other target";
    EXPECT_FALSE(aEvent == EventManager::Handler(&a, &Listener::OnOther)) << "other function";

    // Removing a handler that is not registered leaves the others alone.
    EventManager::AddListener("k", aEvent);
    // The first removal differs from the registered handler in its target, the second in its
    // function. Neither may match, so A is still called exactly once.
    EventManager::RemoveListener("k", b.handler());
    EventManager::RemoveListener("k", EventManager::Handler(&a, &Listener::OnOther));
    EventManager::SendMessage("k", EventMsg());
    EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
}

// A free function has no target to carry a journal, so it reaches one through this pointer. It
// must be set before FreeHandler can run, and it is valid no longer than the fixture it points
// into.
std::vector<std::string>* g_freeJournal = nullptr;
void FreeHandler(const EventMsg&) {
    g_freeJournal->push_back("free");
}

TEST_F(EventBusTest, FreeFunctionsAreHandlersToo) {
    g_freeJournal = &journal;
    EventManager::AddListener("k", &FreeHandler);
    EventManager::SendMessage("k", EventMsg());
    EventManager::RemoveListener("k", &FreeHandler);
    // This send comes after the removal and must add nothing, which is why a single "free" is
    // expected for two sends.
    EventManager::SendMessage("k", EventMsg());
    EXPECT_EQ(journal, (std::vector<std::string>{"free"}));
}

TEST_F(EventBusTest, RemovingTheLastHandlerRemovesTheKey) {
    Listener a = Make("A");
    Listener b = Make("B");
    EventManager::AddListener("k", a.handler());
    EventManager::RemoveListener("k", a.handler());
    EventManager::SendMessage("k", EventMsg());
    EXPECT_TRUE(journal.empty());

    // Using the key again must start a fresh list: B is called, and the removed A does not come
    // back.
    EventManager::AddListener("k", b.handler());
    EventManager::SendMessage("k", EventMsg());
    EXPECT_EQ(journal, (std::vector<std::string>{"B"}));
}

// Handlers A, B, C under one key; A does something to the bus while it runs.
using testsupport::PrintTo;  // a case prints as its name

struct DuringDispatchCase {
    const char* name;
    // Called from inside A's handler, while the bus is still walking the list for "k". It receives
    // A and the so far unregistered D.
    std::function<void(Listener& a, Listener& d)> actionOfA;
    std::vector<std::string> calledInFirstDispatch;
    // The second dispatch runs without the action, so it shows the list that the first one left
    // behind.
    std::vector<std::string> calledInSecondDispatch;
};

class DuringDispatchTest : public EventBusTest,
                           public ::testing::WithParamInterface<DuringDispatchCase> {};

TEST_P(DuringDispatchTest, DispatchWalksTheLiveList) {
    Listener a = Make("A");
    Listener b = Make("B");
    Listener c = Make("C");
    Listener d = Make("D");
    // Capturing locals by reference works because both dispatches happen before this test body
    // returns.
    a.whileCalled = [&] { GetParam().actionOfA(a, d); };
    // D is left out here on purpose; it joins the list only if the case's action adds it.
    for (Listener* l : {&a, &b, &c}) EventManager::AddListener("k", l->handler());

    EventManager::SendMessage("k", EventMsg());
    EXPECT_EQ(journal, GetParam().calledInFirstDispatch);
    journal.clear();
    // Without this reset A would change the bus a second time and hide the state under test.
    a.whileCalled = nullptr;
    EventManager::SendMessage("k", EventMsg());
    EXPECT_EQ(journal, GetParam().calledInSecondDispatch);
}

INSTANTIATE_TEST_SUITE_P(Cases, DuringDispatchTest,
                         ::testing::Values(DuringDispatchCase{"RemovesItself_NextOneIsSkipped",
                                                              [](Listener& a, Listener&) {
                                                                  // A sits at index 0. Removing it moves B to index 0
                                                                  // while the walk goes on to index 1, which is now C,
                                                                  // so B misses this dispatch. The list left for the
                                                                  // second one is B, C.
                                                                  EventManager::RemoveListener(
                                                                      "k", a.handler());
                                                              },
                                                              {"A", "C"},
                                                              {"B", "C"}},
                                           DuringDispatchCase{"AddsD_DIsCalledAtTheEnd",
                                                              [](Listener&, Listener& d) {
                                                                  // D is appended at index 3. The walk checks the
                                                                  // current length as it goes, so it reaches D in the
                                                                  // same dispatch.
                                                                  EventManager::AddListener(
                                                                      "k", d.handler());
                                                              },
                                                              {"A", "B", "C", "D"},
                                                              {"A", "B", "C", "D"}},
                                           DuringDispatchCase{"EmptiesTheMap_TheWalkedListGoesOn",
                                                              [](Listener&, Listener&) {
                                                                  // The key is gone at once, but the dispatch under
                                                                  // way still holds its list and goes on to B and C.
                                                                  // The second send finds no key and calls nobody.
                                                                  EventManager::RemoveAllListener();
                                                              },
                                                              {"A", "B", "C"},
                                                              {}}),
                         testsupport::CaseName());

TEST_F(EventBusTest, HandlerAddedDuringDispatchMayGrowTheListPastItsCapacity) {
    // Many additions from inside a handler make the list reallocate under the walk.
    Listener a = Make("A");
    std::vector<Listener> added;
    added.reserve(64);
    for (int i = 0; i < 64; ++i) added.push_back(Make("n"));
    a.whileCalled = [&] {
        // Runs while the walk stands on A, the first entry, so an iterator or reference kept into
        // the old storage would no longer be valid.
        for (Listener& l : added) EventManager::AddListener("k", l.handler());
    };
    EventManager::AddListener("k", a.handler());
    EventManager::SendMessage("k", EventMsg());
    // One call of A plus 64 added listeners. The additions happen once, because A is called once
    // and the added listeners have no action.
    EXPECT_EQ(journal.size(), 65u);
}

TEST_F(EventBusTest, HandlerFailureEndsTheDispatchAndReachesTheSender) {
    Listener a = Make("A");
    Listener b = Make("B");
    a.whileCalled = [] { throw std::runtime_error("handler failed"); };
    EventManager::AddListener("k", a.handler());
    EventManager::AddListener("k", b.handler());
    // The bus lets the exception through to the caller of SendMessage. A wrote its name before
    // throwing, and B, next in the list, is not reached.
    EXPECT_THROW(EventManager::SendMessage("k", EventMsg()), std::runtime_error);
    EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
}

TEST_F(EventBusTest, IntKeysAreDecimalText) {
    Listener seven = Make("7");
    Listener minus = Make("-12");
    EventManager::AddListener("7", seven.handler());
    EventManager::AddListener("-12", minus.handler());

    // The number 7 is turned into the text "7", the key used at registration above.
    EventManager::SendMessage(7);
    ASSERT_EQ(journal, (std::vector<std::string>{"7"}));
    // A fresh lastMsg is empty too; the journal check above is what proves that the handler really
    // ran.
    EXPECT_TRUE(seven.lastMsg.data.empty()) << "an empty payload";

    EventMsg msg;
    msg.SetData("n", 3);
    EventManager::SendMessage(-12, msg);
    EXPECT_EQ(journal.back(), "-12");
    // any_cast needs the exact stored type and throws on an empty value, so this also fails if the
    // payload was lost on the way.
    EXPECT_EQ(std::any_cast<int>(minus.lastMsg.GetData("n")), 3);
}

TEST_F(EventBusTest, KeysRegisteredFromManyThreadsAreAllKept) {
    constexpr int kThreads = 8;
    std::vector<Listener> listeners;
    // The handlers point at the elements, so the vector is filled completely before a thread takes
    // an address from it.
    listeners.reserve(kThreads);
    for (int i = 0; i < kThreads; ++i) listeners.push_back(Make(std::to_string(i)));

    std::mutex mutex;
    std::condition_variable allReady;
    int ready = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop changes it while threads are starting.
        // The rest is captured by reference, which holds because the threads are joined before
        // these locals go away.
        threads.emplace_back([&, i] {
            {
                std::unique_lock lock(mutex);
                ++ready;
                allReady.notify_all();
                // A starting gate: a thread waits here until all eight have arrived, so that the
                // registrations overlap as much as possible.
                allReady.wait(lock, [&] { return ready == kThreads; });
            }
            // Stands outside the locked block. Under the mutex the calls would run one after
            // another and the test would say nothing about concurrent registration.
            EventManager::AddListener(std::to_string(i), listeners[i].handler());
        });
    }
    // Joining first means that the sends, and so the journal, belong to this thread alone.
    for (std::thread& t : threads) t.join();

    for (int i = 0; i < kThreads; ++i) EventManager::SendMessage(i);
    EXPECT_EQ(journal.size(), static_cast<std::size_t>(kThreads));
}

// Names the node that OnKillC destroys. The reference tests false once its node is gone, so a
// further call of OnKillC does nothing.
plat::Ref<plat::Node> g_doomed;
void OnKillC(const EventMsg&) {
    if (g_doomed) g_doomed->DestroyImmediate();
}
void Throwing(const EventMsg&) {
    throw std::runtime_error("handler failed");
}

// A view that subscribes and never unsubscribes, as views forget to do.
class ViewSc : public plat::Component {
    SPOT_COMPONENT(ViewSc)
  public:
    // Refresh uses this without a null check, so it must be set before the component is
    // subscribed; EventBusComponentTest::View does that.
    std::vector<std::string>* journal = nullptr;
    // Writes the node's name, so the journal tells components of the same class apart.
    void Refresh(const EventMsg&) { journal->push_back(node().name()); }
    EventManager::Handler handler() { return {this, &ViewSc::Refresh}; }
};

class EventBusComponentTest : public testsupport::EngineTest {
  protected:
    void SetUp() override { EventManager::RemoveAllListener(); }
    void TearDown() override { EventManager::RemoveAllListener(); }

    // Adds a new node at each call, even for a name already in use. The returned reference is
    // valid until that node is destroyed.
    ViewSc& View(const std::string& name) {
        ViewSc& view = scene().AddChild(name).AddComponent<ViewSc>();
        view.journal = &journal;
        return view;
    }
    std::vector<std::string> journal;
};

// The subscriptions of a destroyed component die with it, wherever it sits in
// the list; the handlers around it keep their order, once per dispatch.
TEST_F(EventBusComponentTest, HandlersOfADestroyedComponentAreNeverCalled) {
    struct Case {
        const char* destroyed;
        std::vector<std::string> called;
    };
    for (const Case& c : {Case{"A", {"B", "C"}}, Case{"B", {"A", "C"}}, Case{"C", {"A", "B"}}}) {
        SCOPED_TRACE(c.destroyed);
        // The three cases share one test body, so the handlers of the case before have to be
        // cleared here.
        EventManager::RemoveAllListener();
        for (const char* name : {"A", "B", "C"})
            EventManager::AddListener("k", View(name).handler());
        // Nothing calls RemoveListener; the bus has to notice by itself that the target is dead.
        scene().Find(c.destroyed)->DestroyImmediate();

        journal.clear();
        EventManager::SendMessage("k", EventMsg());
        // A second send shows that the dead handler stays away and the survivors are not doubled.
        // With A destroyed, the journal must read B, C, B, C.
        EventManager::SendMessage("k", EventMsg());
        std::vector<std::string> twice = c.called;
        twice.insert(twice.end(), c.called.begin(), c.called.end());
        EXPECT_EQ(journal, twice);
        // Clears the surviving nodes; otherwise Find in the next case could return an old node of
        // the same name.
        for (const char* name : {"A", "B", "C"})
            if (plat::Node* left = scene().Find(name)) left->DestroyImmediate();
    }
}

TEST_F(EventBusComponentTest, AComponentDestroyedByAnEarlierHandlerIsSkipped) {
    ViewSc& a = View("A");
    View("B");
    ViewSc& c = View("C");
    const plat::Ref<plat::Node> doomed(c.node());
    EventManager::AddListener("k", {&a, &ViewSc::Refresh});
    EventManager::AddListener("k", &OnKillC);
    // C is alive when the dispatch starts and dies in the entry before its own, so whether a
    // target lives must be checked right before its call, not once at the start.
    EventManager::AddListener("k", c.handler());
    g_doomed = doomed;
    EventManager::SendMessage("k", EventMsg());
    EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
    // Confirms that OnKillC really destroyed the node, so C is missing from the journal for that
    // reason.
    EXPECT_FALSE(doomed);
}

TEST_F(EventBusComponentTest, RemovalFindsTheSameComponentHandler) {
    ViewSc& a = View("A");
    ViewSc& b = View("B");
    EventManager::AddListener("k", a.handler());
    EventManager::AddListener("k", b.handler());
    // Both handlers use the same function, so the component alone decides which one is removed.
    EventManager::RemoveListener("k", a.handler());
    EventManager::SendMessage("k", EventMsg());
    EXPECT_EQ(journal, (std::vector<std::string>{"B"}));

    // A destroyed component's handler matches no new component, even one at its address.
    const EventManager::Handler gone = b.handler();
    b.node().DestroyImmediate();
    EXPECT_FALSE(gone == View("B2").handler());
}

TEST_F(EventBusComponentTest, HandlerErrorStillReachesTheSender) {
    ViewSc& a = View("A");
    EventManager::AddListener("k", a.handler());
    EventManager::AddListener("k", &Throwing);
    // The dead entry comes first: it is skipped quietly, while the exception of the live handler
    // after it must still get out.
    a.node().DestroyImmediate();
    EXPECT_THROW(EventManager::SendMessage("k", EventMsg()), std::runtime_error);
    EXPECT_TRUE(journal.empty());
}

TEST(EventMsgTest, SetDataKeepsTheFirstValueOfAKey) {
    plat::LogCapture log;
    EventMsg msg;
    // SetData returns the message itself, which is what allows calls to be chained.
    EXPECT_EQ(msg.SetData("a", 1)->SetData("b", std::string("two")), &msg);
    // A key already present gives null and keeps the old value, so a call chained onto a repeated
    // key would go through a null pointer.
    EXPECT_EQ(msg.SetData("a", 9), nullptr);

    EXPECT_EQ(std::any_cast<int>(msg.GetData("a")), 1);
    EXPECT_EQ(std::any_cast<std::string>(msg.GetData("b")), "two");
    // An unknown key yields an empty std::any and, as the log count below shows, no log line.
    EXPECT_FALSE(msg.GetData("missing").has_value());
    const std::vector<plat::LogLine> lines = log.Lines();
    // Only the repeated key was logged. The assertion stops the test here because lines[0] is read
    // next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, plat::LogLevel::Error);
    EXPECT_EQ(lines[0].text, "重复添加消息Key！！");
}

}  // namespace
