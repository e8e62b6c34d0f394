/*
 * Turns wall-clock dates and times into one 64-bit tick count and back. The constructor,
 * FromTicks, Now and Parse all end in a count from 0 to MAX_TICKS, and the part getters and
 * operator+ rely on that range. Parse reads its text through the forward-only Reader and leaves
 * the range checks to the constructor. ToString goes the other way, through the getters.
 */
#include "data/date_time.h"

#include <stdexcept>

#include "platform/local_clock.h"

namespace {
using namespace std::chrono;

constexpr sys_days kFirstDay = sys_days{year{1} / January / 1};
// Ties the day count here to the platform clock's epoch, 719,162 days later. If the two disagreed,
// Now() would give shifted dates, so the build stops instead.
static_assert((sys_days{year{1970} / January / 1} - kFirstDay).count() * DateTime::TICKS_PER_DAY ==
              plat::LocalClock::kUnixEpochTicks);

// Integer division leaves the whole days; ticks is never negative here, so rounding toward zero is
// rounding down. One tick short of TICKS_PER_DAY is still 0001-01-01.
year_month_day CivilDate(std::int64_t ticks) {
    return year_month_day{kFirstDay + days{ticks / DateTime::TICKS_PER_DAY}};
}

std::int64_t TimeOfDay(std::int64_t ticks) {
    return ticks % DateTime::TICKS_PER_DAY;
}

// ASCII only, so the bytes of a UTF-8 character in a ToString format count as no letters and are
// copied as they stand.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Padded(int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// Reads a date-time text from left to right.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}
    bool AtEnd() const { return pos_ == text_.size(); }
    void SkipSpaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    bool Take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) return ++pos_, true;
        return false;
    }
    // One to maxDigits digits; -1 when there is none.
    int Number(int maxDigits) {
        // Callers pass 2 or 4, so value stays within 9999 and cannot overflow. A further digit is
        // left unread, which makes "12345-1-1" fail at its separator.
        int value = 0, digits = 0;
        while (digits < maxDigits && pos_ < text_.size() && IsDigit(text_[pos_]))
            value = value * 10 + (text_[pos_++] - '0'), ++digits;
        return digits > 0 ? value : -1;
    }
    // "AM", "PM" in any case; nothing when neither is next.
    char TakeMeridiem() {
        if (text_.size() - pos_ < 2) return 0;
        // Clearing bit 0x20 turns an ASCII lower-case letter into its capital: 'p' (0x70) becomes
        // 'P' (0x50).
        const char first = static_cast<char>(text_[pos_] & ~0x20);
        const char second = static_cast<char>(text_[pos_ + 1] & ~0x20);
        if ((first != 'A' && first != 'P') || second != 'M') return 0;
        pos_ += 2;
        return first;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};
}  // namespace

DateTime::DateTime(int y, int m, int d, int hour, int minute, int second, int millisecond) {
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)},
                              day{static_cast<unsigned>(d)}};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || !date.ok() || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw std::invalid_argument("date-time: no such date or time: " + std::to_string(y) + "-" +
                                    std::to_string(m) + "-" + std::to_string(d) + " " +
                                    std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                                    std::to_string(second) + "." + std::to_string(millisecond));
    // 64-bit, since the seconds up to year 9999 do not fit in 32 bits. 0001-01-02 01:00:00 is day
    // 1, so (1 * 24 + 1) * 3600 = 90,000 seconds.
    const std::int64_t dayCount = (sys_days{date} - kFirstDay).count();
    const std::int64_t seconds = ((dayCount * 24 + hour) * 60 + minute) * 60 + second;
    ticks_ = seconds * TICKS_PER_SECOND + std::int64_t{millisecond} * 10'000;
}

DateTime DateTime::FromTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > MAX_TICKS)
        throw std::out_of_range("date-time: " + std::to_string(ticks) +
                                " ticks lie outside 0001-01-01 to 9999-12-31");
    DateTime time;
    time.ticks_ = ticks;
    return time;
}

DateTime DateTime::Now() {
    return FromTicks(plat::LocalClock::LocalTicksNow());
}

