#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/levels.h"
#include "data/network_time.h"
#include "data/save_data.h"
#include "data_test_support.h"
#include "game/ad_video_screen_sc.h"
#include "game/main_sc.h"
#include "game_test_support.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {
namespace fs = std::filesystem;
using testsupport::CountOf;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A fresh record, an empty save folder, and a network clock that reads a set time.
class SaveDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        manualBefore = plat::Time::IsManualClock();
        plat::Time::UseManualClock(true);
        plat::Time::Reset();
        SetNetworkNow(DateTime());
    }
    void TearDown() override {
        plat::Time::UseManualClock(manualBefore);
        plat::Time::Reset();
    }

    static void SetNetworkNow(DateTime now) { NetworkTime::Ins().initTime = now; }
    fs::path SaveFile() const { return folder.path() / "save.json"; }
    nlohmann::json Stored() const { return nlohmann::json::parse(ReadFile(SaveFile())); }
    void Store(const std::string& json) const { WriteFile(SaveFile(), json); }

    plat::Context context;  // the record and the clock, fresh for each test
    testsupport::TempSaveFolder folder;
    plat::LogCapture log;
    bool manualBefore = false;
};

TEST_F(SaveDataTest, FirstRunWritesAFreshRecordAtOnce) {
    SaveData& record = SaveData::Ins();
    plat::Time::BeginFrame(0.5);  // a moment after start-up, still no network time
    record.Load();

    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"In Load", "In-Load-Save", "存档！！"}));
    EXPECT_EQ(Stored(), nlohmann::json::parse(
                            R"({"maxLvl": 1, "adTimes": 0, "saveTime": "0001-01-01 00:00:00"})"));
    EXPECT_EQ(&SaveData::Ins(), &record);
    EXPECT_TRUE(record.savesThisRun());
}

TEST_F(SaveDataTest, LoadTakesTheStoredValues) {
    Store(R"({"maxLvl": 7, "adTimes": 3, "saveTime": "2024-05-01 21:10:00"})");
    SaveData::Ins().Load();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"In Load"});
    EXPECT_EQ(SaveData::Ins().maxLvl, 7);
    EXPECT_EQ(SaveData::Ins().adTimes, 3);
    EXPECT_EQ(SaveData::Ins().saveTime, "2024-05-01 21:10:00");
    EXPECT_TRUE(SaveData::Ins().savesThisRun());
}

TEST_F(SaveDataTest, DayCheckResetsTheVideoCountOnANewNetworkDay) {
    struct Case {
        const char* saveTime;
        DateTime networkNow;
        int adTimes;
    };
    const Case cases[] = {
        {"2024-05-01 21:10:00", DateTime(2024, 5, 1, 23, 59, 59), 3},
        {"2024-05-01 21:10:00", DateTime(2024, 5, 2, 0, 0, 1), 0},
        {"2024-05-01", DateTime(2024, 5, 1, 12, 0, 0), 3},  // no space: compared whole
        {"2024-05-01T21:10:00", DateTime(2024, 5, 1, 12, 0, 0), 0},
    };
    for (const Case& c : cases) {
        Store(R"({"maxLvl": 7, "adTimes": 3, "saveTime": ")" + std::string(c.saveTime) + "\"}");
        SaveData::Ins().Dispose();
        SaveData::Ins().Load();
        SetNetworkNow(c.networkNow);
        SaveData::Ins().Init();
        EXPECT_EQ(SaveData::Ins().adTimes, c.adTimes) << c.saveTime;
        EXPECT_EQ(SaveData::Ins().maxLvl, 7);
        EXPECT_EQ(SaveData::Ins().saveTime, c.saveTime);
        EXPECT_EQ(Stored()["adTimes"], 3) << "the reset waits for the next save";
    }
}

