#include "game/daily_record.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {
using json = nlohmann::json;

std::int64_t DayNumber(DateTime day) {
    return day.Ticks() / DateTime::TICKS_PER_DAY;
}

// {"daysSolved": 12, "streak": 3, "bestStreak": 7, "lastDay": "2026-12-26",
//  "lastDaySeconds": 41.5}: each field taken as soon as its value is read, so a file
// cut short keeps the fields before the cut. Unknown fields are passed over.
class DailyReader : public SideRecordReader {
  public:
    DailyState state;

    bool null() override { return Value(Kind::Other, 0, nullptr); }
    bool boolean(bool) override { return Value(Kind::Other, 0, nullptr); }
    bool number_integer(number_integer_t v) override {
        return Value(Kind::Number, double(v), nullptr);
    }
    bool number_unsigned(number_unsigned_t v) override {
        return Value(Kind::Number, double(v), nullptr);
    }
    bool number_float(number_float_t v, const string_t&) override {
        return Value(Kind::Number, v, nullptr);
    }
    bool string(string_t& v) override { return Value(Kind::Text, 0, &v); }
    bool binary(binary_t&) override { return Value(Kind::Other, 0, nullptr); }

    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        if (depth_ == 1) field_ = name;
        return true;
    }

  private:
    enum class Kind { Number, Text, Other };

    bool Open(bool object) {
        if (depth_ == 0 && !object) Note("not an object");
        if (depth_ == 1) Value(Kind::Other, 0, nullptr);  // a field's value is never a list
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }
    bool Value(Kind kind, double v, const std::string* text) {
        if (depth_ != 1) return true;
        if (field_ == "daysSolved")
            Count(state.daysSolved, kind, v);
        else if (field_ == "streak")
            Count(state.streak, kind, v);
        else if (field_ == "bestStreak")
            Count(state.bestStreak, kind, v);
        else if (field_ == "lastDaySeconds")
            Seconds(kind, v);
        else if (field_ == "lastDay")
            Day(kind, text);
        return true;
    }
    void Count(int& into, Kind kind, double v) {
        if (kind == Kind::Number && v == std::floor(v) && v >= 0 &&
            v <= std::numeric_limits<int>::max())
            into = static_cast<int>(v);
        else
            Note("'" + field_ + "' is no count of days");
    }
    void Seconds(Kind kind, double v) {
        if (kind == Kind::Number && std::isfinite(v) && v > 0)
            state.lastDaySeconds = v;
        else
            Note("'lastDaySeconds' is no time");
    }
    void Day(Kind kind, const std::string* text) {
        try {
            if (kind == Kind::Text) {
                const DateTime day = DateTime::Parse(*text);
                if (day == day.Date()) {
                    state.lastDay = day;
                    return;
                }
            }
        } catch (const std::exception&) {
        }
        Note("'lastDay' is no day");
    }

    int depth_ = 0;
    std::string field_;
};
}  // namespace

DailyState DailyRecord::Parse(const std::string& text, std::string& damage) {
    DailyReader reader;
    json::sax_parse(text, &reader);
    DailyState state = reader.state;
    // What was read must still tell one story: a streak needs its last day.
    if (state.streak > 0 && !state.lastDay) {
        reader.Note("a streak without its last day");
        state.streak = 0;
    }
    if (!state.lastDay) state.lastDaySeconds = 0;
    if (state.bestStreak < state.streak) {
        reader.Note("the best streak is shorter than the streak");
        state.bestStreak = state.streak;
    }
    if (state.daysSolved < state.bestStreak) {
        reader.Note("fewer days solved than the best streak");
        state.daysSolved = state.bestStreak;
    }
    damage = std::move(reader.damage);
    return state;
}

json DailyRecord::ToJson(const DailyState& state) {
    json stored = {{"daysSolved", state.daysSolved},
                   {"streak", state.streak},
                   {"bestStreak", state.bestStreak}};
    if (state.lastDay) {
        stored["lastDay"] = state.lastDay->ToString(DAY_FORMAT);
        stored["lastDaySeconds"] = state.lastDaySeconds;
    }
    return stored;
}

void DailyRecord::OnCreated() {
    const std::optional<std::string> text = file_.Read();
    if (!text) return;
    std::string damage;
    state_ = Parse(*text, damage);
    if (damage.empty() || !file_.KeepDamagedAside(damage, ToJson(state_).dump())) return;
    Save();  // the salvaged fields in place of the damaged file
}

DailySolve DailyRecord::Record(DateTime day, double seconds) {
    day = day.Date();
    DailySolve solve;
    solve.seconds = seconds;
    DailyState& s = state_;
    if (s.lastDay && *s.lastDay == day) {
        solve.newDayBest = seconds < s.lastDaySeconds;
        s.lastDaySeconds = std::min(s.lastDaySeconds, seconds);
    } else {
        // The day after the last one solved: the streak goes on. Any other day, a missed
        // one or one before the last (a clock set back), starts a new streak.
        const bool next = s.lastDay && DayNumber(day) == DayNumber(*s.lastDay) + 1;
        s.streak = next ? s.streak + 1 : 1;
        s.bestStreak = std::max(s.bestStreak, s.streak);
        ++s.daysSolved;
        s.lastDay = day;
        s.lastDaySeconds = seconds;
        solve.firstToday = true;
    }
    solve.state = s;
    Save();
    return solve;
}

int DailyRecord::StreakOn(DateTime today) const {
    if (!state_.lastDay) return 0;
    const std::int64_t behind = DayNumber(today) - DayNumber(*state_.lastDay);
    return behind == 0 || behind == 1 ? state_.streak : 0;
}

std::optional<double> DailyRecord::BestTimeOn(DateTime day) const {
    if (!state_.lastDay || *state_.lastDay != day.Date()) return std::nullopt;
    return state_.lastDaySeconds;
}

void DailyRecord::Save() {
    file_.Write(ToJson(state_));
}
