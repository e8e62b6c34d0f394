#pragma once
// The puzzle of the day's random numbers: SplitMix64, written out here so that every
// compiler and the browser draw the same sequence (the standard library's distributions
// differ between implementations). Draws are integers; a caller that needs a fraction
// divides two whole numbers, which every platform rounds alike.
#include <cstdint>
#include <utility>
#include <vector>

namespace puzzle {

class DayRandom {
  public:
    explicit DayRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // A whole number in [lo, hi], both ends included. The modulo's bias is below 2^-50 for
    // any span a picture uses.
    int Between(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // True in `percent` cases of a hundred.
    bool Chance(int percent) { return Between(0, 99) < percent; }
    template <typename T>
    const T& Pick(const std::vector<T>& from) {
        return from[static_cast<size_t>(Between(0, static_cast<int>(from.size()) - 1))];
    }
    template <typename T>
    void Shuffle(std::vector<T>& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) {
            std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(Between(0, i))]);
        }
    }

  private:
    std::uint64_t state_;
};

}  // namespace puzzle
