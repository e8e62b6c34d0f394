#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/network_time.h"
#include "data/save_data.h"
#include "data_test_support.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A fresh record, an empty save folder, and a network clock that reads a set time.
class SaveDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SaveData::Ins().Dispose();
        manualBefore = plat::Time::IsManualClock();
        plat::Time::UseManualClock(true);
        plat::Time::Reset();
        SetNetworkNow(DateTime());
    }
    void TearDown() override {
        SetNetworkNow(DateTime());
        plat::Time::UseManualClock(manualBefore);
        plat::Time::Reset();
    }

    static void SetNetworkNow(DateTime now) { NetworkTime::Ins().initTime = now; }
    fs::path SaveFile() const { return folder.path() / "save.json"; }
    nlohmann::json Stored() const { return nlohmann::json::parse(ReadFile(SaveFile())); }
    void Store(const std::string& json) const { WriteFile(SaveFile(), json); }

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
}

TEST_F(SaveDataTest, LoadTakesTheStoredValues) {
    Store(R"({"maxLvl": 7, "adTimes": 3, "saveTime": "2024-05-01 21:10:00"})");
    SaveData::Ins().Load();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"In Load"});
    EXPECT_EQ(SaveData::Ins().maxLvl, 7);
    EXPECT_EQ(SaveData::Ins().adTimes, 3);
    EXPECT_EQ(SaveData::Ins().saveTime, "2024-05-01 21:10:00");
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
         {"{\"maxLvl\": 7, \"adT", "", "{}", "[7, 3]",
          R"({"maxLvl": "7", "adTimes": 3, "saveTime": ""})", R"({"maxLvl": 7, "adTimes": 3})"}) {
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

TEST_F(SaveDataTest, DamagedValuesAreBroughtIntoRange) {
    struct Case {
        int storedLvl, storedAds;
        int maxLvl, adTimes;
        const char* logged;  // nullptr: nothing to mend
    };
    const Case cases[] = {
        {7, 3, 7, 3, nullptr},        {1, 0, 1, 0, nullptr},        {10, 14, 10, 14, nullptr},
        {0, 3, 1, 3, "最高关卡 0"},   {-5, 3, 1, 3, "最高关卡 -5"}, {11, 3, 10, 3, "最高关卡 11"},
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
        if (c.logged)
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