TEST_F(SaveDataTest, SaveStampsTheNetworkTimeAndWritesEveryField) {
    SaveData& record = SaveData::Ins();
    record.maxLvl = 6;
    record.adTimes = 2;
    SetNetworkNow(DateTime(2024, 5, 2, 9, 5, 0));
    plat::Time::BeginFrame(7.9);  // Now counts whole seconds since the program started
    record.Save();
    EXPECT_EQ(record.saveTime, "2024-05-02 09:05:07");
    EXPECT_EQ(Stored(), nlohmann::json::parse(
                            R"({"maxLvl": 6, "adTimes": 2, "saveTime": "2024-05-02 09:05:07"})"));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"存档！！"});
}

// A stored file that cannot be used is kept beside the fresh record, and the log says where.
TEST_F(SaveDataTest, UnreadableRecordIsKeptAside) {
    for (const char* damaged :
         {"{\"maxLvl\": 7, \"adT", "", "[7, 3]", "\"save\"", "{\"maxLvl\": 1e400}",
          R"({"maxLvl": "7", "adTimes": 3, "saveTime": ""})",
          R"({"maxLvl": 7.5, "adTimes": 3, "saveTime": ""})"}) {
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        Store(damaged);
        log.Clear();
        SaveData::Ins().Dispose();
        SaveData::Ins().Load();

        const fs::path aside = folder.path() / "save.unreadable-1.json";
        EXPECT_EQ(ReadFile(aside), damaged);
        EXPECT_EQ(Stored()["maxLvl"], 1) << damaged;
        EXPECT_EQ(SaveData::Ins().maxLvl, 1);
        const std::vector<std::string> lines = log.Texts();
        ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
        EXPECT_EQ(lines[0], "In Load");
        EXPECT_EQ(lines[1], "In-Load-Save");
        EXPECT_NE(lines[2].find(aside.string()), std::string::npos) << lines[2];
        EXPECT_EQ(log.Lines()[2].level, plat::LogLevel::Error);
        EXPECT_EQ(lines[3], "存档！！");
    }
}

// A harmless difference loads: the player keeps the progress.
TEST_F(SaveDataTest, HarmlessChangesToTheRecordLoad) {
    struct Case {
        const char* stored;
        int maxLvl, adTimes;
        const char* saveTime;
    };
    const Case cases[] = {
        {R"({"maxLvl": 7, "adTimes": 3, "saveTime": "2024-05-01 21:10:00", "extra": 1})", 7, 3,
         "2024-05-01 21:10:00"},
        {R"({"maxLvl": 7.0, "adTimes": 3e0, "saveTime": "2024-05-01 21:10:00"})", 7, 3,
         "2024-05-01 21:10:00"},
        {R"({"maxLvl": 7, "adTimes": 3})", 7, 3, ""},
        {R"({"saveTime": "2024-05-01 21:10:00"})", 1, 0, "2024-05-01 21:10:00"},
        {R"({"maxLvl": 7, "adTimes": 3, "saveTime": null})", 7, 3, ""},  // a fresh record's
        {"{}", 1, 0, ""},
    };
    for (const Case& c : cases) {
        Store(c.stored);
        log.Clear();
        SaveData::Ins().Dispose();
        SaveData::Ins().Load();
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"In Load"}) << c.stored;
        EXPECT_EQ(SaveData::Ins().maxLvl, c.maxLvl) << c.stored;
        EXPECT_EQ(SaveData::Ins().adTimes, c.adTimes) << c.stored;
        EXPECT_EQ(SaveData::Ins().saveTime, c.saveTime) << c.stored;
        EXPECT_FALSE(fs::exists(folder.path() / "save.unreadable-1.json")) << c.stored;
    }
}

