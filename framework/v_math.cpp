/*
 * Decides a chance with one DrawValue call, so ScopedRandomDraws can fix the outcome.
 */
#include "framework/v_math.h"

#include "framework/random_draws.h"

bool VMath::Roll(double probability) {
    return SomeUtils::DrawValue() <= static_cast<float>(probability);
}
