#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "data_test_support.h"
#include "platform/save_store.h"

namespace {
namespace fs = std::filesystem;
using plat::SaveStore;
using plat::SaveStoreError;
using testsupport::FileCallsOf;
using testsupport::ReadFile;
using testsupport::WithFailingFileCall;
using testsupport::WriteFile;

struct Record {
    int level = 1;
    std::string note;

    static const plat::FieldTable<Record>& Fields() {
        static const plat::FieldTable<Record> table{
            .fields = {plat::Field("level", &Record::level), plat::Field("note", &Record::note)},
        };
        return table;
    }
};

class SaveStoreTest : public ::testing::Test {
  protected:
    SaveStoreError::Kind ReadErrorKind(const std::string& key, std::string* message = nullptr) {
        try {
            SaveStore::Read<Record>(key);
        } catch (const SaveStoreError& e) {
            if (message) *message = e.what();
            return e.kind();
        }
        ADD_FAILURE() << "read of '" << key << "' did not fail";
        return SaveStoreError::Kind::WriteFailed;
    }
    // Files other than the records themselves, such as leftover temporary files.
    int StrayFiles() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().front() == '.') ++count;
        return count;
    }

    testsupport::TempSaveFolder folder;
};

TEST_F(SaveStoreTest, WritesOneJsonFilePerKeyAndReadsItBack) {
    SaveStore::Write("save", Record{7, "第七关"});
    EXPECT_EQ(SaveStore::PathOf("save"), folder.path() / "save.json");
    EXPECT_EQ(nlohmann::json::parse(ReadFile(folder.path() / "save.json")),
              nlohmann::json::parse(R"({"level": 7, "note": "第七关"})"));
    const Record back = SaveStore::Read<Record>("save");
    EXPECT_EQ(back.level, 7);
    EXPECT_EQ(back.note, "第七关");

    SaveStore::Write("save", Record{8, ""});
    EXPECT_EQ(SaveStore::Read<Record>("save").level, 8);
    EXPECT_EQ(StrayFiles(), 0);
}

TEST_F(SaveStoreTest, CreatesTheFolderOnFirstWrite) {
    SaveStore::SetFolder(folder.path() / "nested" / "deeper");
    SaveStore::Write("save", Record{});
    EXPECT_TRUE(fs::exists(folder.path() / "nested" / "deeper" / "save.json"));
}

TEST(SaveStoreFolder, DefaultsToTheUsersDataFolder) {
    SaveStore::SetFolder({});
    {
        testsupport::ScopedEnv data("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(SaveStore::Folder(), fs::path("/data/home/spotdiff"));
    }
    testsupport::ScopedEnv noData("XDG_DATA_HOME", "");
    testsupport::ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(SaveStore::Folder(), fs::path("/home/player/.local/share/spotdiff"));
    testsupport::ScopedEnv noHome("HOME", nullptr);
    EXPECT_THROW(SaveStore::Folder(), std::runtime_error);
}

TEST_F(SaveStoreTest, ReadFailuresAreDistinct) {
    std::string message;
    EXPECT_EQ(ReadErrorKind("save", &message), SaveStoreError::Kind::Missing);
    EXPECT_NE(message.find("nothing stored under 'save'"), std::string::npos) << message;

    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"level\": 3, ", "is not valid JSON"},
        {"", "is not valid JSON"},
        {R"({"level": 1e400})", "is not valid JSON"},  // beyond a double
        {R"({"level": "3", "note": ""})", "'level': expected a whole number"},
        {R"({"level": 3.5, "note": ""})", "'level': expected a whole number"},
        {R"({"level": 3, "note": 4})", "'note'"},
        {R"([1, 2])", "expected a JSON object"},
        {R"("level")", "expected a JSON object"},
    };
    for (const Case& c : cases) {
        WriteFile(folder.path() / "save.json", c.text);
        EXPECT_EQ(ReadErrorKind("save", &message), SaveStoreError::Kind::Unreadable) << c.text;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << " gave: " << message;
    }
}