// The fields before the one of the wrong kind keep their loaded values, and
// the fresh record written in the file's place carries them.
TEST_F(SaveDataTest, AFieldOfTheWrongKindKeepsTheFieldsBeforeIt) {
    const std::string damaged = R"({"maxLvl": 7, "adTimes": "3", "saveTime": "2024-05-01"})";
    Store(damaged);
    SaveData::Ins().Load();
    EXPECT_EQ(ReadFile(folder.path() / "save.unreadable-1.json"), damaged);
    EXPECT_EQ(SaveData::Ins().maxLvl, 7);
    EXPECT_EQ(SaveData::Ins().adTimes, 0);
    EXPECT_EQ(Stored()["maxLvl"], 7);
}

// Byte for byte what the earlier version wrote; a save at the same time writes it again.
TEST_F(SaveDataTest, ARecordOfThePreviousVersionLoadsUnchanged) {
    const std::string old =
        "{\n  \"adTimes\": 3,\n  \"maxLvl\": 7,\n  \"saveTime\": \"2024-05-01 21:10:00\"\n}\n";
    Store(old);
    SaveData::Ins().Load();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"In Load"});
    EXPECT_EQ(SaveData::Ins().maxLvl, 7);
    EXPECT_EQ(SaveData::Ins().adTimes, 3);
    SetNetworkNow(DateTime(2024, 5, 1, 21, 10, 0));
    SaveData::Ins().Init();
    SaveData::Ins().Save();
    EXPECT_EQ(ReadFile(SaveFile()), old);
}

TEST_F(SaveDataTest, ADamagedRecordIsKeptAsidePastAThousandKeptOnes) {
    for (int n = 1; n <= 1000; ++n)
        WriteFile(folder.path() / ("save.unreadable-" + std::to_string(n) + ".json"), "old");
    Store("damaged");
    SaveData::Ins().Load();
    EXPECT_EQ(ReadFile(folder.path() / "save.unreadable-1001.json"), "damaged");
    EXPECT_EQ(Stored()["maxLvl"], 1);
    EXPECT_TRUE(log.Contains("存档！！"));
}

// When the damaged record cannot be moved aside, no save of the run, the
// first or a later one, writes over it.
TEST_F(SaveDataTest, ARecordThatCannotBeKeptAsideIsNeverWrittenOver) {
    Store("damaged");
    const std::vector<std::string> calls = testsupport::FileCallsOf([] { SaveData::Ins().Load(); });
    const int rename = testsupport::FileCallNumber(calls, "rename aside");
    ASSERT_NE(rename, 0) << testing::PrintToString(calls);

    fs::remove(folder.path() / "save.unreadable-1.json");
    plat::SaveStore::SetFolder(folder.path());  // a new run
    Store("damaged");
    log.Clear();
    SaveData::Ins().Dispose();
    testsupport::WithFailingFileCall(rename, EIO, [] { SaveData::Ins().Load(); });
    SaveData::Ins().maxLvl = 2;  // a pass, then a pause
    SaveData::Ins().Save();
    SaveData::Ins().Save();
    EXPECT_EQ(ReadFile(SaveFile()), "damaged");
    EXPECT_FALSE(fs::exists(folder.path() / "save.unreadable-1.json"));
    EXPECT_TRUE(log.Contains("本次运行不写入存档")) << testing::PrintToString(log.Texts());
    EXPECT_FALSE(log.Contains("存档！！"));
    EXPECT_FALSE(SaveData::Ins().savesThisRun());
}

