// A stored record of level bests, read as far as it goes: whatever the bytes,
// only levels that exist come out, each with 1 to 3 stars and a time above
// zero; what comes out is written and read back the same, without damage.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/levels.h"
#include "fuzz_support.h"
#include "game/level_bests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string damage;
    const auto bests = LevelBests::Parse(std::string(fuzzsupport::Bytes(data, size)), damage);
    for (const auto& [lvl, best] : bests)
        if (lvl < 1 || lvl > levels::MAX_LVL_NUM || best.stars < 1 ||
            best.stars > LevelBests::MAX_STARS || !std::isfinite(best.seconds) || best.seconds <= 0)
            std::abort();
    std::string again;
    const auto read = LevelBests::Parse(LevelBests::ToJson(bests).dump(), again);
    if (!again.empty() || read.size() != bests.size()) std::abort();
    for (const auto& [lvl, best] : bests) {
        const auto it = read.find(lvl);
        if (it == read.end() || it->second.stars != best.stars ||
            it->second.seconds != best.seconds)
            std::abort();
    }
    return 0;
}
