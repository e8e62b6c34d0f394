/*
 * Turns a date into a finished find-the-differences puzzle. The date's day number picks the theme
 * and, with the attempt number, seeds one DayRandom; the theme's compose and then DifferencePicker
 * draw from it in turn, so the order of the draws decides the result. DrawDailyPuzzle renders the
 * scene twice, plain and with the changes, has the spots made and puts the outcome before the
 * level checker. MakeDailyPuzzle repeats this with the next attempt number until a drawing comes
 * back without problems, up to kMaxAttempts.
 */
#include "puzzle/daily_puzzle.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "puzzle/changes.h"
#include "puzzle/daily_themes.h"
#include "puzzle/level_check.h"
#include "puzzle/level_tree.h"
#include "puzzle/spots.h"
#include "puzzle/svg.h"

namespace puzzle {
namespace {

using levelgen::Bounds;
using levelgen::Change;
using levelgen::Object;

// Past this many refused drawings the day's puzzle is given up (none has come near it).
constexpr int kMaxAttempts = 64;
// A prop smaller than this (box area, pixels) may not show enough of its change.
constexpr float kMinChangedArea = 6000;
// A recolour's colour differs from the old one by this much (largest channel) under every
// vision, well above the checker's floor: the edges of a shape show less than its middle.
constexpr int kMinRecolourContrast = 90;
// Spots guessed from the props' boxes keep this far apart, as the drawn ones may shift.
constexpr float kSpotClearance = 8;

const char* const kCheckedRoot = "Daily";
const char* const kCheckedTop = "top";
const char* const kCheckedBottom = "bottom";

// Expects "#RRGGBB" in either letter case and checks nothing: "#E53935" gives 229, 57, 53. Setting
// bit 0x20 turns 'E' into 'e' before 'a' is taken away.
std::array<std::uint8_t, 3> Rgb(const std::string& hex) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::array<std::uint8_t, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
        rgb[static_cast<size_t>(i)] =
            static_cast<std::uint8_t>(nibble(hex[1 + 2 * i]) * 16 + nibble(hex[2 + 2 * i]));
    }
    return rgb;
}

// The least, over every vision, of the largest channel change between two colours.
int Contrast(const std::string& from, const std::string& to) {
    const auto a = Rgb(from), b = Rgb(to);
    int least = 255;
    for (levelcheck::Vision vision : levelcheck::kVisions) {
        const auto p = levelcheck::SeenColour(vision, a.data());
        const auto q = levelcheck::SeenColour(vision, b.data());
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(p[c] - q[c]));
        least = std::min(least, most);
    }
    return least;
}

float Area(const Bounds& b) {
    return (b.x1 - b.x0) * (b.y1 - b.y0);
}

// The differences: props far enough apart that their spots cannot meet, each removed,
// recoloured in a part or, for a prop kept aside, added.
class DifferencePicker {
  public:
    DifferencePicker(Composition& c, DayRandom& random) : c_(c), random_(random) {
        // Indexes are shuffled rather than the pieces, which stay in drawing order; the extras are
        // shuffled in place, so the caller's composition changes.
        for (size_t i = 0; i < c.pieces.size(); ++i) pieces_.push_back(i);
        random_.Shuffle(pieces_);
        random_.Shuffle(c_.extras);
    }

    // count changes, or fewer when the props run out.
    std::vector<Change> Pick(int count) {
        std::vector<Change> changes;
        while (static_cast<int>(changes.size()) < count) {
            // The kind drawn is tried first, then the other two in a circle: a 2 tries adding,
            // removing, recolouring. When all three fail the loop ends, since spots_ only grows
            // and a later round would fail too.
            const int kind = random_.Between(0, 2);
            std::optional<Change> change;
            for (int k = 0; k < 3 && !change; ++k) change = Try((kind + k) % 3);
            if (!change) break;
            changes.push_back(std::move(*change));
        }
        return changes;
    }

  private:
    // kind 0 removes, 1 recolours, 2 adds. In the conditions below Claim comes last, because it
    // books the spot as soon as it succeeds and a booked spot is not given back.
    std::optional<Change> Try(int kind) {
        if (kind == 2) {
            for (Object& extra : c_.extras) {
                if (extra.name.empty() || !Claim(extra.Box())) continue;
                // Copies the object while it still has its name; the empty name then marks the
                // original as spent.
                Change add = levelgen::AddObject(extra);
                extra.name.clear();  // used
                return add;
            }
            return std::nullopt;
        }
        for (size_t& index : pieces_) {
            if (index == kUsed) continue;
            const Piece& piece = c_.pieces[index];
            if (kind == 0) {
                if (!piece.removable || !Claim(piece.object.Box())) continue;
                index = kUsed;
                return levelgen::RemoveObject(piece.object.name);
            }
            if (std::optional<Change> recolour = Recolour(piece)) {
                index = kUsed;
                return recolour;
            }
        }
        return std::nullopt;
    }

