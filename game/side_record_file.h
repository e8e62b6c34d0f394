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

// Reads a record's text as far as it goes: what it cannot use it passes over and notes as
// damage; where the text stops being JSON, the reading stops.
class SideRecordReader : public nlohmann::json_sax<nlohmann::json> {
  public:
    std::string damage;  // what was wrong, "; " between

    bool parse_error(std::size_t at, const std::string&,
                     const nlohmann::detail::exception&) override {
        Note("the text stops being JSON at byte " + std::to_string(at));
        return false;
    }
    void Note(const std::string& what) {
        if (!damage.empty()) damage += "; ";
        damage += what;
    }
};