// A stored record that cannot be opened or read, though tried again, or that
// the run may not open at all, stays byte for byte as it was: the saves of the
// run make no file and write nothing, and the record says so.
TEST_F(SaveDataTest, ARecordThatCannotBeOpenedIsNeverWrittenOver) {
    struct Case {
        const char* call;
        int error;
        bool lasting;
    };
    const Case cases[] = {
        {"open record", EIO, true},     {"open record", EMFILE, true}, {"read record", EIO, true},
        {"open record", EACCES, false}, {"open record", EPERM, false},
    };
    const std::string old = R"({"maxLvl": 5, "adTimes": 2, "saveTime": "2024-05-01 10:00:00"})";
    const auto run = [] {
        SaveData& record = SaveData::Ins();
        record.Load();
        ++record.maxLvl;  // a pass, then a pause and the quit
        record.Save();
        record.Save();
    };
    Store(old);
    const std::vector<std::string> calls = testsupport::FileCallsOf([] { SaveData::Ins().Load(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.error));
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        plat::SaveStore::SetFolder(folder.path());  // a new run
        Store(old);
        SaveData::Ins().Dispose();
        log.Clear();
        const int call = testsupport::FileCallNumber(calls, c.call);
        ASSERT_NE(call, 0);
        const std::vector<std::string> made =
            c.lasting ? testsupport::WithLastingFailure(call, c.error, run)
                      : testsupport::WithFailingFileCall(call, c.error, run);
        EXPECT_EQ(ReadFile(SaveFile()), old);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
                  1);
        for (const char* writing : {"create folder", "create temporary", "rename aside"})
            EXPECT_EQ(CountOf(made, writing), 0) << writing;
        EXPECT_FALSE(SaveData::Ins().savesThisRun());
        const std::vector<std::string> lines = log.Texts();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("本次运行不写入存档") != std::string::npos;
                                }),
                  1)
            << testing::PrintToString(lines);
        EXPECT_FALSE(log.Contains("存档！！"));
    }
}

// Those of the other records too: the store removes them at the run's first call.
TEST_F(SaveDataTest, LoadRemovesTheTemporaryFilesOfInterruptedWrites) {
    Store(R"({"maxLvl": 7, "adTimes": 3, "saveTime": "2024-05-01 21:10:00"})");
    const char* const leftovers[] = {".save.json.AbC123", ".save.json.x9Y8z7",
                                     ".sound.json.Qw12Er"};
    for (const char* name : leftovers) WriteFile(folder.path() / name, "{\"maxLvl\": 8");
    SaveData::Ins().Load();
    for (const char* name : leftovers) EXPECT_FALSE(fs::exists(folder.path() / name)) << name;
    EXPECT_EQ(SaveData::Ins().maxLvl, 7);
    EXPECT_TRUE(log.Contains("removed 3 temporary files")) << testing::PrintToString(log.Texts());
}

