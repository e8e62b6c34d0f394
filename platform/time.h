#pragma once
// Frame time of the engine. Game time follows the time scale; real time does
// not. Real time since start-up comes from the monotonic clock, or, under a
// manual clock (tests, scripted runs), from the sum of the stepped frames.
#include <cstdint>

namespace plat {

class Time {
  public:
    // Seconds of game time in the current frame (real delta times the scale).
    static float deltaTime();
    // Seconds of real time in the current frame.
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    // Monotonic seconds since the program started; the player cannot set it.
    static double realtimeSinceStartup();
    // Game seconds since start-up.
    static double time();

    // Under a manual clock only the frames stepped by the engine move time.
    static void UseManualClock(bool manual);
    static bool IsManualClock();
    // Called by the engine at the start of every frame.
    static void BeginFrame(double realDeltaSeconds);
    // Forget all elapsed time (a fresh program start, for tests).
    static void Reset();
    // Seconds of the monotonic clock since the first call in the process.
    static double MonotonicSeconds();
};

}  // namespace plat