// A record a newer or older version wrote, or a hand edit, still reads.
TEST_F(SaveStoreTest, HarmlessDifferencesReadAsTheRecord) {
    struct Case {
        const char* text;
        int level;
        const char* note;
    };
    const Case cases[] = {
        {R"({"level": 7, "note": "n", "extra": 1})", 7, "n"},  // unknown keys are skipped
        {R"({"level": 7.0, "note": "n"})", 7, "n"},            // an integral number
        {R"({"level": -0.0, "note": "n"})", 0, "n"},
        {R"({"note": "n"})", 1, "n"},  // a missing field keeps the fresh value
        {R"({"level": 7})", 7, ""},
        {"{}", 1, ""},
    };
    for (const Case& c : cases) {
        WriteFile(folder.path() / "save.json", c.text);
        Record back;
        ASSERT_NO_THROW(back = SaveStore::Read<Record>("save")) << c.text;
        EXPECT_EQ(back.level, c.level) << c.text;
        EXPECT_EQ(back.note, c.note) << c.text;
    }
}

// Fields before the one of the wrong kind keep what was read, the others what they had.
TEST_F(SaveStoreTest, ReadIntoKeepsTheFieldsReadBeforeABadOne) {
    WriteFile(folder.path() / "save.json", R"({"note": 3, "level": 5})");
    Record record{2, "had"};
    EXPECT_THROW(SaveStore::ReadInto("save", record), SaveStoreError);
    EXPECT_EQ(record.level, 5);
    EXPECT_EQ(record.note, "had");
}