// A run that loads the record and saves a pass, with each file call of it
// failing once in turn, then a pause: whatever fails, the file holds the old
// record or the new one, and the next start never has less progress than this
// one began with.
TEST_F(SaveDataTest, EachFailingFileCallLeavesTheOldRecordOrTheNew) {
    enum class OnDisk { Old, New };
    struct Case {
        const char* call;
        OnDisk onDisk;
        const char* logged;
    };
    const Case cases[] = {
        {"list folder", OnDisk::New, "存档！！"},
        {"remove leftover", OnDisk::New, "存档！！"},
        // A failure to open or read that passes: tried again, the record loads.
        {"open record", OnDisk::New, "存档！！"},
        {"read record", OnDisk::New, "存档！！"},
        {"read record", OnDisk::New, "存档！！"},  // the one finding the end
        {"close record", OnDisk::New, "存档！！"},
        {"create folder", OnDisk::Old, "存档失败"},
        {"create temporary", OnDisk::Old, "存档失败"},
        {"write temporary", OnDisk::Old, "存档失败"},
        {"fsync temporary", OnDisk::Old, "存档失败"},
        {"close temporary", OnDisk::Old, "存档失败"},
        {"rename temporary", OnDisk::Old, "存档失败"},
        // Renamed: in place, only perhaps not yet durable.
        {"open folder", OnDisk::New, "可能尚未写入磁盘"},
        {"fsync folder", OnDisk::New, "可能尚未写入磁盘"},
        {"close folder", OnDisk::New, "存档！！"},
    };
    const std::string old = R"({"maxLvl": 5, "adTimes": 2, "saveTime": "2024-05-01 10:00:00"})";
    const auto setUp = [&] {
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        plat::SaveStore::SetFolder(folder.path());  // a new run
        Store(old);
        WriteFile(folder.path() / ".save.json.AbC123", "{");
        SaveData::Ins().Dispose();
        log.Clear();
    };
    const auto run = [] {
        SaveData& record = SaveData::Ins();
        record.Load();
        ++record.maxLvl;  // the highest level passed
        record.Save();
    };
    const auto expectOnDisk = [&](OnDisk onDisk) {
        if (onDisk == OnDisk::New) {
            EXPECT_EQ(Stored()["maxLvl"], 6);
            EXPECT_EQ(Stored()["adTimes"], 2);
        } else {
            EXPECT_EQ(ReadFile(SaveFile()), old);
        }
        EXPECT_FALSE(fs::exists(folder.path() / "save.unreadable-1.json"));
    };

    setUp();
    std::vector<std::string> named;
    for (const Case& c : cases) named.push_back(c.call);
    ASSERT_EQ(testsupport::FileCallsOf(run), named) << "the calls of a load and a save";

    for (int n = 1; n <= static_cast<int>(std::size(cases)); ++n) {
        const Case& c = cases[n - 1];
        SCOPED_TRACE(std::to_string(n) + ": " + c.call);
        setUp();
        testsupport::WithFailingFileCall(n, EIO, run);
        EXPECT_TRUE(log.Contains(c.logged)) << testing::PrintToString(log.Texts());
        EXPECT_EQ(log.Contains("存档失败"), std::string(c.logged) == "存档失败");
        expectOnDisk(c.onDisk);

        SaveData::Ins().Save();  // a pause, nothing failing
        expectOnDisk(OnDisk::New);
        EXPECT_FALSE(log.Contains("本次运行不写入存档"));

        SaveData::Ins().Dispose();  // the next start
        SaveData::Ins().Load();
        EXPECT_GE(SaveData::Ins().maxLvl, 5);
    }
}

// The same with a damaged record: whatever fails, the damaged file survives,
// in its place or kept aside, and the record in its place is never older.
TEST_F(SaveDataTest, EachFailingFileCallKeepsADamagedRecord) {
    const std::string damaged = R"({"maxLvl": 5, "adTimes": "x"})";
    const auto setUp = [&] {
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        plat::SaveStore::SetFolder(folder.path());  // a new run
        Store(damaged);
        SaveData::Ins().Dispose();
    };
    const auto run = [] {
        SaveData& record = SaveData::Ins();
        record.Load();
        ++record.maxLvl;
        record.Save();
        record.Save();
    };
    setUp();
    const std::vector<std::string> calls = testsupport::FileCallsOf(run);
    ASSERT_NE(testsupport::FileCallNumber(calls, "rename aside"), 0);
    for (int n = 1; n <= static_cast<int>(calls.size()); ++n) {
        SCOPED_TRACE(std::to_string(n) + ": " + calls[n - 1]);
        setUp();
        testsupport::WithFailingFileCall(n, EIO, run);
        const fs::path aside = folder.path() / "save.unreadable-1.json";
        const std::string inPlace = ReadFile(SaveFile());
        EXPECT_TRUE(inPlace == damaged || ReadFile(aside) == damaged) << inPlace;
        if (inPlace != damaged) {
            EXPECT_GE(Stored()["maxLvl"], 5) << inPlace;
        }
    }
}

