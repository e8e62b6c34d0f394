// The file under the bests and daily records: a damaged file that cannot be kept aside,
// or a file that cannot be read, is never written over in that run.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "data_test_support.h"
#include "game/side_record_file.h"
#include "platform/log.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

class SideRecordFileTest : public ::testing::TestWithParam<const char*> {
  protected:
    std::filesystem::path File() const {
        return folder.path() / (std::string(GetParam()) + ".json");
    }
    SideRecordFile file{GetParam(), "Owner", "记录"};
    testsupport::TempSaveFolder folder;
    plat::LogCapture log;
};

TEST_P(SideRecordFileTest, ADamagedFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    WriteFile(File(), "{damaged");
    ASSERT_EQ(file.Read(), std::optional<std::string>("{damaged"));
    const auto calls = testsupport::FileCallsOf([] {
        SideRecordFile probe{GetParam(), "Owner", "记录"};
        EXPECT_TRUE(probe.KeepDamagedAside("bad", "0"));
    });
    const int rename = testsupport::FileCallNumber(calls, "rename aside");
    ASSERT_NE(rename, 0) << testing::PrintToString(calls);
    std::filesystem::remove(folder.path() / (std::string(GetParam()) + ".unreadable-1.json"));
    WriteFile(File(), "{damaged");  // as it was before the probe kept it aside

    testsupport::WithFailingFileCall(rename, EIO,
                                     [this] { EXPECT_FALSE(file.KeepDamagedAside("bad", "0")); });
    file.Write(nlohmann::json::object());
    EXPECT_EQ(ReadFile(File()), "{damaged");
    EXPECT_TRUE(
        log.Contains("Owner/OnCreated()/ 记录有损坏（bad），原文件无法保留，本次运行不写入："))
        << testing::PrintToString(log.Texts());
}

TEST_P(SideRecordFileTest, AMissingFileReadsAsNoneAndIsWrittenOnSave) {
    EXPECT_EQ(file.Read(), std::nullopt);
    file.Write({{"a", 1}});
    EXPECT_EQ(nlohmann::json::parse(ReadFile(File())), nlohmann::json({{"a", 1}}));
}

INSTANTIATE_TEST_SUITE_P(Records, SideRecordFileTest, ::testing::Values("bests", "daily"));

}  // namespace
