#pragma once
// The file of a record kept beside the save record ("bests", "daily"), read as far as it
// goes: a file that cannot be read, or whose damage cannot be kept aside, is never written
// over in that run, as the save record's only copy is not.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class SideRecordFile {
  public:
    // `owner` and `recordName` make the log lines: "LevelBests/OnCreated()/ 成绩记录...".
    SideRecordFile(std::string key, std::string owner, std::string recordName);

    // The stored text; nothing when there is no file yet or it cannot be read (logged).
    std::optional<std::string> Read();
    // Keeps a damaged file aside before its salvage is written in its place, logging what
    // was wrong and what was read; false (logged) when it cannot be kept aside.
    bool KeepDamagedAside(const std::string& damage, const std::string& salvaged);
    void Write(const nlohmann::json& record);

  private:
    std::string key_;
    std::string owner_;
    std::string name_;
    bool keepStored_ = false;
};
