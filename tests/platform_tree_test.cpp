// Deep and wide trees: resources refuse too deep a nesting, the engine walks long
// chains without running out of stack, and world placement and sibling order stay
// right while the tree changes under them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/widgets.h"

namespace {

using plat::Node;
using plat::Ref;
using plat::Vec2;
using plat::Vec3;

// Counts its enables and carries a value through resources and clones.
class TreeMark : public plat::Component {
    SPOT_COMPONENT(TreeMark)
  public:
    // Only value goes through Settings and Configure. The two counters are not stored, so they do
    // not travel into a copy.
    int value = 0, enabled = 0, disabled = 0;
    void OnEnabled() override { ++enabled; }
    void OnDisabled() override { ++disabled; }
    // A missing key leaves the present value in place, as the second argument is what json's
    // value() returns then.
    void Configure(const nlohmann::json& s) override { value = s.value("value", value); }
    nlohmann::json Settings() const override { return {{"value", value}}; }
};
// Stored components are named by type in JSON, so the class has to be registered before a copy can
// be built from its stored form.
REGISTER_COMPONENT(TreeMark);

class Trees : public testsupport::EngineTest {
  protected:
    plat::Resources& resources() { return engine().resources(); }

    // `levels` nodes below `under`, each the only child of the one before, each
    // one unit right of its parent; the deepest carries a mark. Returns the top.
    static Node& Chain(Node& under, int levels) {
        // The top counts as the first level and keeps its own position, so a chain of n levels
        // placed at the origin has its deepest node at x = n - 1.
        Node& top = under.AddChild("Top");
        Node* last = &top;
        for (int i = 1; i < levels; ++i) last = &last->AddChild("N").SetLocalPosition({1, 0, 0});
        last->AddComponent<TreeMark>().value = levels;
        return top;
    }
    // Goes down by first children in a loop; with chains of 100000 nodes the helper must not
    // recurse either.
    static Node& Deepest(Node& top) {
        Node* n = &top;
        while (n->childCount() > 0) n = n->child(0);
        return *n;
    }
    // Counts the nodes along the first children, the top included, so a single node gives 1.
    static int Levels(const Node& top) {
        int levels = 1;
        for (const Node* n = &top; n->childCount() > 0; n = n->child(0)) ++levels;
        return levels;
    }
    // Writes all the openings and then all the closings, without recursion. Two levels give
    // {"name": "N", "children": [{"name": "N", "children": []}]}.
    static std::string ChainText(int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
        for (int i = 0; i < levels; ++i) text += "]}";
        return text;
    }
};

TEST_F(Trees, ResourcesNestAtMost256Levels) {
    struct Case {
        int levels;
        bool loads;
    };
    // 256 and 257 lie on either side of the limit, while 10000 shows that far deeper text is
    // refused in the same orderly way.
    for (const Case c : {Case{256, true}, Case{257, false}, Case{10000, false}}) {
        const std::string path = "Chain" + std::to_string(c.levels);
        res_.Write(path + ".json", ChainText(c.levels));
        plat::LogCapture log;
        // Loading and instantiating are checked separately: for a chain that is too deep both give
        // null, and the scene gets no partly built nodes.
        EXPECT_EQ(resources().LoadPrefab(path) != nullptr, c.loads) << c.levels;
        Node* built = resources().Instantiate(path, scene());
        ASSERT_EQ(built != nullptr, c.loads) << c.levels;
        if (built) {
            EXPECT_EQ(Levels(*built), c.levels);
            built->DestroyImmediate();
        } else {
            EXPECT_TRUE(
                log.Contains("resource malformed: " + path + ": nodes nest deeper than 256 levels"))
                << c.levels;
        }
    }
    // Built chains were destroyed and refused ones never attached, so the scene must be empty
    // again.
    EXPECT_EQ(scene().childCount(), 0u);

    // So do the values of one node's settings, wherever they are.
    struct ValueCase {
        const char* what;
        std::string text;
        bool loads;
    };
    // Makes nested empty lists: lists(3) is "[[[]]]".
    auto lists = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    // In the first two cases the lists sit two levels down, so 254 of them reach 256 and 255 go
    // one too far. The deep node's case puts its lists before the last "children", which belongs
    // to the innermost of 200 nodes; 257 lists are too many on their own. The 100000-level cases
    // must be refused without running out of stack.
    const ValueCase values[] = {
        {"256 in a component",
         R"({"name": "R", "components": [{"type": "Image", "x": )" + lists(254) + "}]}", true},
        {"257 in a component",
         R"({"name": "R", "components": [{"type": "Image", "x": )" + lists(255) + "}]}", false},
        {"a pool's items",
         R"({"name": "R", "components": [{"type": "ObjectPool", "items": )" + lists(100000) + "}]}",
         false},
        {"a deep node's key",
         ChainText(200).insert(ChainText(200).rfind("\"children\""), "\"x\": " + lists(257) + ", "),
         false},
        {"lists for children", R"({"name": "R", "children": )" + lists(100000) + "}", false},
    };
    for (const ValueCase& c : values) {
        res_.Write(std::string("Values/") + c.what + ".json", c.text);
        plat::LogCapture log;
        Node* built = resources().Instantiate(std::string("Values/") + c.what, scene());
        EXPECT_EQ(built != nullptr, c.loads) << c.what;
        if (built) built->DestroyImmediate();
        if (!c.loads) {
            // Only the start of the message is compared, up to the resource's path, as the reasons
            // differ from case to case.
            EXPECT_TRUE(log.Contains(std::string("resource malformed: Values/") + c.what + ": "))
                << c.what;
        }
    }

    // A tree handed over in code is held to the same limit.
    const nlohmann::json deep = nlohmann::json::parse(ChainText(300));
    // The two ways in report differently: Build throws, while Instantiate gives null for a prefab
    // made in code.
    EXPECT_THROW(plat::Resources::Build(deep, "code"), std::runtime_error);
    EXPECT_EQ(resources().Instantiate(plat::Prefab{"InCode", deep}, scene()), nullptr);
}

// Each of these once recursed per level and ran out of stack on a long chain.
TEST_F(Trees, LongChainsActivateFindCopyAndDestroyWithoutRecursion) {
    Node& top = Chain(scene(), 100000);
    Node& deepest = Deepest(top);
    // The mark was added to a node that was already active in the scene, so it has been enabled
    // once before the test touches anything.
    auto& mark = *deepest.GetComponent<TreeMark>();
    EXPECT_EQ(mark.enabled, 1);

    // Only the top's own flag changes. The mark 99999 levels below must hear of it exactly once
    // each way, which is why the counts are compared and not just the state.
    top.SetActive(false);
    EXPECT_FALSE(deepest.activeInHierarchy());
    EXPECT_EQ(mark.disabled, 1);
    top.SetActive(true);
    EXPECT_TRUE(deepest.activeInHierarchy());
    EXPECT_EQ(mark.enabled, 2);

    EXPECT_EQ(top.GetComponentInChildren<TreeMark>(), &mark);
    EXPECT_EQ(top.GetComponentsInChildren<TreeMark>().size(), 1u);
    // Each of the 99999 nodes below Top adds 1. A float holds whole numbers exactly up to 2^24 =
    // 16777216, so the sum may be compared for equality.
    EXPECT_EQ(deepest.worldPosition().x, 99999.0f);
    // The path is "Top" followed by "/N" for each lower node: 3 + 99999 * 2 = 200001 characters.
    EXPECT_EQ(deepest.Path().size(), std::string("Top").size() + 99999 * std::string("/N").size());

    const Ref<Node> ref(top);
    top.DestroyImmediate();
    EXPECT_FALSE(ref);

    // Copies go through the stored form: a chain far deeper than a resource may be.
    Node& shorter = Chain(scene(), 10000);
    const nlohmann::json stored = plat::Resources::Serialize(shorter);
    int storedLevels = 0;
    // Follows the first child at each level. The counter goes up once per node, including the last
    // one, whose empty list sets the pointer to null and ends the loop.
    for (const nlohmann::json* j = &stored; j; ++storedLevels) {
        const auto& children = j->at("children");
        j = children.empty() ? nullptr : &children[0];
    }
    EXPECT_EQ(storedLevels, 10000);
    Node* copy = resources().Clone(shorter, scene());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Levels(*copy), 10000);
    // The value returns through Settings and Configure, which shows that the component at the very
    // bottom was stored and rebuilt.
    EXPECT_EQ(Deepest(*copy).GetComponent<TreeMark>()->value, 10000);
    EXPECT_TRUE(Deepest(*copy).activeInHierarchy());
}

