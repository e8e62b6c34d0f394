#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "data_test_support.h"
#include "platform/save_store.h"

namespace {
namespace fs = std::filesystem;
using plat::SaveStore;
using plat::SaveStoreError;
using testsupport::ReadFile;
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
        {"{}", "lacks field 'level'"},
        {R"({"level": 3})", "lacks field 'note'"},
        {R"({"level": "3", "note": ""})", "'level': expected a whole number"},
        {R"([1, 2])", "expected a JSON object"},
    };
    for (const Case& c : cases) {
        WriteFile(folder.path() / "save.json", c.text);
        EXPECT_EQ(ReadErrorKind("save", &message), SaveStoreError::Kind::Unreadable) << c.text;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << " gave: " << message;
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

}  // namespace
