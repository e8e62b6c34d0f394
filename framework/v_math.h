#pragma once
// Small numeric helpers of the framework.

class VMath {
  public:
    // True with the given probability: a draw in [0, 1] at most the probability
    // (as a float). 1 or more is always true; 0 only when the draw is exactly 0.
    static bool Roll(double probability);
};