    // Tries the parts in the order the theme lists them and changes the first that is large
    // enough, has a palette colour far enough from its own and gets a free spot. A piece that may
    // not be removed can still be recoloured.
    std::optional<Change> Recolour(const Piece& piece) {
        for (const std::string& part : piece.parts) {
            Bounds area;
            std::string colour;
            for (const levelgen::Shape& s : piece.object.shapes) {
                if (s.part != part) continue;
                area.Add(s.Box());
                if (colour.empty()) colour = s.fill == "none" ? s.stroke : s.fill;
            }
            // Must come before Contrast: a part that matches no shape leaves colour empty, and Rgb
            // would read past its end.
            if (area.Empty() || Area(area) < kMinChangedArea / 2) continue;
            std::vector<std::string> choices;
            for (const std::string& c : c_.palette) {
                if (Contrast(colour, c) >= kMinRecolourContrast) choices.push_back(c);
            }
            if (choices.empty() || !Claim(area)) continue;
            return levelgen::Recolour(piece.object.name, part, random_.Pick(choices));
        }
        return std::nullopt;
    }

    // Takes the spot a change of this area would get, if it is big enough and clear of
    // the spots taken before.
    bool Claim(const Bounds& area) {
        if (Area(area) < kMinChangedArea) return false;
        const Bounds spot = levelgen::SpotArea(area).Grown(kSpotClearance);
        for (const Bounds& taken : spots_) {
            if (taken.Overlaps(spot)) return false;
        }
        spots_.push_back(spot);
        return true;
    }

    static constexpr size_t kUsed = static_cast<size_t>(-1);
    Composition& c_;
    DayRandom& random_;
    std::vector<size_t> pieces_;
    std::vector<Bounds> spots_;
};

std::uint64_t SeedOf(CivilDay day, int attempt) {
    // The cast to 32 bits keeps a negative day number out of the upper bits, and the shift leaves
    // 16 bits for the attempt: day 1, attempt 2 gives 65538. Attempts below 65536 therefore cannot
    // meet another day's seeds.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(DayNumber(day))) << 16) +
           static_cast<std::uint64_t>(attempt);
}

}  // namespace

