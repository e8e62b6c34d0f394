/*
 * Keeps the highest level and a daily ad count that restarts at 0 when the network clock's day
 * changes. Load repairs out-of-range values; InitAdTimes, which needs the network time, then
 * compares the stored day with today and sets adDay_. From then on reading, counting and saving
 * first go through FollowNetworkDay.
 */
#include "data/save_data.h"

#include <algorithm>

#include "data/network_time.h"
#include "data/time_helper.h"
#include "platform/log.h"

const plat::FieldTable<SaveData>& SaveData::Fields() {
    static const plat::FieldTable<SaveData> table{
        .fields =
            {
                plat::Field("maxLvl", &SaveData::maxLvl),
                plat::Field("adTimes", &SaveData::adTimes),
                plat::Field("saveTime", &SaveData::saveTime),
            },
        .properties =
            {
                plat::Property<SaveData>("SAVE_LBL", [](const SaveData&) { return SAVE_LBL; }),
                plat::Property<SaveData>("TIME_FORMAT",
                                         [](const SaveData&) { return std::string(TIME_FORMAT); }),
            },
    };
    return table;
}

void SaveData::Load() {
    // With no stored file the base calls the virtual Save(), so SaveData::Save() runs within this
    // line, before the checks below.
    GameData::Load();
    if (maxLvl < 1 || maxLvl > HIGHEST_LVL) {
        const int inRange = std::clamp(maxLvl, 1, HIGHEST_LVL);
        plat::Log::Error("SaveData/Load()/存档的最高关卡 " + std::to_string(maxLvl) +
                         " 超出 1 到 " + std::to_string(HIGHEST_LVL) + "，已改为 " +
                         std::to_string(inRange));
        maxLvl = inRange;
    }
    if (adTimes < 0) {
        plat::Log::Error("SaveData/Load()/存档的广告次数 " + std::to_string(adTimes) +
                         " 为负数，已改为 0");
        adTimes = 0;
    }
}

int SaveData::AdTimesToday() {
    FollowNetworkDay();
    return adTimes;
}

void SaveData::CountAdTime() {
    // Must come before the increment: after 5 ads yesterday, today's first gives 1, not 6.
    FollowNetworkDay();
    ++adTimes;
}

void SaveData::Save() {
    // The file never pairs a new day's time with the day before's count.
    FollowNetworkDay();
    saveTime = NetworkTime::Ins().Now().ToString(TimeHelper::TIME_FORMAT);
    GameData::Save();
}

void SaveData::InitAdTimes() {
    const DateTime now = NetworkTime::Ins().Now();
    // Without a space, find returns npos and the whole text is the day.
    const std::string savedDay = saveTime.substr(0, saveTime.find(' '));
    if (savedDay != now.ToString(TIME_FORMAT)) adTimes = 0;
    adDay_ = now.Date();
}

void SaveData::FollowNetworkDay() {
    if (!adDay_) return;  // before the day check: no network day yet
    const DateTime today = NetworkTime::Ins().Now().Date();
    // Only a later day resets; a clock stepping back keeps the count.
    if (today > *adDay_) {
        adTimes = 0;
        adDay_ = today;
    }
}
