#pragma once
// The player's persisted progress: the highest level open, the videos watched
// on the current day and the network time of the last save.
#include <string>
#include <string_view>

#include "data/game_data.h"
#include "data/levels.h"
#include "platform/reflect.h"

class SaveData : public GameData<SaveData> {
  public:
    static constexpr int HIGHEST_LVL = levels::MAX_LVL_NUM;  // a loaded maxLvl stays in 1..this
    static constexpr std::string_view TIME_FORMAT = "yyyy-MM-dd";  // a day in the day check

    int maxLvl = 1;
    int adTimes = 0;
    std::string saveTime;  // "yyyy-MM-dd HH:mm:ss"; empty until the first save

    // The day check: a new network day since the last save resets adTimes (in memory only).
    void Init() { InitAdTimes(); }
    // The base load, then a damaged maxLvl or adTimes is brought back into range.
    void Load() override;
    // Stamps saveTime with the network clock's Now, then writes the record.
    void Save() override;

    static const plat::FieldTable<SaveData>& Fields();

  private:
    void InitAdTimes();
};
