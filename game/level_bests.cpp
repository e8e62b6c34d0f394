/*
 * Keeps the best stars and time of each finished level in bests_. OnCreated fills the map through
 * Parse, where BestsReader takes entries while the JSON parser walks the text, without building a
 * document first. Record merges a finished play into the map, and Save writes the whole map back
 * through ToJson. A note left in damage is what makes OnCreated put the old file aside and write a
 * new one.
 */
#include "game/level_bests.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "data/levels.h"

namespace {
using json = nlohmann::json;

// {"1": {"stars": 3, "seconds": 41.5}, "2": ...}: one entry per finished level,
// taken as soon as its object closes, so a file cut short keeps the entries before the cut.
class BestsReader : public SideRecordReader {
  public:
    std::map<int, LevelBest> bests;

    bool null() override { return Value(false, 0); }
    bool boolean(bool) override { return Value(false, 0); }
    bool number_integer(number_integer_t v) override { return Value(true, double(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Value(true, double(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Value(true, v); }
    bool string(string_t&) override { return Value(false, 0); }
    bool binary(binary_t&) override { return Value(false, 0); }

    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }
    bool end_object() override {
        // Take must run before Close, while depth_ is still 2; an object nested in an entry closes
        // at depth 3 and takes nothing.
        if (depth_ == 2 && entryLvl_) Take();
        return Close();
    }

    bool key(string_t& name) override {
        if (depth_ == 1) {
            entryLvl_ = 0;
            entryName_ = name;
            int lvl = 0;
            const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), lvl);
            // The whole name must be a number: "7" gives 7, while "7x" stops at the x and leaves
            // 0, which end_object passes over.
            if (error == std::errc() && end == name.data() + name.size()) entryLvl_ = lvl;
        } else if (depth_ == 2) {
            field_ = name;
        }
        return true;
    }

  private:
    bool Open(bool object) {
        ++depth_;
        if (depth_ == 1 && !object) Note("not an object");
        if (depth_ == 2) {
            entry_ = {};
            entryBad_ = !object;
            stars_ = seconds_ = false;
        }
        if (depth_ > 2) entryBad_ = true;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }
    // Returns true even for a bad value, so the parser goes on and the entries after it are still
    // read.
    bool Value(bool number, double v) {
        if (depth_ == 1) Note("entry '" + entryName_ + "' is no object");
        if (depth_ != 2) return true;
        if (field_ == "stars") {
            stars_ = number && v == std::floor(v);
            // The clamp comes before the cast because a double beyond int's range has no defined
            // conversion: 1e12 becomes 99, which Take refuses. 2.5 has already failed the
            // whole-number test.
            entry_.stars = stars_ ? static_cast<int>(std::clamp(v, -1.0, 99.0)) : 0;
            entryBad_ = entryBad_ || !stars_;
        } else if (field_ == "seconds") {
            seconds_ = number;
            entry_.seconds = v;
            entryBad_ = entryBad_ || !number;
        }
        return true;
    }
    void Take() {
        const bool good = !entryBad_ && stars_ && seconds_ && entryLvl_ >= 1 &&
                          entryLvl_ <= levels::MAX_LVL_NUM && entry_.stars >= 1 &&
                          entry_.stars <= LevelBests::MAX_STARS && std::isfinite(entry_.seconds) &&
                          entry_.seconds > 0;
        if (good)
            bests[entryLvl_] = entry_;
        else
            Note("entry '" + entryName_ + "' is no level's best");
    }

    int depth_ = 0;
    int entryLvl_ = 0;
    std::string entryName_;
    std::string field_;
    LevelBest entry_;
    bool entryBad_ = false, stars_ = false, seconds_ = false;
};
}  // namespace

// A hint rules out only the first test: hinted with 0 misses gives 2, unhinted with 3 misses gives
// 2, and 6 misses give 1 either way.
int LevelBests::StarsFor(bool hinted, int misses) {
    if (!hinted && misses <= MISSES_FOR_THREE) return 3;
    if (misses <= MISSES_FOR_TWO) return 2;
    return 1;
}

std::map<int, LevelBest> LevelBests::Parse(const std::string& text, std::string& damage) {
    BestsReader reader;
    json::sax_parse(text, &reader);
    damage = reader.damage;
    return std::move(reader.bests);
}

json LevelBests::ToJson(const std::map<int, LevelBest>& bests) {
    json stored = json::object();
    for (const auto& [lvl, best] : bests)
        stored[std::to_string(lvl)] = {{"stars", best.stars}, {"seconds", best.seconds}};
    return stored;
}

void LevelBests::OnCreated() {
    const std::optional<std::string> text = file_.Read();
    if (!text) return;
    std::string damage;
    bests_ = Parse(*text, damage);
    // Save runs only once the damaged file is reported as kept aside; otherwise the stored text is
    // not overwritten here.
    if (damage.empty() || !file_.KeepDamagedAside(damage, std::to_string(bests_.size()) + " 关"))
        return;
    Save();  // the salvaged entries in place of the damaged file
}

LevelPlay LevelBests::Record(int lvl, bool hinted, int misses, double seconds) {
    LevelPlay play{lvl, StarsFor(hinted, misses), seconds, {}, false};
    // A first play is stored whole and newBestTime stays false. Later ones merge field by field:
    // with 2 stars in 41.5 s kept, a play of 3 stars in 50 s leaves 3 stars and 41.5 s.
    auto [it, first] = bests_.try_emplace(lvl, LevelBest{play.stars, seconds});
    LevelBest& best = it->second;
    if (!first) {
        // Compared before best.seconds is lowered, or it could not come out true.
        play.newBestTime = seconds < best.seconds;
        best.stars = std::max(best.stars, play.stars);
        best.seconds = std::min(best.seconds, seconds);
    }
    play.best = best;
    Save();
    return play;
}

// The pointer leads into bests_ itself, so a later Record of the level changes what it shows.
const LevelBest* LevelBests::Best(int lvl) const {
    const auto it = bests_.find(lvl);
    return it == bests_.end() ? nullptr : &it->second;
}

int LevelBests::TotalStars() const {
    return std::accumulate(bests_.begin(), bests_.end(), 0,
                           [](int sum, const auto& entry) { return sum + entry.second.stars; });
}

void LevelBests::Save() {
    file_.Write(ToJson(bests_));
}