TEST_F(SaveDataTest, DamagedValuesAreBroughtIntoRange) {
    struct Case {
        int storedLvl, storedAds;
        int maxLvl, adTimes;
        std::string logged;  // empty: nothing to mend
    };
    constexpr int kLast = levels::MAX_LVL_NUM;
    const Case cases[] = {
        {7, 3, 7, 3, ""},
        {1, 0, 1, 0, ""},
        {kLast, 14, kLast, 14, ""},
        {0, 3, 1, 3, "最高关卡 0"},
        {-5, 3, 1, 3, "最高关卡 -5"},
        {kLast + 1, 3, kLast, 3, "最高关卡 " + std::to_string(kLast + 1)},
        {7, -1, 7, 0, "广告次数 -1"},
    };
    for (const Case& c : cases) {
        Store(R"({"maxLvl": )" + std::to_string(c.storedLvl) + R"(, "adTimes": )" +
              std::to_string(c.storedAds) + R"(, "saveTime": "2024-05-01 21:10:00"})");
        log.Clear();
        SaveData::Ins().Dispose();
        SaveData::Ins().Load();
        EXPECT_EQ(SaveData::Ins().maxLvl, c.maxLvl) << c.storedLvl;
        EXPECT_EQ(SaveData::Ins().adTimes, c.adTimes) << c.storedAds;
        if (!c.logged.empty())
            EXPECT_TRUE(log.Contains(c.logged)) << testing::PrintToString(log.Texts());
        else
            EXPECT_EQ(log.Texts(), std::vector<std::string>{"In Load"});
    }
}

// The game goes on: the failure is logged with its reason and nothing is thrown.
TEST_F(SaveDataTest, FailedWriteIsLoggedAndTheGameGoesOn) {
    WriteFile(folder.path() / "plain-file", "x");
    plat::SaveStore::SetFolder(folder.path() / "plain-file" / "saves");
    EXPECT_NO_THROW(SaveData::Ins().Save());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, plat::LogLevel::Error);
    EXPECT_NE(log.Texts()[0].find("存档失败"), std::string::npos);
    EXPECT_NE(log.Texts()[0].find("Not a directory"), std::string::npos) << log.Texts()[0];

    log.Clear();
    EXPECT_NO_THROW(SaveData::Ins().Load());
    EXPECT_TRUE(log.Contains("In-Load-Save"));
    EXPECT_FALSE(log.Contains("存档！！"));
    EXPECT_EQ(SaveData::Ins().maxLvl, 1);
}

TEST_F(SaveDataTest, DisposeGivesAFreshRecordAndKeepsTheOldOneValid) {
    SaveData& first = SaveData::Ins();
    EXPECT_EQ(&SaveData::Ins(), &first);
    first.maxLvl = 8;
    first.Dispose();
    SaveData& second = SaveData::Ins();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(second.maxLvl, 1);
    EXPECT_EQ(first.maxLvl, 8);
}

TEST_F(SaveDataTest, StoredFormHoldsExactlyTheThreeFields) {
    SaveData::Ins().Save();
    EXPECT_EQ(Stored().size(), 3u);
    for (const char* field : {"maxLvl", "adTimes", "saveTime"})
        EXPECT_TRUE(Stored().contains(field));
    EXPECT_EQ(SaveData::SAVE_LBL, "save");
    EXPECT_EQ(SaveData::TIME_FORMAT, "yyyy-MM-dd");
}

}  // namespace

