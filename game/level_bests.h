#pragma once
// The best play of every level finished: the most stars and the shortest time,
// each kept on its own. They live in a save-store record of their own ("bests"),
// beside the progress record and never in it, written at once after every pass.
// A damaged record is read as far as it goes: what came before the damage stays,
// the damaged file is kept aside and the salvaged record written in its place.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/singletons.h"
#include "game/side_record_file.h"

struct LevelBest {
    int stars = 0;       // 1 to LevelBests::MAX_STARS
    double seconds = 0;  // the shortest time from the picture's load to its last spot
};

// What one play of a level earned, for the pass dialog.
struct LevelPlay {
    int lvl = 0;
    int stars = 0;
    double seconds = 0;
    LevelBest best;            // after this play
    bool newBestTime = false;  // faster than the level's best before
};

class LevelBests : public MonoSgltnGOPrnt<LevelBests> {
    SPOT_COMPONENT(LevelBests)
  public:
    static inline const std::string STORE_KEY = "bests";
    static constexpr int MAX_STARS = 3;
    static constexpr int MISSES_FOR_THREE = 2;  // at most, and no hint
    static constexpr int MISSES_FOR_TWO = 5;    // at most, hint or not

    // Three stars for no hint and at most two misses, two for a hint or up to
    // five misses, one otherwise.
    static int StarsFor(bool hinted, int misses);

    // Keeps what beats the level's best and writes the record at once.
    LevelPlay Record(int lvl, bool hinted, int misses, double seconds);
    // Nothing when the level was never finished (or not since this record was kept).
    const LevelBest* Best(int lvl) const;
    int TotalStars() const;

    // The stored text read as far as it goes: every good entry up to where the text
    // stops being JSON; an entry of the wrong kind or out of range is left out.
    // `damage` says what was wrong, empty when nothing was.
    static std::map<int, LevelBest> Parse(const std::string& text, std::string& damage);
    static nlohmann::json ToJson(const std::map<int, LevelBest>& bests);

    // Reads the stored record.
    void OnCreated() override;

  private:
    void Save();

    std::map<int, LevelBest> bests_;
    SideRecordFile file_{STORE_KEY, "LevelBests", "成绩记录"};
};
