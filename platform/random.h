#pragma once
// One seedable generator for the whole game.
#include <cstdint>

namespace plat {

class Random {
  public:
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1], both ends included.
    static float Value() { return Range(0.0f, 1.0f); }
    static void Seed(std::uint64_t seed);
};

}  // namespace plat