namespace gametest {
namespace {

// NTP time stamp of a wall-clock time at UTC+8.
std::uint64_t NtpAtUtcPlus8(DateTime wallClock) {
    const TimeSpan since1900 = wallClock - std::chrono::hours(8) - DateTime(1900, 1, 1);
    return static_cast<std::uint64_t>(
               std::chrono::duration_cast<std::chrono::seconds>(since1900).count())
           << 32;
}

// The day's videos belong to the network day they were counted on, with the
// time server on the loopback: late on 2024-05-01 the player has used them all.
class VideoDayTest : public GameTest {
  protected:
    void StartAt(DateTime networkNow) {
        timeServer_.SetFixedTransmit(NtpAtUtcPlus8(networkNow));
        Restart();
    }
    void StoreCapped() {
        testsupport::WriteFile(
            saveFolder_.path() / "save.json",
            R"({"maxLvl": 5, "adTimes": 15, "saveTime": "2024-05-01 20:00:00"})");
    }
    // The title's start button into level 5's gate, and yes. The video is
    // waited for without moving the network clock on.
    void AskForLevelFive() {
        const auto ready = [] {
            return AdMgr::Ins().allowPlay && AdMgr::Ins().rewardVideo->rewardVideoAdLoadSuccess;
        };
        if (!ready()) Advance(2.25);  // the first load is asked for 2 s after start-up
        ASSERT_TRUE(PumpUntil(ready, 0)) << "no video became ready";
        Tap(kStart + "/StartBtn");
        Advance(0.5);
        ASSERT_TRUE(Active(kTip));
        TapAndSettle(kTip + "/OkBtn");
    }
};

TEST_F(VideoDayTest, ARunThatCrossesMidnightGetsTheNewDaysVideos) {
    StoreCapped();
    StartAt(DateTime(2024, 5, 1, 23, 59, 50));
    EXPECT_EQ(SaveData::Ins().adTimes, 15);
    AskForLevelFive();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"今日广告次数达上限"});
    Advance(3);

    Advance(20);  // past midnight
    AskForLevelFive();
    EXPECT_TRUE(Toasts().empty()) << testing::PrintToString(Toasts());
    ASSERT_TRUE(PumpUntil([this] { return Active(Picture(5)); }));
    EXPECT_EQ(SaveData::Ins().adTimes, 1);
    EXPECT_EQ(Stored()["adTimes"], 1);
    EXPECT_EQ(Stored()["saveTime"].get<std::string>().substr(0, 10), "2024-05-02");
}

TEST_F(VideoDayTest, APauseAfterMidnightNeverStoresTheDayBeforesCount) {
    StoreCapped();
    StartAt(DateTime(2024, 5, 1, 23, 59, 50));
    Advance(20);
    engine_->NotifyPause(true);
    engine_->NotifyPause(false);
    EXPECT_EQ(Stored()["adTimes"], 0);
    EXPECT_EQ(Stored()["saveTime"].get<std::string>().substr(0, 10), "2024-05-02");

    StartAt(DateTime(2024, 5, 2, 10, 0, 0));  // the next start, that morning
    AskForLevelFive();
    EXPECT_TRUE(Toasts().empty()) << testing::PrintToString(Toasts());
    ASSERT_TRUE(PumpUntil([this] { return Active(Picture(5)); }));
    EXPECT_EQ(Stored()["adTimes"], 1);
}

// A video counts on the day it is shown, the moment it is shown: one that plays across
// midnight and pays after it is the day before's last, and the new day starts from none.
TEST_F(VideoDayTest, AVideoShownBeforeMidnightAndRewardedAfterItCountsOnTheDayItWasShown) {
    testsupport::WriteFile(saveFolder_.path() / "save.json",
                           R"({"maxLvl": 5, "adTimes": 14, "saveTime": "2024-05-01 20:00:00"})");
    StartAt(DateTime(2024, 5, 1, 23, 59, 30));
    AdVideoScreenSc::Install();
    adsdk::Behaviour playing = adsdk::AdSdk::GetBehaviour();
    playing.countdownSeconds = 40;  // over at 00:00:1x
    adsdk::AdSdk::SetBehaviour(playing);
    AskForLevelFive();
    ASSERT_TRUE(PumpUntil([this] { return Find("Canvas/AdVideo") != nullptr; }, 1.0 / 16));
    EXPECT_EQ(Stored()["adTimes"], 15) << "counted at once, on the day it was shown";
    EXPECT_EQ(Stored()["saveTime"].get<std::string>().substr(0, 10), "2024-05-01");
    Advance(45);
    ASSERT_EQ(NetworkTime::Ins().Now().Date(), DateTime(2024, 5, 2, 0, 0, 0));
    Tap("Canvas/AdVideo/CloseBtn");  // the countdown is over: the reward
    ASSERT_TRUE(PumpUntil([this] { return Active(Picture(5)); }));
    EXPECT_EQ(SaveData::Ins().AdTimesToday(), 0);
    engine_->NotifyPause(true);
    engine_->NotifyPause(false);
    EXPECT_EQ(Stored()["adTimes"], 0);
    EXPECT_EQ(Stored()["saveTime"].get<std::string>().substr(0, 10), "2024-05-02");
}

