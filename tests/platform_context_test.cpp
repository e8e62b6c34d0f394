/*
 * Checks that a context makes an object on first request, hands out the same one afterwards, and
 * destroys what it made newest first when it ends. The probe types report from their destructors
 * into one shared list; a test that checks the order empties the list, ends a context in an inner
 * block, then reads it. A second context, a failed make and a missing scene tree must throw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/context.h"

namespace {

std::vector<std::string> gone;

struct Older {
    ~Older() { gone.push_back("older"); }
};
// Reads Older while it is made: Older is made first, so it goes last.
struct Newer {
    // This Get runs inside the outer Get that is still making Newer, so the context must allow
    // nested calls.
    Newer() { plat::Context::Current().Get<Older>(); }
    ~Newer() { gone.push_back("newer"); }
};
struct Counted {
    int value = 0;
    ~Counted() { gone.push_back("counted " + std::to_string(value)); }
};

TEST(ContextTest, ObjectsAreMadeOnFirstUseAndGoNewestFirstWithTheContext) {
    gone.clear();
    {
        plat::Context context;
        EXPECT_EQ(&plat::Context::Current(), &context);
        Newer& newer = context.Get<Newer>();
        EXPECT_EQ(&context.Get<Newer>(), &newer);
        EXPECT_TRUE(gone.empty());
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"newer", "older"}));
    EXPECT_FALSE(plat::Context::Exists());
    EXPECT_THROW(plat::Context::Current(), std::logic_error);
}

TEST(ContextTest, AForgottenObjectLivesOnUntilTheContextEnds) {
    gone.clear();
    {
        plat::Context context;
        Counted& first = context.Get<Counted>();
        first.value = 1;
        context.Forget<Counted>();
        Counted& second = context.Get<Counted>();
        EXPECT_NE(&second, &first);
        EXPECT_EQ(second.value, 0);
        EXPECT_EQ(first.value, 1);  // still there
        second.value = 2;
        EXPECT_TRUE(gone.empty());
    }
    // The values tell the two objects apart: the replacement is newer, so it goes first.
    EXPECT_EQ(gone, (std::vector<std::string>{"counted 2", "counted 1"}));
}

TEST(ContextTest, OneAtATimeAndAFailedMakeIsTriedAgain) {
    plat::Context context;
    EXPECT_THROW(plat::Context second, std::logic_error);
    EXPECT_EQ(&plat::Context::Current(), &context);
    bool fail = true;
    const auto make = [&fail] {
        if (fail) throw std::runtime_error("cannot make");
        return std::make_unique<Counted>();
    };
    // make sees fail by reference, so clearing the flag is enough for the second Get to succeed.
    EXPECT_THROW(context.Get<Counted>(make), std::runtime_error);
    fail = false;
    EXPECT_EQ(context.Get<Counted>(make).value, 0);
}

// Only an engine's context leads to a scene tree (the engine's own tests check that one).
TEST(ContextTest, AContextOfItsOwnHasNoSceneTree) {
    plat::Context context;
    EXPECT_FALSE(context.HasTree());
    EXPECT_THROW(context.tree(), std::logic_error);
}

}  // namespace
