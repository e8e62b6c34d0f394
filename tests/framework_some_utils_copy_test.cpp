/*
 * Tests the MD5 text helpers and three ways of copying values between objects. CopyFieldObjToObj
 * matches fields by name across unrelated classes, CopyField copies within a class or into a
 * derived one, and CopyProp goes through getters and setters. What gets copied is listed in the
 * static table that a class returns from Fields(), and it is handled in table order. A value that
 * cannot be copied raises std::runtime_error, and what was copied before it stays in the target.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/some_utils_copy.h"

namespace {

TEST(Md5Texts, DigestsOfKnownTexts) {
    struct Case {
        const char* text;
        const char* sum;
        // The 16 characters after the first 8 of the full sum, in upper case. For "abc" the sum
        // starts with 90015098, which is skipped; 3cd24fb0d6963f7d becomes the result and the last
        // 8 characters are dropped.
        const char* middle;
    };
    const Case cases[] = {
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "3CD24FB0D6963F7D"},
        {"", "d41d8cd98f00b204e9800998ecf8427e", "8F00B204E9800998"},
        {"存档！！", "12344193e29f72f6f1f9298055aa15ad", "E29F72F6F1F92980"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
         "372BB6826BD81D35"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SomeUtils::Md5Sum(c.text), c.sum) << c.text;
        EXPECT_EQ(SomeUtils::GetMd5Str1(c.text), c.middle) << c.text;
    }
}

// A row of a random table and a cell with more fields: matched by name only.
struct ChanceRow {
    int Id = 0;
    float probility = 0;
    // Builds the table once, on the first call, and hands out the same one afterwards. The texts
    // in it are the names used for matching.
    static const plat::FieldTable<ChanceRow>& Fields() {
        static const plat::FieldTable<ChanceRow> table{
            .fields = {plat::Field("Id", &ChanceRow::Id),
                       plat::Field("probility", &ChanceRow::probility)},
        };
        return table;
    }
};

// Has every field of ChanceRow plus two more, which a copy from that row has to leave alone.
struct Cell {
    int Id = 0;
    int randomId = 0;
    int randomRes = 0;
    float probility = 0;
    static const plat::FieldTable<Cell>& Fields() {
        static const plat::FieldTable<Cell> table{
            .fields = {plat::Field("Id", &Cell::Id), plat::Field("randomId", &Cell::randomId),
                       plat::Field("randomRes", &Cell::randomRes),
                       plat::Field("probility", &Cell::probility)},
        };
        return table;
    }
};

// Fields in this order: one the cell has, one it lacks, one it has again.
struct OddRow {
    // Belongs to the class and not to a row, so it is listed with StaticField; the copy treats it
    // as a source field like the others.
    inline static int version = 4;
    int Id = 0;
    int colour = 0;
    int randomId = 0;
    std::string probility;
    static const plat::FieldTable<OddRow>& Fields() {
        static const plat::FieldTable<OddRow> table{
            .fields = {plat::StaticField<OddRow>("version", &OddRow::version),
                       plat::Field("Id", &OddRow::Id), plat::Field("colour", &OddRow::colour),
                       plat::Field("randomId", &OddRow::randomId),
                       plat::Field("probility", &OddRow::probility)},
        };
        return table;
    }
};

// Turns the exception into its text so that a test can search the message. A copy that succeeds
// gives "no error", which fails those searches. Exceptions not derived from std::runtime_error
// pass through.
std::string CopyError(const auto& from, auto& to) {
    try {
        SomeUtils::CopyFieldObjToObj(from, to);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(CopyFieldObjToObj, SetsExactlyTheSourcesFields) {
    Cell cell;
    SomeUtils::CopyFieldObjToObj(ChanceRow{7, 0.25f}, cell);
    EXPECT_EQ(cell.Id, 7);
    // 0.25 has an exact binary form, so comparing for equality is fine.
    EXPECT_EQ(cell.probility, 0.25f);
    EXPECT_EQ(cell.randomId, 0);
    EXPECT_EQ(cell.randomRes, 0);
}

TEST(CopyFieldObjToObj, StopsAtTheFirstFieldTheTargetCannotTake) {
    // Takes the first two fields of OddRow and lacks the third, colour, so the copy fails in the
    // middle of the table.
    struct Versioned {
        int version = 0;
        int Id = 0;
        static const plat::FieldTable<Versioned>& Fields() {
            static const plat::FieldTable<Versioned> table{
                .fields = {plat::Field("version", &Versioned::version),
                           plat::Field("Id", &Versioned::Id)},
            };
            return table;
        }
    };
    OddRow row;
    row.Id = 5;
    row.randomId = 9;
    Versioned versioned;
    // The copy sets version to 4 and Id to 5, then stops at colour. The fields listed after colour
    // are not reached.
    const std::string lacking = CopyError(row, versioned);
    EXPECT_NE(lacking.find("field 'colour'"), std::string::npos) << lacking;
    EXPECT_NE(lacking.find("has no public namesake"), std::string::npos) << lacking;
    EXPECT_EQ(versioned.version, 4) << "class-wide fields of the source are copied too";
    EXPECT_EQ(versioned.Id, 5) << "copied before the error";

    Cell cell;
    // Cell has no version, the first field in the row's table, so this copy fails at once and
    // names that field.
    const std::string missing = CopyError(row, cell);
    EXPECT_NE(missing.find("'version'"), std::string::npos) << missing;

    struct Typed {
        int Id = 0;
        float probility = 0;
        static const plat::FieldTable<Typed>& Fields() {
            static const plat::FieldTable<Typed> table{
                .fields = {plat::Field("Id", &Typed::Id),
                           plat::Field("probility", &Typed::probility)},
            };
            return table;
        }
    };
    // Has the same field names as Typed, but probility is text here and a float there. A matching
    // name is not enough: the types must agree, and "0.5" is not parsed.
    struct StringlyRow {
        int Id = 3;
        std::string probility = "0.5";
        static const plat::FieldTable<StringlyRow>& Fields() {
            static const plat::FieldTable<StringlyRow> table{
                .fields = {plat::Field("Id", &StringlyRow::Id),
                           plat::Field("probility", &StringlyRow::probility)},
            };
            return table;
        }
    };
    Typed typed;
    const std::string mismatch = CopyError(StringlyRow{}, typed);
    // The message has to name the field and both types, so that a mismatch can be found from the
    // text alone.
    EXPECT_NE(mismatch.find("'probility'"), std::string::npos) << mismatch;
    EXPECT_NE(mismatch.find("std::string"), std::string::npos) << mismatch;
    EXPECT_NE(mismatch.find("float"), std::string::npos) << mismatch;
    // Id comes before the mismatch in the table, so its value 3 has already arrived.
    EXPECT_EQ(typed.Id, 3);
}

struct Base {
    int level = 0;
    std::string name;
    static const plat::FieldTable<Base>& Fields() {
        static const plat::FieldTable<Base> table{
            .fields = {plat::Field("level", &Base::level), plat::Field("name", &Base::name)},
        };
        return table;
    }
};

// Has no table of its own. Derived::Fields() is the inherited one, which does not list extra.
struct Derived : Base {
    int extra = 0;
};

struct WithConst {
    int level = 0;
    // A const member removes the class's copy assignment, so the values can only be carried over
    // field by field.
    const int build = 12;
    int after = 0;
    static const plat::FieldTable<WithConst>& Fields() {
        static const plat::FieldTable<WithConst> table{
            .fields = {plat::Field("level", &WithConst::level),
                       plat::Field("build", &WithConst::build),
                       plat::Field("after", &WithConst::after)},
        };
        return table;
    }
};

TEST(CopyField, CopiesIntoTheSameClassOrADerivedOne) {
    Base from;
    from.level = 4;
    from.name = "四";
    Derived to;
    // A value other than the default, to show that the copy leaves the derived part untouched.
    to.extra = 9;
    SomeUtils::CopyField(from, to);
    EXPECT_EQ(to.level, 4);
    EXPECT_EQ(to.name, "四");
    EXPECT_EQ(to.extra, 9);

    WithConst source{5, 12, 6}, target;
    // The table order is level, build, after. Level becomes 5, the const build raises the error,
    // and after keeps its 0 although the source holds 6.
    EXPECT_THROW(SomeUtils::CopyField(source, target), std::runtime_error);
    EXPECT_EQ(target.level, 5) << "copied before the read-only field";
    EXPECT_EQ(target.after, 0);
}

class Settings {
  public:
    int volume() const { return volume_; }
    void setVolume(int value) { volume_ = value; }
    std::string lang() const { return lang_; }
    void setLang(const std::string& value) { lang_ = value; }
    // Lists properties instead of fields: the data is private and can be reached only through the
    // accessors.
    static const plat::FieldTable<Settings>& Fields() {
        static const plat::FieldTable<Settings> table{
            .properties = {plat::Property<Settings>("volume", &Settings::volume,
                                                    &Settings::setVolume),
                           plat::Property<Settings>("lang", &Settings::lang, &Settings::setLang)},
        };
        return table;
    }

  private:
    // The defaults differ from the 9 and "en" used in the test, so a copy that did nothing would
    // be noticed.
    int volume_ = 5;
    std::string lang_ = "zh";
};

class FrozenSettings {
  public:
    int volume = 5;
    // Registered below with a getter and no setter, which makes it a read-only property.
    int answer() const { return 42; }
    static const plat::FieldTable<FrozenSettings>& Fields() {
        static const plat::FieldTable<FrozenSettings> table{
            .properties = {plat::Property<FrozenSettings>(
                               "volume", [](const FrozenSettings& s) { return s.volume; },
                               [](FrozenSettings& s, int v) { s.volume = v; }),
                           plat::Property<FrozenSettings>("answer", &FrozenSettings::answer)},
        };
        return table;
    }
};

TEST(CopyProp, CopiesEveryPropertyThroughItsSetter) {
    Settings from, to;
    from.setVolume(9);
    from.setLang("en");
    SomeUtils::CopyProp(from, to);
    EXPECT_EQ(to.volume(), 9);
    EXPECT_EQ(to.lang(), "en");

    FrozenSettings source, target;
    source.volume = 1;
    // Volume is listed first and is already set to 1, in place of its default 5, when answer
    // raises the error.
    EXPECT_THROW(SomeUtils::CopyProp(source, target), std::runtime_error);
    EXPECT_EQ(target.volume, 1) << "copied before the read-only property";
}

}  // namespace