// A file that is there but cannot be opened or read now is not a damaged record.
TEST_F(SaveStoreTest, AFileThatCannotBeOpenedOrReadIsInaccessible) {
    SaveStore::Write("save", Record{3, "old"});
    struct Case {
        const char* call;
        int error;
        const char* message;
    };
    const Case cases[] = {
        {"open record", EIO, "cannot open"},
        {"open record", EMFILE, "Too many open files"},
        {"read record", EIO, "cannot read"},
    };
    const std::vector<std::string> calls = FileCallsOf([] { SaveStore::Read<Record>("save"); });
    for (const Case& c : cases) {
        const int call = testsupport::FileCallNumber(calls, c.call);
        ASSERT_NE(call, 0) << c.call;
        std::string message;
        SaveStoreError::Kind kind{};
        WithFailingFileCall(call, c.error, [&] { kind = ReadErrorKind("save", &message); });
        EXPECT_EQ(kind, SaveStoreError::Kind::Inaccessible) << c.call;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    EXPECT_EQ(SaveStore::Read<Record>("save").note, "old");
}

// Text that is not UTF-8 cannot be written as JSON: the store's own error, the old file whole.
TEST_F(SaveStoreTest, TextThatIsNotUtf8FailsAsAWrite) {
    SaveStore::Write("save", Record{3, "old"});
    try {
        SaveStore::Write("save", Record{4, "\xFF\xFE"});
        ADD_FAILURE() << "write did not fail";
    } catch (const SaveStoreError& e) {
        EXPECT_EQ(e.kind(), SaveStoreError::Kind::WriteFailed);
    }
    EXPECT_EQ(SaveStore::Read<Record>("save").level, 3);
    EXPECT_EQ(StrayFiles(), 0);
}

// The new file is in place once renamed; only its durability is in doubt.
TEST_F(SaveStoreTest, AFolderSyncFailingAfterTheRenameStillCountsAsWritten) {
    const std::vector<std::string> calls = FileCallsOf([] {
        EXPECT_EQ(SaveStore::Write("save", Record{4, "new"}).notDurable, std::nullopt);
    });
    for (const char* name : {"open folder", "fsync folder"}) {
        const int call = testsupport::FileCallNumber(calls, name);
        ASSERT_NE(call, 0) << name;
        SaveStore::Written written;
        WithFailingFileCall(call, EIO, [&] {
            EXPECT_NO_THROW(written = SaveStore::Write("save", Record{5, "newer"})) << name;
        });
        ASSERT_TRUE(written.notDurable) << name;
        EXPECT_NE(written.notDurable->find("Input/output error"), std::string::npos)
            << *written.notDurable;
        EXPECT_EQ(SaveStore::Read<Record>("save").level, 5) << name;
    }
}

TEST_F(SaveStoreTest, KeysThatAreNotPlainNamesAreRefused) {
    for (const char* key : {"", "../save", "a/b", ".hidden", "save json"})
        EXPECT_THROW(SaveStore::PathOf(key), std::invalid_argument) << key;
}

// A write that fails part-way (here: the file-size limit, like a full disk)
// leaves the previous file whole and no temporary file behind.
TEST_F(SaveStoreTest, FailedWriteLeavesThePreviousFileWhole) {
    SaveStore::Write("save", Record{3, "old"});
    const std::string before = ReadFile(folder.path() / "save.json");

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    std::string message;
    try {
        SaveStore::Write("save", Record{4, "a note long enough to pass the limit"});
    } catch (const SaveStoreError& e) {
        message = e.what();
        EXPECT_EQ(e.kind(), SaveStoreError::Kind::WriteFailed);
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    EXPECT_EQ(ReadFile(folder.path() / "save.json"), before);
    EXPECT_EQ(StrayFiles(), 0);
}

TEST_F(SaveStoreTest, WriteIntoAFolderThatCannotExistFails) {
    WriteFile(folder.path() / "plain-file", "x");
    SaveStore::SetFolder(folder.path() / "plain-file" / "saves");
    try {
        SaveStore::Write("save", Record{});
        ADD_FAILURE() << "write did not fail";
    } catch (const SaveStoreError& e) {
        EXPECT_EQ(e.kind(), SaveStoreError::Kind::WriteFailed);
        EXPECT_NE(std::string(e.what()).find("Not a directory"), std::string::npos) << e.what();
    }
}

TEST_F(SaveStoreTest, KeepAsideMovesTheFileToAFreeName) {
    EXPECT_EQ(SaveStore::KeepAside("save"), std::nullopt);
    WriteFile(folder.path() / "save.json", "first");
    EXPECT_EQ(SaveStore::KeepAside("save"), folder.path() / "save.unreadable-1.json");
    WriteFile(folder.path() / "save.json", "second");
    EXPECT_EQ(SaveStore::KeepAside("save"), folder.path() / "save.unreadable-2.json");
    EXPECT_FALSE(fs::exists(folder.path() / "save.json"));
    EXPECT_EQ(ReadFile(folder.path() / "save.unreadable-1.json"), "first");
    EXPECT_EQ(ReadFile(folder.path() / "save.unreadable-2.json"), "second");
}

// The count of aside names has no end: a thousand kept files are no reason to give up.
TEST_F(SaveStoreTest, KeepAsideFindsANamePastAThousandKeptFiles) {
    for (int n = 1; n <= 1000; ++n)
        WriteFile(folder.path() / ("save.unreadable-" + std::to_string(n) + ".json"), "old");
    WriteFile(folder.path() / "save.json", "damaged");
    EXPECT_EQ(SaveStore::KeepAside("save"), folder.path() / "save.unreadable-1001.json");
    EXPECT_EQ(ReadFile(folder.path() / "save.unreadable-1001.json"), "damaged");
}

// Only names of the store's own temporary pattern for the key go.
TEST_F(SaveStoreTest, RemoveLeftoversTakesOnlyTheStoresOwnTemporaryFiles) {
    const char* const leftovers[] = {".save.json.AbC123", ".save.json.x9Y8z7"};
    const char* const others[] = {
        ".save.json.ab", ".save.json.AbC1234",     ".save.json.Ab-123", ".other.json.AbC123",
        "save.json",     "save.unreadable-1.json", "save.json.AbC123"};
    for (const char* name : leftovers) WriteFile(folder.path() / name, "{}");
    for (const char* name : others) WriteFile(folder.path() / name, "{}");
    EXPECT_EQ(SaveStore::RemoveLeftovers("save"), 2);
    for (const char* name : leftovers) EXPECT_FALSE(fs::exists(folder.path() / name)) << name;
    for (const char* name : others) EXPECT_TRUE(fs::exists(folder.path() / name)) << name;
    EXPECT_EQ(SaveStore::RemoveLeftovers("save"), 0);

    SaveStore::SetFolder(folder.path() / "not-made-yet");
    EXPECT_EQ(SaveStore::RemoveLeftovers("save"), 0);
}

}  // namespace
