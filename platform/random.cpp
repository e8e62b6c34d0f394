/*
 * Draws all numbers from one shared Mersenne Twister, seeded from the random device until Seed
 * restarts it.
 */
#include "platform/random.h"

#include <random>

namespace plat {
namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Draw on a fine integer grid so that both ends can come up.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> dist(0, kSteps);
    // A float holds every integer up to 2^24 exactly, so unit reaches 0 and 1.
    const float unit = static_cast<float>(dist(generator())) / static_cast<float>(kSteps);
    return minInclusive + (maxInclusive - minInclusive) * unit;
}

void Random::Seed(std::uint64_t seed) {
    generator().seed(seed);
}

}  // namespace plat
