/*
 * Checks how configuration tables become dictionaries and random groups, and how draws,
 * percentages and number lists come out of them. Table tests write JSON into the fixture's
 * resource folder, load it with convertDic and may pass the rows on to InitRandom; draw tests
 * build the same groups in memory through WithGroup. Where a result depends on chance,
 * ScriptedDraws replaces the random source for its scope, so it must exist before the call under
 * test and its values are used up in call order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "framework/cfg_mgr_example.h"
#include "framework/cfg_mgr_parent.h"
#include "framework/random_draws.h"
#include "framework/some_utils_cfg.h"
#include "framework/v_math.h"
#include "loot_config.h"
#include "platform/random.h"

namespace {

// Row type for the Item table. convertDic is given only the dictionary, so the row type has to
// lead it to Item.json; the tests write the file under that shorter name.
struct ItemConfig {
    static constexpr const char* kTypeName = "ItemConfig";
    int Id = 0;
    std::string name;
    static const plat::FieldTable<ItemConfig>& Fields() {
        static const plat::FieldTable<ItemConfig> table{
            .fields = {plat::Field("Id", &ItemConfig::Id), plat::Field("name", &ItemConfig::name)},
        };
        return table;
    }
};

using testsupport::LootConfig;

// Carries only some of the fields a RandomCell has, so the copy by name must leave the others at
// zero.
struct DropConfig {
    int Id = 0;
    float probility = 0;
    static const plat::FieldTable<DropConfig>& Fields() {
        static const plat::FieldTable<DropConfig> table{
            .fields = {plat::Field("Id", &DropConfig::Id),
                       plat::Field("probility", &DropConfig::probility)},
        };
        return table;
    }
};

// Holds a field a random cell does not have.
struct LabelledConfig {
    int Id = 0;
    std::string label;
    static const plat::FieldTable<LabelledConfig>& Fields() {
        static const plat::FieldTable<LabelledConfig> table{
            .fields = {plat::Field("Id", &LabelledConfig::Id),
                       plat::Field("label", &LabelledConfig::label)},
        };
        return table;
    }
};

// The draws a test asks for, in order; any draw beyond them fails the test.
class ScriptedDraws {
  public:
    // The lambdas capture this and read the queues on each draw, so the object has to stay where
    // it was built for as long as it is in use.
    explicit ScriptedDraws(std::deque<float> values, std::deque<int> indices = {})
        : values_(std::move(values)),
          indices_(std::move(indices)),
          scope_([this] { return Next(values_); },
                 [this](int minInclusive, int maxExclusive) {
                     // Recorded before the queue is read, so a range shows up even when the script
                     // has run out.
                     ranges.push_back({minInclusive, maxExclusive});
                     return Next(indices_);
                 }) {}
    // Unused values do not fail a test by themselves; a test that needs every scripted draw
    // consumed has to ask here.
    bool Exhausted() const { return values_.empty() && indices_.empty(); }
    std::vector<std::pair<int, int>> ranges;  // the integer ranges asked for

  private:
    template <class N>
    static N Next(std::deque<N>& queue) {
        // front() on an empty deque is undefined, so running out reports a failure and hands back
        // zero, letting the code under test carry on.
        if (queue.empty()) {
            ADD_FAILURE() << "more draws than scripted";
            return N{};
        }
        const N next = queue.front();
        queue.pop_front();
        return next;
    }
    std::deque<float> values_;
    std::deque<int> indices_;
    // Declared last so that it is built after the queues its callbacks read and destroyed before
    // them; moving it up would break both.
    SomeUtils::ScopedRandomDraws scope_;
};

struct Row {
    int type;
    int res;
    float probility;
};

// A manager whose group 1 holds the given rows.
CfgMgrParent WithGroup(const std::vector<Row>& rows) {
    InsertionOrderedMap<int, LootConfig> table;
    for (const Row& row : rows) {
        // Ids count from 1 in row order, which keeps them unique and makes the group's order that
        // of the given rows.
        const int id = static_cast<int>(table.size()) + 1;
        table.Add(id, LootConfig{id, 1, row.type, row.res, row.probility});
    }
    CfgMgrParent mgr;
    mgr.InitRandom(table);
    return mgr;
}

constexpr int kAll = static_cast<int>(RandomType::All);
constexpr int kPrb = static_cast<int>(RandomType::Probility);

class ConvertDicTest : public testsupport::EngineTest {
  protected:
    // Replaces any earlier table of that name, so one test can run several file contents in turn.
    void WriteTable(const std::string& name, const std::string& text) {
        res_.Write("Vantle/JsonCfg/" + name + ".json", text);
    }
};

TEST_F(ConvertDicTest, AddsRowsInFileOrderToWhatTheDictionaryHeld) {
    WriteTable("Item", R"([{"Id": 5, "name": "剑"}, {"Id": 2, "name": "盾"}, {"Id": 9}])");
    InsertionOrderedMap<int, ItemConfig> items{{1, ItemConfig{1, "旧"}}};
    CfgMgrParent().convertDic(items);

    std::vector<int> ids;
    for (const auto& [id, row] : items) ids.push_back(id);
    // 1 was there before loading and stays in front; 5, 2, 9 follow the file, not the key order.
    EXPECT_EQ(ids, (std::vector<int>{1, 5, 2, 9}));
    EXPECT_EQ(items.at(5).name, "剑");
    EXPECT_EQ(items.at(9).Id, 9);
}

TEST_F(ConvertDicTest, FailuresKeepTheRowsAddedBefore) {
    struct Case {
        const char* what;
        const char* text;  // null: no table file
        std::vector<int> idsLeft;
    };
    // Two kinds of failure differ in what they leave. Text or a field value that cannot be
    // converted leaves nothing, even when an earlier row was good: Id 1 is absent after the 2.5. A
    // missing or repeated Id is met while adding, so the rows before it stay: 1, 2, then the
    // second 1 stops the load and 4 is never added.
    const Case cases[] = {
        {"missing table", nullptr, {}},
        {"malformed text", R"([{"Id": 1},)", {}},
        {"not an array", R"({"Id": 1})", {}},
        {"Id not a whole number", R"([{"Id": 1}, {"Id": 2.5}])", {}},
        {"unknown field", R"([{"Id": 1, "price": 3}])", {}},
        {"row without Id", R"([{"Id": 1}, {"name": "无"}, {"Id": 3}])", {1}},
        {"duplicate Id", R"([{"Id": 1}, {"Id": 2}, {"Id": 1}, {"Id": 4}])", {1, 2}},
        // Numbers the JSON library cannot hold raise its own range error inside.
        {"number too large", "[1e400]", {}},
        {"number too large in a row", R"([{"Id": 1}, {"Id": 2, "name": -1e999}])", {}},
        {"name not text", R"([{"Id": 1}, {"Id": 2, "name": 5}])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null text must also clear the file an earlier case may have left; remove accepts a
        // file that does not exist.
        if (c.text)
            WriteTable("Item", c.text);
        else
            std::filesystem::remove(res_.File("Vantle/JsonCfg/Item.json"));
        InsertionOrderedMap<int, ItemConfig> items;
        EXPECT_THROW(CfgMgrParent().convertDic(items), std::runtime_error);
        std::vector<int> ids;
        for (const auto& [id, row] : items) ids.push_back(id);
        EXPECT_EQ(ids, c.idsLeft);
    }
}

TEST_F(ConvertDicTest, RandomTableFromFileFeedsItsGroups) {
    WriteTable("Loot", R"([
        {"Id": 1, "randomId": 7, "randomType": 2, "randomRes": 100, "probility": 0.5},
        {"Id": 2, "randomId": 8, "randomType": 1, "randomRes": 200, "probility": 0},
        {"Id": 3, "randomId": 7, "randomType": 2, "randomRes": 101, "probility": 0.5}])");
    InsertionOrderedMap<int, LootConfig> loot;
    CfgMgrParent mgr;
    mgr.convertDic(loot);
    mgr.InitRandom(loot);

    // ASSERT rather than EXPECT, since the next line indexes the second row.
    ASSERT_EQ(mgr.randomGroups.at(7).size(), 2u);
    EXPECT_EQ(mgr.randomGroups.at(7)[1].randomRes, 101);
    // The running sums in group 7 are 0.5 and 1.0, so 0.75 passes the first row and lands on the
    // second, 101.
    ScriptedDraws draws({0.75f});
    EXPECT_EQ(mgr.getRanRes(7), 101);

    mgr.InitRandom(loot);  // appends the same rows again
    EXPECT_EQ(mgr.randomGroups.at(7).size(), 4u);
    EXPECT_EQ(mgr.randomGroups.at(8).size(), 2u);
}

TEST(RandomCellTest, CopiesTheRowsFieldsByName) {
    const RandomCell cell(DropConfig{4, 0.25f});
    EXPECT_EQ(cell.Id, 4);
    EXPECT_EQ(cell.probility, 0.25f);
    EXPECT_EQ(cell.randomId, 0);
    EXPECT_EQ(cell.randomType, 0);
    EXPECT_EQ(cell.randomRes, 0);

    InsertionOrderedMap<int, LabelledConfig> labelled{{1, LabelledConfig{1, "x"}}};
    CfgMgrParent mgr;
    // A row field that RandomCell lacks, here label, is an error rather than being skipped.
    EXPECT_THROW(mgr.InitRandom(labelled), std::runtime_error);
}

// A row is hit when the running sum of weights is strictly above the draw. With 0.5, 0.25, 0.25 a
// draw of 0.5 is not below the first sum, so it moves on to 0.75 and gives 20. When no row is hit,
// or the hit row's result is 0, the last row's result is returned.
TEST(GetRanResTest, WeightedDraws) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        float draw;
        int expected;
    };
    const Case cases[] = {
        {"first row", {{kPrb, 10, 0.5f}, {kPrb, 20, 0.5f}}, 0.0f, 10},
        {"draw equal to a running sum goes on",
         {{kPrb, 10, 0.5f}, {kPrb, 20, 0.25f}, {kPrb, 30, 0.25f}},
         0.5f,
         20},
        {"past a total of 0.8: last row", {{kPrb, 10, 0.5f}, {kPrb, 20, 0.3f}}, 0.9f, 20},
        {"draw of 1 on a total of 1: last row", {{kPrb, 10, 0.5f}, {kPrb, 20, 0.5f}}, 1.0f, 20},
        {"hit without result: last row",
         {{kPrb, 0, 0.5f}, {kPrb, 10, 0.25f}, {kPrb, 30, 0.25f}},
         0.1f,
         30},
        {"unknown type", {{3, 10, 1.0f}}, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CfgMgrParent mgr = WithGroup(c.rows);
        ScriptedDraws draws({c.draw});
        EXPECT_EQ(mgr.getRanRes(1), c.expected);
    }
}

TEST(GetRanResTest, FirstRowAllDrawsUniformlyWhateverLaterRowsSay) {
    // Index 2 must give 30 although that row has weight 0, which shows that the weights play no
    // part here.
    CfgMgrParent mgr = WithGroup({{kAll, 10, 0.9f}, {kPrb, 0, 0.1f}, {kPrb, 30, 0}});
    ScriptedDraws draws({}, {1, 2});
    EXPECT_EQ(mgr.getRanRes(1), 0);  // a 0 is returned as it is
    EXPECT_EQ(mgr.getRanRes(1), 30);
    EXPECT_EQ(draws.ranges, (std::vector<std::pair<int, int>>{{0, 3}, {0, 3}}));
}

TEST(GetRanResTest, UnknownOrEmptyGroupFails) {
    CfgMgrParent mgr = WithGroup({{kPrb, 10, 1.0f}});
    EXPECT_THROW(mgr.getRanRes(2), std::out_of_range);
    EXPECT_THROW(mgr.getRanResArr(2, 1), std::out_of_range);
    // Indexing creates the group with no rows, so this covers an empty group as distinct from an
    // absent one.
    mgr.randomGroups[3];
    EXPECT_THROW(mgr.getRanRes(3), std::out_of_range);
}

TEST(GetRanResArrTest, EachRowOnceAndWeightsRestored) {
    // The rows are of type All, yet getRanResArr still draws by weight, unlike getRanRes.
    CfgMgrParent mgr = WithGroup({{kAll, 1, 0.5f}, {kAll, 2, 0.3f}, {kAll, 3, 0.2f}});
    {
        // 0.6 picks the 0.3 row; then 0.5/0.7 and 0.2/0.7 remain, and 0.8 picks the second.
        ScriptedDraws draws({0.6f, 0.8f, 0.5f});
        EXPECT_EQ(mgr.getRanResArr(1, 3), (std::vector<int>{2, 3, 1}));
        EXPECT_TRUE(draws.Exhausted());
    }
    // The script's scope has ended, so these rounds use the real generator; the fixed seed keeps
    // them repeatable.
    plat::Random::Seed(17);
    for (int round = 0; round < 50; ++round) {
        std::vector<int> drawn = mgr.getRanResArr(1, 3);
        // The order varies from round to round; only the set of results is fixed.
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3}));
    }
    // Compared exactly after 51 calls: weights recomputed by scaling back, instead of restored,
    // could drift by rounding.
    const std::vector<RandomCell>& group = mgr.randomGroups.at(1);
    EXPECT_EQ(group[0].probility, 0.5f);
    EXPECT_EQ(group[1].probility, 0.3f);
    EXPECT_EQ(group[2].probility, 0.2f);
}

// The opposite fallback to getRanRes: with a total of 0.8, a draw of 0.9 gives the first row, not
// the last. The weights are not scaled up to 1 before the first draw.
TEST(GetRanResArrTest, DrawPastTheTotalPicksTheFirstRow) {
    CfgMgrParent mgr = WithGroup({{kPrb, 10, 0.5f}, {kPrb, 20, 0.3f}});
    ScriptedDraws draws({0.9f});
    EXPECT_EQ(mgr.getRanResArr(1, 1), (std::vector<int>{10}));
}

TEST(GetRanResArrTest, MoreResultsThanRowsFailsAndKeepsTheWeights) {
    CfgMgrParent mgr = WithGroup({{kPrb, 10, 0.5f}, {kPrb, 20, 0.5f}});
    // Two values for two rows: the third pick must throw without drawing, or the empty script
    // would fail the test too.
    ScriptedDraws draws({0.1f, 0.1f});
    EXPECT_THROW(mgr.getRanResArr(1, 3), std::out_of_range);
    EXPECT_EQ(mgr.randomGroups.at(1)[1].probility, 0.5f);
}

TEST(DbToPerctTxtTest, Texts) {
    // The number is multiplied by 100, loses its sign and is shown with up to 15 significant
    // digits. 1e12 becomes 1e14, which still fits in 15 digits, while 1e13 becomes 1e15 and
    // switches to exponent form, as does the very small 1e-7.
    const std::pair<double, const char*> cases[] = {
        {0.25, "25%"},
        {-0.5, "50%"},
        {0.123, "12.3%"},
        {1, "100%"},
        {0, "0%"},
        {1e-7, "1E-05%"},
        {1e13, "1E+15%"},
        {1.0 / 3, "33.3333333333333%"},
        {1e12, "100000000000000%"},
    };
    for (const auto& [num, text] : cases) EXPECT_EQ(CfgMgrParent::DbToPerctTxt(num), text) << num;
}

TEST(GetRandomIdTest, FirstThresholdAboveTheDraw) {
    const InsertionOrderedMap<int, float> thresholds{{7, 0.2f}, {8, 0.5f}, {9, 1.0f}};
    // Thresholds are cumulative and must be strictly above the draw: 0.2 skips key 7 and gives 8,
    // and 1.0 finds none, giving 0.
    const std::pair<float, int> cases[] = {{0.0f, 7}, {0.2f, 8}, {0.49f, 8}, {0.5f, 9}, {1.0f, 0}};
    for (const auto& [draw, key] : cases) {
        ScriptedDraws draws({draw});
        EXPECT_EQ(SomeUtils::GetRandomId(thresholds), key) << draw;
    }

    // The second value is there in case the empty list draws as well; the test does not require
    // that it does.
    ScriptedDraws draws({0.1f, 0.1f});
    EXPECT_EQ(SomeUtils::GetRandomId({{9, 1.0f}, {7, 0.2f}}), 9);  // order added, not key order
    EXPECT_EQ(SomeUtils::GetRandomId({}), 0);
}

TEST(RollTest, TrueWhenTheDrawIsAtMostTheProbability) {
    struct Case {
        double probability;
        float draw;
        bool expected;
    };
    // The bound is inclusive, so probability 0 still succeeds on a draw of exactly 0. 0.1f widened
    // to double is slightly more than 0.1, so the last case would fail if compared as doubles.
    const Case cases[] = {
        {0.5, 0.5f, true}, {0.5, 0.51f, false}, {0, 0.0f, true},   {0, 1e-7f, false},
        {1, 1.0f, true},   {2, 1.0f, true},     {0.1, 0.1f, true},  // compared as floats
    };
    for (const Case& c : cases) {
        ScriptedDraws draws({c.draw});
        EXPECT_EQ(VMath::Roll(c.probability), c.expected) << c.probability << " " << c.draw;
    }
}

// A piece is read as a decimal number parse reads it: white space around it
// and one leading sign are part of the number; anything else is a format error.
TEST(SpliteCfgTest, PiecesReadAsDecimalNumbers) {
    struct Case {
        const char* text;
        std::vector<int> numbers;
    };
    const Case accepted[] = {
        {"3|5|8", {3, 5, 8}},
        {"7", {7}},
        {"-2|0", {-2, 0}},
        {"3| 5", {3, 5}},
        {" 3|5", {3, 5}},
        {"+3|5", {3, 5}},
        {"3|5 ", {3, 5}},
        {"\t3 |\n-5\r", {3, -5}},
        {"+0", {0}},
        {"-0", {0}},
        {"2147483647", {2147483647}},
    };
    for (const Case& c : accepted) EXPECT_EQ(SomeUtils::SpliteCfg(c.text), c.numbers) << c.text;

    // Empty pieces, a sign without digits or apart from them, and values beyond int all raise the
    // same exception type; one bad piece rejects the whole text.
    for (const char* text : {"", "3||5", "3|", "a", "3.5", "99999999999", " ", "+", "-", "+-3",
                             "-+3", "++3", "3 5", "+ 3", "- 3", "0x10", "3|5x", "\v"}) {
        EXPECT_THROW(SomeUtils::SpliteCfg(text), std::invalid_argument) << text;
    }

    EXPECT_EQ(SomeUtils::SpliteCfgToDb("0.5|1.25"), (std::vector<double>{0.5, 1.25}));
    EXPECT_EQ(SomeUtils::SpliteCfgToDb("2"), (std::vector<double>{2}));
    EXPECT_EQ(SomeUtils::SpliteCfgToDb(" +0.5| -1.25 "), (std::vector<double>{0.5, -1.25}));
    for (const char* text : {"", "0.5|", "x", "1.5y", "+-1", " ", "1 .5"}) {
        EXPECT_THROW(SomeUtils::SpliteCfgToDb(text), std::invalid_argument) << text;
    }
}

// Init with no table files present must succeed and leave no groups, and Ins() must return the
// same object before and after it.
TEST(CfgMgrExampleTest, OneManagerWithoutTables) {
    plat::Context context;
    CfgMgrExample& mgr = CfgMgrExample::Ins();
    mgr.Init();
    EXPECT_EQ(&CfgMgrExample::Ins(), &mgr);
    EXPECT_TRUE(mgr.randomGroups.empty());
}

}  // namespace
