/*
 * Checks the conversion between a row struct and JSON through a table that pairs field names with
 * member pointers. LevelRow supplies that table, and the same table serves single members, whole
 * objects and arrays of rows. The cases run from reading one member up to the text of an error in
 * a list of rows. Much of the weight lies on refusal: a value of the wrong type or range must
 * throw instead of being converted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/json_rows.h"
#include "platform/reflect.h"

namespace {

// The defaults for weight and name differ from zero and empty, so a test can tell a field that was
// left alone from one that was read as nothing.
struct LevelRow {
    int Id = 0;
    float weight = 1.5f;
    bool locked = false;
    std::string name = "none";

    // The table is a function-local static, built on the first call and alive until the program
    // ends, so pointers that FindField returns into it stay valid between calls.
    static const plat::FieldTable<LevelRow>& Fields() {
        static const plat::FieldTable<LevelRow> table{
            .fields = {plat::Field("Id", &LevelRow::Id), plat::Field("weight", &LevelRow::weight),
                       plat::Field("locked", &LevelRow::locked),
                       plat::Field("name", &LevelRow::name)},
        };
        return table;
    }
};

// Turns the outcome of a read into text, so that a table of cases can compare messages. Only
// std::runtime_error is caught; any other exception escapes and fails the calling test.
std::string ErrorOf(std::string_view text) {
    try {
        plat::ReadJsonRows<LevelRow>(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(FieldTable, ReadsAndWritesThroughTheTable) {
    LevelRow row;
    const plat::Member<LevelRow>* id = LevelRow::Fields().FindField("Id");
    ASSERT_NE(id, nullptr);
    id->set(row, std::any(42));
    EXPECT_EQ(std::any_cast<int>(id->get(row)), 42);
    EXPECT_EQ(id->type, std::type_index(typeid(int)));
    // The std::any must hold the field's exact type: the text "42" is refused, not parsed.
    EXPECT_THROW(id->set(row, std::any(std::string("42"))), std::runtime_error);
    EXPECT_EQ(LevelRow::Fields().FindField("id"), nullptr) << "names match exactly";
}

TEST(FieldTable, JsonRoundTrip) {
    LevelRow row{7, 0.25f, true, "七"};
    const nlohmann::json json = plat::ToJson(row);
    // Parsed values are compared, not text, so key order and spacing play no part.
    EXPECT_EQ(json, nlohmann::json::parse(R"({"Id":7,"weight":0.25,"locked":true,"name":"七"})"));
    LevelRow back;
    plat::FromJson(json, back, plat::MissingField::Fail);
    EXPECT_EQ(back.Id, 7);
    EXPECT_EQ(back.weight, 0.25f);
    EXPECT_TRUE(back.locked);
    EXPECT_EQ(back.name, "七");
}

// A stored value that does not fit its field is an error, never a different value.
TEST(FieldTable, JsonValuesMustFitTheirField) {
    EXPECT_EQ(plat::JsonValueAs<float>(nlohmann::json(2)), 2.0f);
    // The lowest int is spelled -2147483647 - 1 because 2147483648 by itself does not fit an int.
    EXPECT_EQ(plat::JsonValueAs<int>(nlohmann::json(-2147483648LL)), -2147483647 - 1);
    // A number with a whole value is that whole number, however it is written.
    EXPECT_EQ(plat::JsonValueAs<int>(nlohmann::json::parse("7.0")), 7);
    EXPECT_EQ(plat::JsonValueAs<int>(nlohmann::json::parse("-2147483648.0")), -2147483647 - 1);
    EXPECT_EQ(plat::JsonValueAs<int>(nlohmann::json::parse("2147483647.0")), 2147483647);
    EXPECT_EQ(plat::JsonValueAs<std::uint8_t>(nlohmann::json::parse("2.55e2")), 255);
    // Each entry misses in its own way: 1e10 is whole but too large, 2147483648 is one past the
    // top, -2147483649.0 one past the bottom, and the last three are not numbers.
    for (const char* bad :
         {"3.5", "1e10", "2147483648", "2147483648.0", "-2147483649.0", "\"7\"", "true", "null"})
        EXPECT_THROW(plat::JsonValueAs<int>(nlohmann::json::parse(bad)), std::runtime_error) << bad;
    // Both ends of the 0 to 255 range are passed by one; a plain cast would have turned -1 into
    // 255.
    for (const char* bad : {"256.0", "-1.0", "0.5"})
        EXPECT_THROW(plat::JsonValueAs<std::uint8_t>(nlohmann::json::parse(bad)),
                     std::runtime_error)
            << bad;
    EXPECT_THROW(plat::JsonValueAs<bool>(nlohmann::json(1)), std::runtime_error);
    EXPECT_THROW(plat::JsonValueAs<std::string>(nlohmann::json(1)), nlohmann::json::exception);
}

TEST(FieldTable, UnknownKeysFailOrAreSkippedAsAsked) {
    const nlohmann::json json = nlohmann::json::parse(R"({"Id": 7, "extra": 1})");
    LevelRow row;
    EXPECT_THROW(plat::FromJson(json, row, plat::MissingField::KeepValue), std::runtime_error);
    // Id is a known key, and sorts before "extra" in the parsed object, yet it is still 0 here:
    // the unknown key has to be found before the first assignment.
    EXPECT_EQ(row.Id, LevelRow{}.Id) << "refused before any field is set";
    plat::FromJson(json, row, plat::MissingField::KeepValue, plat::UnknownKey::Ignore);
    EXPECT_EQ(row.Id, 7);
}

TEST(JsonRows, ReadsRowsInOrderKeepingDefaultsForMissingKeys) {
    const auto rows = plat::ReadJsonRows<LevelRow>(R"([{"Id": 3, "name": "a"}, {"Id": 1}])");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Id, 3);
    EXPECT_EQ(rows[0].name, "a");
    EXPECT_EQ(rows[0].weight, 1.5f);
    EXPECT_EQ(rows[1].Id, 1);
    EXPECT_EQ(rows[1].name, "none");
    EXPECT_TRUE(plat::ReadJsonRows<LevelRow>("[]").empty());
}

TEST(JsonRows, ErrorsNameWhatIsWrongAndWhere) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Rows count from 1 in messages, so a bad second element reads "row 2". The messages are
    // matched as substrings, which leaves the rest of the wording free.
    const Case cases[] = {
        {R"([{"Id": 1},)", "malformed text"},
        {"", "malformed text"},
        {R"({"Id": 1})", "expected an array of rows, found object"},
        {R"([{"Id": 1}, 5])", "row 2: expected a JSON object"},
        {R"([{"Id": 1}, {"Id": 2, "colour": 3}])", "row 2: unknown field 'colour'"},
        {R"([{"Id": "1"}])", "row 1: 'Id': expected a whole number"},
        {R"([{"Id": 1, "name": 5}])", "row 1: 'name':"},
    };
    for (const Case& c : cases)
        EXPECT_NE(ErrorOf(c.text).find(c.message), std::string::npos)
            << c.text << " gave: " << ErrorOf(c.text);
}

}  // namespace
