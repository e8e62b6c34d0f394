/*
 * Exercises a store that keeps one JSON file per key in a folder, working on real files. The store
 * is reached through static calls that share one current folder, and setting the folder also
 * starts a new run, which matters for the cleanup of temporary files. Tests first put a file in
 * place, through the store or directly, then look at the result, the error kind and what is left
 * on disk. Failures come from damaged text, from injected errors in numbered file calls and from a
 * real file-size limit.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data_test_support.h"
#include "platform/errno_text.h"
#include "platform/log.h"
#include "platform/save_store.h"

namespace {
namespace fs = std::filesystem;
using plat::SaveStore;
using plat::SaveStoreError;
using testsupport::CountOf;
using testsupport::FileCallsOf;
using testsupport::ReadFile;
using testsupport::WithFailingFileCall;
using testsupport::WithLastingFailure;
using testsupport::WriteFile;

// A fresh Record has level 1 and an empty note; reads that find a field missing are expected to
// give these values.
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
    // Reads the key as a Record and returns the kind of the error, with its text in message if the
    // caller passes one. If nothing is thrown the test is marked failed, and WriteFailed is
    // returned because no caller here expects it from a read.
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
        // Temporary files are told apart by their leading dot, which neither a record nor a file
        // kept aside has.
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().front() == '.') ++count;
        return count;
    }

    // GoogleTest builds a new fixture for each test, so each one starts with its own folder
    // object.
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

    // The second write replaces the first under the same key, and the count of stray files shows
    // that the temporary file is gone after a successful write.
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
    // An empty path brings back the default folder. This test stands outside the fixture because
    // it needs that default, not a temporary folder; it only asks for the path and writes nothing.
    SaveStore::SetFolder({});
    {
        testsupport::ScopedEnv data("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(SaveStore::Folder(), fs::path("/data/home/spotdiff"));
    }
    // An empty XDG_DATA_HOME counts as not set, so the path is built from HOME. Once HOME is gone
    // too there is nothing to build from, and Folder throws.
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
    // Text that does not parse and JSON whose values do not fit the record give the same kind,
    // Unreadable; only the message tells them apart. A null is refused for the number here,
    // although a null note is accepted further down.
    const Case cases[] = {
        {"{\"level\": 3, ", "is not valid JSON"},
        {"", "is not valid JSON"},
        {R"({"level": 1e400})", "is not valid JSON"},  // beyond a double
        {R"({"level": "3", "note": ""})", "'level': expected a whole number"},
        {R"({"level": 3.5, "note": ""})", "'level': expected a whole number"},
        {R"({"level": 3, "note": 4})", "'note'"},
        {R"({"level": null, "note": ""})", "'level': expected a whole number, found null"},
        {R"([1, 2])", "expected a JSON object"},
        {R"("level")", "expected a JSON object"},
    };
    for (const Case& c : cases) {
        // The file is written directly, past the store, since the store itself would not produce
        // such text.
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
    // Taken together, the cases fix what a caller may rely on: an absent field or a null text
    // keeps the value of a fresh Record, so "{}" reads as level 1 with an empty note.
    const Case cases[] = {
        {R"({"level": 7, "note": "n", "extra": 1})", 7, "n"},  // unknown keys are skipped
        {R"({"level": 7.0, "note": "n"})", 7, "n"},            // an integral number
        {R"({"level": -0.0, "note": "n"})", 0, "n"},
        {R"({"note": "n"})", 1, "n"},  // a missing field keeps the fresh value
        {R"({"level": 7})", 7, ""},
        {R"({"level": 7, "note": null})", 7, ""},  // an unset text, as another writer stores it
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
    // The bad note comes first in the text, yet level is still read. The position in the text does
    // not decide which fields are set; level precedes note in the field table.
    WriteFile(folder.path() / "save.json", R"({"note": 3, "level": 5})");
    Record record{2, "had"};
    EXPECT_THROW(SaveStore::ReadInto("save", record), SaveStoreError);
    EXPECT_EQ(record.level, 5);
    EXPECT_EQ(record.note, "had");
}

// A file that is there but cannot be opened or read now is not a damaged
// record. A failure that may pass is tried again, a bounded number of times,
// every descriptor closed; one that will not (no permission) is final at once.
TEST_F(SaveStoreTest, AFileThatCannotBeOpenedOrReadIsTriedAgainThenInaccessible) {
    // A good record is in place, so a read below can fail only through the injected error.
    SaveStore::Write("save", Record{3, "old"});
    constexpr int all = SaveStore::READ_TRIES;
    // opens counts every attempt, including those that fail, while closes counts only descriptors
    // that were really obtained. One failed open followed by a good try gives 2 and 1; one failed
    // read followed by a good try gives 2 and 2, because both tries had opened the file.
    struct Case {
        const char* call;
        int error;
        bool lasting;
        int opens, closes;
        const char* failure;  // nullptr: a later try read the record
    };
    const Case cases[] = {
        {"open record", EIO, false, 2, 1, nullptr},
        {"open record", EMFILE, false, 2, 1, nullptr},
        {"open record", ENFILE, false, 2, 1, nullptr},
        {"read record", EIO, false, 2, 2, nullptr},
        {"open record", EIO, true, all, 0, "cannot open"},
        {"open record", EMFILE, true, all, 0, "cannot open"},
        {"read record", EIO, true, all, all, "cannot read"},
        {"open record", EACCES, false, 1, 0, "cannot open"},
        {"open record", EPERM, false, 1, 0, "cannot open"},
    };
    // An undisturbed read is recorded first, to learn the position of each named call in the
    // sequence. That number is what the injection helpers take.
    const std::vector<std::string> calls = FileCallsOf([] { SaveStore::Read<Record>("save"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + plat::ErrnoText(c.error) +
                     (c.lasting ? ", lasting" : ""));
        const int call = testsupport::FileCallNumber(calls, c.call);
        // Zero means that the name does not occur in the recording; without this check the case
        // would inject nothing.
        ASSERT_NE(call, 0);
        // The error is copied out of the handler so that it can be examined after the injection
        // has ended.
        std::optional<SaveStoreError> failed;
        Record back;
        const auto read = [&] {
            try {
                back = SaveStore::Read<Record>("save");
            } catch (const SaveStoreError& e) {
                failed = e;
            }
        };
        const std::vector<std::string> made = c.lasting ? WithLastingFailure(call, c.error, read)
                                                        : WithFailingFileCall(call, c.error, read);
        EXPECT_EQ(CountOf(made, "open record"), c.opens) << testing::PrintToString(made);
        // The pause lies between tries, so n tries have n - 1 pauses: none before the first and
        // none after the last. A failure that is final at once therefore never waits.
        EXPECT_EQ(CountOf(made, "pause before retry"), c.opens - 1);
        EXPECT_EQ(CountOf(made, "close record"), c.closes);
        if (!c.failure) {
            EXPECT_FALSE(failed) << failed->what();
            EXPECT_EQ(back.note, "old");
            continue;
        }
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->kind(), SaveStoreError::Kind::Inaccessible);
        // The number of tries is mentioned only if there was more than one, so a refused
        // permission gives a message without it.
        const std::string tried =
            c.opens > 1 ? " (tried " + std::to_string(c.opens) + " times)" : "";
        EXPECT_EQ(std::string(failed->what()), "save store: " + std::string(c.failure) + " " +
                                                   SaveStore::PathOf("save").string() + tried +
                                                   ": " + plat::ErrnoText(c.error));
    }
    // The failures leave nothing behind in the store: the next undisturbed read succeeds.
    EXPECT_EQ(SaveStore::Read<Record>("save").note, "old");
}

// Text that is not UTF-8 cannot be written as JSON: the store's own error, the old file whole.
TEST_F(SaveStoreTest, TextThatIsNotUtf8FailsAsAWrite) {
    SaveStore::Write("save", Record{3, "old"});
    try {
        // The bytes FF and FE occur nowhere in valid UTF-8, and nlohmann's dump throws its own
        // exception on such text by default. Callers are to see a SaveStoreError in its place.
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
    SaveStore::Write("save", Record{3, "old"});  // the run's first call, and its cleanup, done
    // The recorded write and the ones in the loop must make the same sequence of calls, or the
    // numbers would point at the wrong call. That is why the first write, with its extra cleanup,
    // comes before the recording.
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
        // A write that is in place but perhaps not durable returns normally, with the reason in
        // notDurable. Callers who care have to look at the result, as no exception tells them.
        ASSERT_TRUE(written.notDurable) << name;
        EXPECT_NE(written.notDurable->find("Input/output error"), std::string::npos)
            << *written.notDurable;
        EXPECT_EQ(SaveStore::Read<Record>("save").level, 5) << name;
    }
}

// The key becomes part of a file name, so separators, a leading dot, spaces and an empty key are
// refused. The leading dot also marks the store's temporary files.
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
    // Going over the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored, the write call fails with EFBIG instead, which the store can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be put
    // back without privileges.
    rlimit tiny = old;
    tiny.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The message is kept outside the try block, and it is checked only once the limit and the
    // handler are restored, because both apply to the whole process. If the write did not throw,
    // the message stays empty and the check for its text fails.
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
    // A regular file stands where a parent folder would be needed, so creating the folder fails
    // with ENOTDIR whatever rights the user has.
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

// Setting aside is a move: the original name is free afterwards and the content survives under a
// numbered name. Numbering starts at 1 and passes names already taken, so an earlier kept file is
// not overwritten. With nothing stored under the key the result is nullopt, not an error.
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
    // Numbers 1 to 1000 are all taken, so the first free one is 1001.
    for (int n = 1; n <= 1000; ++n)
        WriteFile(folder.path() / ("save.unreadable-" + std::to_string(n) + ".json"), "old");
    WriteFile(folder.path() / "save.json", "damaged");
    EXPECT_EQ(SaveStore::KeepAside("save"), folder.path() / "save.unreadable-1001.json");
    EXPECT_EQ(ReadFile(folder.path() / "save.unreadable-1001.json"), "damaged");
}

// A run's first call in the folder, whatever its key and kind, removes the
// temporary files that interrupted writes of every key left there; only names
// of the store's own pattern go.
TEST_F(SaveStoreTest, TheFirstCallOfARunRemovesTheLeftoversOfEveryKey) {
    // The names that go consist of a dot, a valid key, ".json." and exactly six letters or digits.
    const char* const leftovers[] = {".save.json.AbC123", ".save.json.x9Y8z7", ".sound.json.Qw12Er",
                                     ".best_times-2.json.000000"};
    // Each of these misses the pattern at one point: two or seven characters at the end, a dash
    // among the six, a key that is empty, starts with a dot or holds a space, another extension,
    // or no leading dot. They must survive.
    const char* const others[] = {
        ".save.json.ab",          ".save.json.AbC1234", ".save.json.Ab-123", "..save.json.AbC123",
        "..json.AbC123",          ".json.AbC123",       ".a b.json.AbC123",  ".save.txt.AbC123",
        "save.unreadable-1.json", "save.json.AbC123",   "sound.json"};
    struct Case {
        const char* name;
        std::function<void()> firstCall;
    };
    // The read and the keep-aside use a key with nothing stored, so the cleanup has to happen even
    // when the call itself finds no file.
    const Case cases[] = {
        {"a read of another key",
         [] { EXPECT_THROW(SaveStore::ReadJson("other"), SaveStoreError); }},
        {"a write", [] { SaveStore::Write("save", Record{}); }},
        {"a keep-aside", [] { EXPECT_EQ(SaveStore::KeepAside("other"), std::nullopt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveStore::SetFolder(folder.path());  // a new run
        for (const char* name : leftovers) WriteFile(folder.path() / name, "{");
        for (const char* name : others) WriteFile(folder.path() / name, "{}");
        // The capture has to exist before the first call, since the cleanup reports itself during
        // that call.
        const plat::LogCapture log;
        c.firstCall();
        for (const char* name : leftovers) EXPECT_FALSE(fs::exists(folder.path() / name)) << name;
        for (const char* name : others) EXPECT_TRUE(fs::exists(folder.path() / name)) << name;
        EXPECT_TRUE(log.Contains("removed 4 temporary files of interrupted writes from " +
                                 folder.path().string()))
            << testing::PrintToString(log.Texts());
    }
    // In a new run whose folder does not exist yet, there is nothing to clean, and the first write
    // must cope with that.
    SaveStore::SetFolder(folder.path() / "not-made-yet");
    EXPECT_NO_THROW(SaveStore::Write("save", Record{}));
}

// Later calls of the run leave temporary files alone: one could be a write of
// this run's. The next run takes what is left.
TEST_F(SaveStoreTest, OnlyTheFirstCallOfARunRemovesLeftovers) {
    // This write uses up the run's cleanup. The temporary file is planted only afterwards, so the
    // three calls that follow must leave it.
    SaveStore::Write("save", Record{3, "old"});
    WriteFile(folder.path() / ".sound.json.AbC123", "{");
    SaveStore::Write("sound", Record{});
    SaveStore::Read<Record>("save");
    SaveStore::KeepAside("other");
    EXPECT_TRUE(fs::exists(folder.path() / ".sound.json.AbC123"));

    // Setting the same folder again is enough to begin a new run.
    SaveStore::SetFolder(folder.path());
    SaveStore::Read<Record>("save");
    EXPECT_FALSE(fs::exists(folder.path() / ".sound.json.AbC123"));
}

}  // namespace
