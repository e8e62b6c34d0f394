// The level generator's changes: each one must find what it names, or the level is refused
// with a reason, never drawn with a difference that is not there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "puzzle/changes.h"
#include "puzzle/spots.h"

namespace {

using levelgen::Change;
using levelgen::Object;

// A barn of two parts, red walls and a grey roof, and a tree of one unnamed shape.
std::vector<Object> Farm() {
    Object barn;
    barn.name = "Barn";
    barn.Rect(100, 200, 200, 150, "#c03020").part = "walls";
    barn.Rect(90, 150, 220, 50, "#808080").part = "roof";
    Object tree;
    tree.name = "Tree";
    tree.Ellipse(500, 250, 60, 80, "#207020");
    return {barn, tree};
}

TEST(LevelgenChanges, ARecolourChangesTheNamedPartOnlyAndIsRefusedForAPartTheShapeLacks) {
    struct Case {
        const char* name;
        Change change;
        const char* refused;             // a fragment of the reason, or nullptr
        std::vector<std::string> fills;  // barn walls, barn roof, tree, when not refused
    };
    const Case cases[] = {
        {"one part",
         levelgen::Recolour("Barn", "roof", "#3050c0"),
         nullptr,
         {"#c03020", "#3050c0", "#207020"}},
        {"every part",
         levelgen::Recolour("Barn", "", "#3050c0"),
         nullptr,
         {"#3050c0", "#3050c0", "#207020"}},
        {"a part the barn lacks",
         levelgen::Recolour("Barn", "chimney", "#3050c0"),
         "\"Barn\" has no part \"chimney\"",
         {}},
        {"a part of the other object",
         levelgen::Recolour("Tree", "roof", "#3050c0"),
         "\"Tree\" has no part \"roof\"",
         {}},
        {"no such object", levelgen::Recolour("Silo", "", "#3050c0"), "no object \"Silo\"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levelgen::Level level;
        level.changes = {c.change};
        std::vector<Object> scene = Farm();
        std::vector<levelgen::Bounds> touched;
        const std::string error = levelgen::ApplyChanges(level, scene, touched);
        if (c.refused) {
            EXPECT_NE(error.find(c.refused), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(error, "");
        ASSERT_EQ(touched.size(), 1u);
        EXPECT_FALSE(touched[0].Empty());
        EXPECT_EQ((std::vector<std::string>{scene[0].shapes[0].fill, scene[0].shapes[1].fill,
                                            scene[1].shapes[0].fill}),
                  c.fills);
    }
}

}  // namespace