// World placement is kept per node; every change above a node must reach it.
TEST_F(Trees, WorldPlacementFollowsEveryChangeAbove) {
    Node& a = scene().AddChild("A");
    Node& b = a.AddChild("B");
    Node& c = b.AddChild("C");
    Node& d = c.AddChild("D");
    Node& other = scene().AddChild("Other");
    // Other has a scale and position of its own, so moving B beneath it without keeping its place
    // must change the world placement of C and D.
    other.SetLocalPosition({-100, 40, 0}).SetLocalScale({3, 3, 1});
    a.SetLocalPosition({10, 0, 0}).SetLocalScale({2, 2, 1});
    b.SetLocalPosition({0, 5, 0});
    c.SetLocalPosition({1, 1, 0}).SetLocalScale({0.5f, 0.5f, 1});
    d.SetLocalPosition({4, 0, 0}).SetSize({10, 10});

    // The placement worked out from scratch, level by level from the top.
    auto expected = [](const Node& n) {
        std::vector<const Node*> up;
        for (const Node* p = &n; p; p = p->parent()) up.push_back(p);
        Vec3 position{}, scale = Vec3::One();
        for (auto it = up.rbegin(); it != up.rend(); ++it) {
            position = position + (*it)->localPosition() * scale;
            scale = scale * (*it)->localScale();
        }
        return std::pair{position, scale};
    };
    // The edits run in this order on the same nodes, so each starts from the result of the one
    // before. A zero scale on A gathers everything below at A's position; scaling back must
    // recover the old places from the local values, since the world values no longer hold them.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"top moves",
         [&] {
             a.SetLocalPosition({-7, 3, 0});
         }},
        {"top scales",
         [&] {
             a.SetLocalScale({4, 1, 1});
         }},
        {"middle moves",
         [&] {
             b.SetLocalPosition({2, 2, 0});
         }},
        {"middle set in world",
         [&] {
             c.SetWorldPosition({50, 60, 0});
         }},
        {"middle moves elsewhere", [&] { b.SetParent(other, false); }},
        {"middle moves back, kept in place", [&] { b.SetParent(a, true); }},
        {"node itself moves",
         [&] {
             d.SetLocalPosition({-1, -1, 0});
         }},
        {"top scales to nothing",
         [&] {
             a.SetLocalScale({0, 0, 1});
         }},
        {"top scales back",
         [&] {
             a.SetLocalScale({1, 1, 1});
         }},
    };
    // The placement is read before each edit so that a kept value exists. Without that read, a
    // node that failed to notice a change above it would simply work out the right answer afresh,
    // and the test would pass.
    for (const auto& [what, edit] : edits) {
        (void)d.worldPosition();  // worked out before the change
        edit();
        const auto [position, scale] = expected(d);
        EXPECT_EQ(d.worldPosition(), position) << what;
        EXPECT_EQ(d.worldScale(), scale) << what;
        EXPECT_EQ(c.worldPosition(), expected(c).first) << what;
        // The rectangle must follow as well. D is 10 wide and centred on its position, so its left
        // edge lies 5 units times the scale away from it.
        const plat::Rect rect = d.WorldRect();
        EXPECT_FLOAT_EQ(rect.left, position.x - 5 * std::abs(scale.x)) << what;
    }
}

