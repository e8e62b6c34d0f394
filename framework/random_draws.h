#pragma once
// Where the configuration draws take their random numbers: the platform's
// generator, unless a test puts exact draws in its place for a while.
#include <functional>

namespace SomeUtils {

// A float in [0, 1], both ends included.
float DrawValue();
// An integer in [minInclusive, maxExclusive).
int DrawRange(int minInclusive, int maxExclusive);

// While alive, DrawValue and DrawRange ask these functions instead; the draws
// that were in place before come back when it ends.
class ScopedRandomDraws {
  public:
    ScopedRandomDraws(std::function<float()> value, std::function<int(int, int)> range);
    ~ScopedRandomDraws();
    ScopedRandomDraws(const ScopedRandomDraws&) = delete;
    ScopedRandomDraws& operator=(const ScopedRandomDraws&) = delete;

  private:
    std::function<float()> previousValue_;
    std::function<int(int, int)> previousRange_;
};

}  // namespace SomeUtils