DateTime operator+(DateTime time, TimeSpan span) {
    const std::int64_t ticks = time.ticks_;
    // Compares the span with the room left on each side instead of adding first, so a huge span
    // cannot overflow the sum. At ticks 0, a span of -1 already throws.
    if (span.count() > DateTime::MAX_TICKS - ticks || span.count() < -ticks)
        throw std::out_of_range("date-time: " + time.ToString("yyyy-MM-dd HH:mm:ss") + " plus " +
                                std::to_string(span.count()) + " ticks leaves the range of dates");
    return DateTime::FromTicks(ticks + span.count());
}

int DateTime::Year() const {
    return static_cast<int>(CivilDate(ticks_).year());
}
int DateTime::Month() const {
    return static_cast<int>(unsigned(CivilDate(ticks_).month()));
}
int DateTime::Day() const {
    return static_cast<int>(unsigned(CivilDate(ticks_).day()));
}
int DateTime::Hour() const {
    return static_cast<int>(TimeOfDay(ticks_) / (3600 * TICKS_PER_SECOND));
}
int DateTime::Minute() const {
    // Minutes since midnight without the full hours: 13:45 is minute 825, and 825 % 60 = 45.
    return static_cast<int>(TimeOfDay(ticks_) / (60 * TICKS_PER_SECOND) % 60);
}
int DateTime::Second() const {
    return static_cast<int>(TimeOfDay(ticks_) / TICKS_PER_SECOND % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(ticks_ % TICKS_PER_SECOND / 10'000);
}

std::string DateTime::ToString(std::string_view format) const {
    struct Token {
        std::string_view letters;
        int (DateTime::*part)() const;
    };
    static constexpr Token kTokens[] = {
        {"yyyy", &DateTime::Year},       {"MM", &DateTime::Month},  {"dd", &DateTime::Day},
        {"HH", &DateTime::Hour},         {"mm", &DateTime::Minute}, {"ss", &DateTime::Second},
        {"fff", &DateTime::Millisecond},
    };
    std::string text;
    for (std::size_t i = 0; i < format.size();) {
        const Token* match = nullptr;
        // No token begins another and case counts ("MM" is the month, "mm" the minute), so at most
        // one matches. In "yyyyy" the fifth y matches none and throws below.
        for (const Token& token : kTokens)
            if (format.substr(i).starts_with(token.letters)) match = &token;
        if (match) {
            text += Padded((this->*match->part)(), static_cast<int>(match->letters.size()));
            i += match->letters.size();
        } else if (IsLetter(format[i])) {
            throw std::invalid_argument("date-time: unknown format letters in '" +
                                        std::string(format) + "'");
        } else {
            text += format[i++];
        }
    }
    return text;
}

DateTime DateTime::Parse(std::string_view text) {
    const auto fail = [&] {
        return std::invalid_argument("date-time: cannot read '" + std::string(text) + "'");
    };
    Reader in(text);
    in.SkipSpaces();
    int y = 0, m = 0, d = 0;
    const int first = in.Number(4);
    if (first < 0) throw fail();
    // The first separator picks the order: '-' means year first, '/' month first. "2024/3/5" thus
    // takes 2024 as the month, which the constructor refuses.
    if (in.Take('-')) {
        y = first;
        m = in.Number(2);
        if (!in.Take('-')) throw fail();
        d = in.Number(2);
    } else if (in.Take('/')) {
        m = first;
        d = in.Number(2);
        if (!in.Take('/')) throw fail();
        y = in.Number(4);
    } else {
        throw fail();
    }
    if (y < 0 || m < 0 || d < 0) throw fail();
    int hour = 0, minute = 0, second = 0;
    in.SkipSpaces();
    if (!in.AtEnd()) {
        hour = in.Number(2);
        if (hour < 0 || !in.Take(':')) throw fail();
        minute = in.Number(2);
        if (minute < 0) throw fail();
        if (in.Take(':') && (second = in.Number(2)) < 0) throw fail();
        in.SkipSpaces();
        if (const char meridiem = in.TakeMeridiem()) {
            if (hour > 12) throw fail();
            // 12 wraps to 0 before the PM half-day is added: 12 AM gives 0, 12 PM gives 12, 3 PM
            // gives 15.
            hour = hour % 12 + (meridiem == 'P' ? 12 : 0);
        }
        in.SkipSpaces();
        if (!in.AtEnd()) throw fail();
    }
    try {
        // The constructor's error names only the numbers, so it is replaced by one quoting the
        // whole text.
        return DateTime(y, m, d, hour, minute, second);
    } catch (const std::invalid_argument&) {
        throw fail();
    }
}