int DayNumber(CivilDay d) {
    // Days from civil: the year taken to start in March, so a leap day ends it.
    const int y = d.year - (d.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so a negative year is first lowered by 399: year -1 falls in
    // era -1, as its year 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m: 0,
    // 31, 61, 92. 29 February becomes day 365, the last.
    const int dayOfYear = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDay DayOfNumber(int dayNumber) {
    const int z = dayNumber + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int dayOfEra = z - era * 146097;
    // Takes the leap days out before dividing by 365. For day number 0, dayOfEra is 135080, and
    // (135080 - 92 + 3 - 0) / 365 gives year 369 of era 4; day 306 of it falls in month 10 from
    // March, so the result is 1 January 1970.
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int m = (5 * dayOfYear + 2) / 153;  // from March
    const int day = dayOfYear - (153 * m + 2) / 5 + 1;
    const int month = m < 10 ? m + 3 : m - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

int DifferenceCount(CivilDay day) {
    // 1970-01-01 was a Thursday; Monday is 0.
    const int weekday = ((DayNumber(day) + 3) % 7 + 7) % 7;
    // Monday first. Day 0 has weekday 3 and 6 differences; for day -4, a Sunday, the remainder -1
    // is brought up to 6, which gives 7.
    constexpr int kByWeekday[7] = {4, 5, 5, 6, 6, 7, 7};
    return kByWeekday[weekday];
}

DailyPuzzle DrawDailyPuzzle(CivilDay day, int attempt, std::vector<std::string>& problems) {
    problems.clear();
    DailyPuzzle p{day, "", {}, {}, {}, attempt};
    const std::vector<Theme>& themes = Themes();
    const int count = static_cast<int>(themes.size());
    // The attempt plays no part here, so a redraw keeps the day's theme. Adding count keeps the
    // index in range before 1970: with five themes, day -1 takes index 4.
    const Theme& theme = themes[static_cast<size_t>((DayNumber(day) % count + count) % count)];
    DayRandom random(SeedOf(day, attempt));
    Composition c = theme.compose(random);
    p.theme = c.theme;

    levelgen::Level level{c.theme, c.backdrop, {}};
    // The scene is the backdrop first, then the pieces; the extras stay out, so an added one is
    // missing from the top picture.
    for (const Piece& piece : c.pieces) level.Put(piece.object);
    DifferencePicker picker(c, random);
    level.changes = picker.Pick(DifferenceCount(day));
    if (static_cast<int>(level.changes.size()) < DifferenceCount(day)) {
        problems.push_back("only " + std::to_string(level.changes.size()) +
                           " props could be changed apart");
        return p;
    }
    std::vector<Object> changed = level.scene;
    std::vector<Bounds> touched;
    if (std::string error = levelgen::ApplyChanges(level, changed, touched); !error.empty()) {
        problems.push_back(error);
        return p;
    }
    auto top =
        plat::RasteriseSvg(levelgen::Svg(level.scene), levelgen::kPictureW, levelgen::kPictureH);
    auto bottom =
        plat::RasteriseSvg(levelgen::Svg(changed), levelgen::kPictureW, levelgen::kPictureH);
    if (!top || !bottom) {
        problems.push_back("the pictures cannot be drawn");
        return p;
    }
    p.top = std::move(*top);
    p.bottom = std::move(*bottom);
    std::vector<Bounds> spots;
    if (std::string error = levelgen::MakeSpots(p.top, p.bottom, touched, spots); !error.empty()) {
        problems.push_back(error);
        return p;
    }
    // Rounded before the check, so the checker judges the same whole-pixel spots that are handed
    // out.
    for (const Bounds& s : spots) {
        p.spots.push_back({static_cast<int>(std::lround(s.x0)), static_cast<int>(std::lround(s.y0)),
                           static_cast<int>(std::lround(s.x1)),
                           static_cast<int>(std::lround(s.y1))});
    }
    const nlohmann::json tree = DailyLevelTree(p, kCheckedRoot, kCheckedTop, kCheckedBottom);
    levelcheck::LevelResult result =
        levelcheck::CheckLevelTree(tree, kCheckedRoot, [&](const std::string& sprite) {
            return sprite == kCheckedTop ? &p.top : sprite == kCheckedBottom ? &p.bottom : nullptr;
        });
    problems = std::move(result.problems);
    if (!problems.empty()) p.spots.clear();
    return p;
}

DailyPuzzle MakeDailyPuzzle(CivilDay day) {
    std::vector<std::string> problems;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        DailyPuzzle p = DrawDailyPuzzle(day, attempt, problems);
        if (problems.empty()) return p;
    }
    // The last attempt left problems non-empty, so front() is valid. That attempt is then drawn
    // again and comes back refused as before, with empty spots, which a caller can test.
    plat::Log::Error("daily puzzle: no drawing for " + std::to_string(day.year) + "-" +
                     std::to_string(day.month) + "-" + std::to_string(day.day) +
                     " passed the level checker in " + std::to_string(kMaxAttempts) +
                     " attempts; the last one's first problem: " + problems.front());
    return DrawDailyPuzzle(day, kMaxAttempts - 1, problems);
}

nlohmann::json DailyLevelTree(const DailyPuzzle& p, const std::string& rootName,
                              const std::string& topSprite, const std::string& bottomSprite) {
    std::vector<Bounds> spots;
    for (const PuzzleSpot& s : p.spots) {
        spots.push_back({static_cast<float>(s.x0), static_cast<float>(s.y0),
                         static_cast<float>(s.x1), static_cast<float>(s.y1)});
    }
    return nlohmann::json::parse(
        levelgen::LevelTree(rootName, topSprite, bottomSprite, spots).dump());
}

std::uint64_t PictureChecksum(const plat::ImageRgba& picture) {
    std::uint64_t sum = 0xCBF29CE484222325u;
    auto add = [&](std::uint8_t byte) {
        sum ^= byte;
        sum *= 0x100000001B3u;
    };
    // Feeds width and height low byte first by shifting, not by reading memory, so the machine's
    // byte order does not matter: 1000 goes in as E8, 03, 00, 00.
    for (int v : {picture.w, picture.h}) {
        for (int shift = 0; shift < 32; shift += 8) add(static_cast<std::uint8_t>(v >> shift));
    }
    for (std::uint8_t byte : picture.rgba) add(byte);
    return sum;
}

}  // namespace puzzle
