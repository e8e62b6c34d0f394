#pragma once
// The player's persisted progress: the highest level open, the videos watched
// on the current day and the network time of the last save.
#include <optional>
#include <string>
#include <string_view>

#include "data/date_time.h"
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

    // The day check: a new network day since the last save resets adTimes (in
    // memory only). From here on the count belongs to today's network day.
    void Init() { InitAdTimes(); }
    // The videos counted on today's network day: a count of an earlier day
    // starts again from 0 first.
    int AdTimesToday();
    // One more video on today's network day.
    void CountAdTime();
    // The base load, then a damaged maxLvl or adTimes is brought back into range.
    void Load() override;
    // Stamps saveTime with the network clock's Now, then writes the record;
    // on a later day than the count's, with the count started again.
    void Save() override;

    static const plat::FieldTable<SaveData>& Fields();

  private:
    void InitAdTimes();
    // A later network day than adDay_'s starts the count again.
    void FollowNetworkDay();

    // The network day adTimes is counted on; unknown until the day check.
    std::optional<DateTime> adDay_;
};