// Removals leave no trace in what anyone sees of the order: children, indices,
// indexed paths and draw order.
TEST_F(Trees, SiblingOrderHoldsAcrossRemovalsAndMoves) {
    Node& row = scene().AddChild("Row");
    Node& elsewhere = scene().AddChild("Elsewhere");
    elsewhere.SetLocalPosition({500, 0, 0});  // drawn above the row, but not over it
    std::vector<Node*> cells;
    // All cells lie on the same spot with the same size and an image each, so a hit at the origin
    // can be decided only by draw order.
    for (int i = 0; i < 12; ++i) {
        cells.push_back(&row.AddChild("Cell"));
        cells.back()->SetSize({10, 10}).AddComponent<plat::Image>();
    }
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> order;  // the cells left in the row, by their first index
    };
    // The steps build on each other. The vector cells keeps the pointers of destroyed nodes, so
    // that the remaining ones keep their indices; an order must never name a destroyed one. A node
    // that returns from another parent goes to the end, as cell 4 does, and moving it to index 1
    // turns 8, 7, 1, 4 into 8, 4, 7, 1.
    const std::vector<Step> steps = {
        {"first goes", [&] { cells[0]->DestroyImmediate(); }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"last goes at the frame's end",
         [&] {
             cells[11]->Destroy();
             Frames(1);
         },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"one moves out",
         [&] { cells[4]->SetParent(elsewhere, false); },
         {1, 2, 3, 5, 6, 7, 8, 9, 10}},
        {"one to the front", [&] { cells[8]->SetAsFirstSibling(); }, {8, 1, 2, 3, 5, 6, 7, 9, 10}},
        {"one to the back", [&] { cells[1]->SetAsLastSibling(); }, {8, 2, 3, 5, 6, 7, 9, 10, 1}},
        {"one comes back",
         [&] { cells[4]->SetParent(row, false); },
         {8, 2, 3, 5, 6, 7, 9, 10, 1, 4}},
        {"most go",
         [&] {
             // Removing six of ten at once leaves gaps at several places in the row, which must
             // not show in indices or paths.
             for (int i : {2, 3, 5, 6, 9, 10}) cells[i]->DestroyImmediate();
         },
         {8, 7, 1, 4}},
        {"one to an index", [&] { cells[4]->SetSiblingIndex(1); }, {8, 4, 7, 1}},
        {"a new one", [&] { cells.push_back(&row.AddChild("Cell")); }, {8, 4, 7, 1, 12}},
    };
    for (const auto& step : steps) {
        step.act();
        std::vector<Node*> want;
        for (int i : step.order) want.push_back(cells[i]);
        EXPECT_EQ(row.Children(), want) << step.what;
        // A wrong count ends the test here, before child(i) is asked for an index that may not
        // exist.
        ASSERT_EQ(row.childCount(), want.size()) << step.what;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(row.child(i), want[i]) << step.what << " " << i;
            EXPECT_EQ(want[i]->siblingIndex(), static_cast<int>(i)) << step.what << " " << i;
            // All the cells share one name, so the number in the path equals the sibling index.
            EXPECT_EQ(engine().FindByPath("Row/Cell[" + std::to_string(i) + "]"), want[i])
                << step.what << " " << i;
        }
        // The last child is drawn on top and must take the hit. The cell added in the final step
        // has no image, so the check is left out there.
        if (want.back()->GetComponent<plat::Image>()) {
            EXPECT_EQ(engine().input().HitTest({0, 0}), want.back()) << step.what << ": top-most";
        }
    }
}

}  // namespace