// Counted straight after midnight, with nothing asking for the day's count first.
TEST_F(VideoDayTest, AVideoCountedAfterMidnightIsTheNewDaysFirst) {
    StoreCapped();
    StartAt(DateTime(2024, 5, 1, 23, 59, 50));
    Advance(20);
    SaveData::Ins().CountAdTime();
    EXPECT_EQ(SaveData::Ins().adTimes, 1);
}

// Before midnight the day's count stands, through a pause and a restart.
TEST_F(VideoDayTest, TheSameDayKeepsItsCount) {
    StoreCapped();
    StartAt(DateTime(2024, 5, 1, 23, 59, 0));
    Advance(20);
    engine_->NotifyPause(true);
    engine_->NotifyPause(false);
    EXPECT_EQ(Stored()["adTimes"], 15);
    StartAt(DateTime(2024, 5, 1, 23, 59, 40));
    AskForLevelFive();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"今日广告次数达上限"});
}

// A start-up whose reads of the stored records fail.
class UnopenableAtStartTest : public GameTest {
  protected:
    static constexpr const char* kStored =
        R"({"maxLvl": 5, "adTimes": 2, "saveTime": "2024-05-01 10:00:00"})";
    void SetUp() override {
        GameTest::SetUp();
        testsupport::WriteFile(saveFolder_.path() / "save.json", kStored);
    }
    // The call numbers of the opens of the stored records in a start.
    std::vector<int> OpensOfAStart() {
        Stop();
        const std::vector<std::string> calls = testsupport::FileCallsOf([this] { Start(); });
        std::vector<int> opens;
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == "open record") opens.push_back(static_cast<int>(i) + 1);
        return opens;
    }
};

TEST_F(UnopenableAtStartTest, AFailureThatPassesIsTriedAgain) {
    const std::vector<int> opens = OpensOfAStart();
    ASSERT_FALSE(opens.empty());
    for (int open : opens) {
        SCOPED_TRACE(open);
        for (int error : {EIO, EMFILE}) {
            Stop();
            testsupport::WithFailingFileCall(open, error, [this] { Start(); });
            EXPECT_EQ(SaveData::Ins().maxLvl, 5);
            EXPECT_TRUE(SaveData::Ins().savesThisRun());
            EXPECT_FALSE(Active(kTip));
        }
    }
}

// The title says this run's progress will not be kept, and none of it is.
TEST_F(UnopenableAtStartTest, ARecordThatStaysUnopenableIsNotWrittenAndThePlayerIsTold) {
    const int open = OpensOfAStart().front();
    Stop();
    testsupport::WithLastingFailure(open, EIO, [this] { Start(); });
    ASSERT_TRUE(Active(kTip));
    EXPECT_EQ(TextAt(kTip + "/TitleTxt"), MainSc::NOT_KEPT_TITLE);
    EXPECT_EQ(TextAt(kTip + "/ContentTxt"), MainSc::NOT_KEPT_CONTENT);
    TapAndSettle(kTip + "/CloseBtn");
    EXPECT_FALSE(Active(kTip));

    TapAndSettle(kStart + "/StartBtn");  // level 1, for a fresh record
    FindAllSpots(1);
    EXPECT_EQ(SaveData::Ins().maxLvl, 2);
    engine_->NotifyPause(true);
    engine_->NotifyPause(false);
    engine_->NotifyQuit();
    EXPECT_EQ(testsupport::ReadFile(saveFolder_.path() / "save.json"), kStored);
}

}  // namespace
}  // namespace gametest
