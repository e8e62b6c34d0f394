/*
 * Holds the two replaceable functions behind DrawValue and DrawRange as function-local statics,
 * built on first use, so a draw made during static initialisation still finds them.
 * ScopedRandomDraws swaps in its own pair and keeps the old one.
 */
#include "framework/random_draws.h"

#include <utility>

#include "platform/random.h"

namespace SomeUtils {
namespace {
std::function<float()>& valueDraw() {
    static std::function<float()> draw = [] { return plat::Random::Value(); };
    return draw;
}
std::function<int(int, int)>& rangeDraw() {
    static std::function<int(int, int)> draw = [](int minInclusive, int maxExclusive) {
        return plat::Random::Range(minInclusive, maxExclusive);
    };
    return draw;
}
}  // namespace

float DrawValue() {
    return valueDraw()();
}

int DrawRange(int minInclusive, int maxExclusive) {
    return rangeDraw()(minInclusive, maxExclusive);
}

ScopedRandomDraws::ScopedRandomDraws(std::function<float()> value,
                                     std::function<int(int, int)> range)
    : previousValue_(std::exchange(valueDraw(), std::move(value))),
      previousRange_(std::exchange(rangeDraw(), std::move(range))) {}

// Nested scopes must end in reverse order of creation, or the wrong pair stays in place.
ScopedRandomDraws::~ScopedRandomDraws() {
    valueDraw() = std::move(previousValue_);
    rangeDraw() = std::move(previousRange_);
}

}  // namespace SomeUtils
