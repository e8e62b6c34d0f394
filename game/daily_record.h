#pragma once
// The daily puzzle's record, in a save-store record of its own ("daily") beside the
// progress record and the bests, never in them: the days solved, the streak of
// consecutive days up to the last day solved, the best streak, and the best time of that
// last day. Days are network days (the day the video cap counts on). A missed day ends
// the streak; a second solve on one day counts once. Written at once after every solve.
// A damaged record is read as far as it goes, as the bests are: what came before the
// damage stays, the damaged file is kept aside and the salvaged record written in its place.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/date_time.h"
#include "framework/singletons.h"
#include "game/side_record_file.h"

struct DailyState {
    int daysSolved = 0;
    int streak = 0;  // consecutive days ending on lastDay
    int bestStreak = 0;
    std::optional<DateTime> lastDay;  // midnight of the last day solved
    double lastDaySeconds = 0;        // the best time on lastDay
    friend bool operator==(const DailyState&, const DailyState&) = default;
};

// What one solve did, for the pass dialog.
struct DailySolve {
    DailyState state;         // after it
    double seconds = 0;       // this play's time
    bool firstToday = false;  // the day's first solve: it counted
    bool newDayBest = false;  // a later solve of the day, faster than the day's best before
};

class DailyRecord : public MonoSgltnGOPrnt<DailyRecord> {
    SPOT_COMPONENT(DailyRecord)
  public:
    static inline const std::string STORE_KEY = "daily";
    static constexpr const char* DAY_FORMAT = "yyyy-MM-dd";

    // A solve on `day` (any time of it) after `seconds` of play; writes the record.
    DailySolve Record(DateTime day, double seconds);
    // The streak as it stands on `today`: alive while the last day solved is today or
    // yesterday, else 0.
    int StreakOn(DateTime today) const;
    // The best time of `day`, if it was solved.
    std::optional<double> BestTimeOn(DateTime day) const;
    const DailyState& state() const { return state_; }

    // The stored text read as far as it goes: every good field up to where the text stops
    // being JSON; a field of the wrong kind or out of range is left at its start value.
    // `damage` says what was wrong, empty when nothing was.
    static DailyState Parse(const std::string& text, std::string& damage);
    static nlohmann::json ToJson(const DailyState& state);

    // Reads the stored record.
    void OnCreated() override;

  private:
    void Save();

    DailyState state_;
    SideRecordFile file_{STORE_KEY, "DailyRecord", "每日挑战记录"};
};
