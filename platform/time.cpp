/*
 * Holds one process-wide frame clock that BeginFrame advances and the getters read. Between two
 * calls of BeginFrame the deltas and game time stand still, while real time keeps running unless
 * the manual clock is on. Reset puts the record back to its defaults and makes the present moment
 * the new zero of real time.
 */
#include "platform/time.h"

#include <chrono>

namespace plat {
namespace {
struct State {
    float delta = 0;
    float unscaledDelta = 0;
    float scale = 1;
    double manualReal = 0;
    double gameTime = 0;
    bool manual = false;
    double startMonotonic = 0;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

double Time::MonotonicSeconds() {
    using clock = std::chrono::steady_clock;
    static const clock::time_point origin = clock::now();
    return std::chrono::duration<double>(clock::now() - origin).count();
}

float Time::deltaTime() {
    return state().delta;
}
float Time::unscaledDeltaTime() {
    return state().unscaledDelta;
}
float Time::timeScale() {
    return state().scale;
}
void Time::setTimeScale(float scale) {
    state().scale = scale < 0 ? 0 : scale;
}
double Time::time() {
    return state().gameTime;
}

double Time::realtimeSinceStartup() {
    const State& s = state();
    if (s.manual) return s.manualReal;
    return MonotonicSeconds() - s.startMonotonic;
}

void Time::UseManualClock(bool manual) {
    state().manual = manual;
}
bool Time::IsManualClock() {
    return state().manual;
}

void Time::BeginFrame(double realDeltaSeconds) {
    State& s = state();
    // A negative step counts as 0, so neither game time nor manual time runs backwards.
    if (realDeltaSeconds < 0) realDeltaSeconds = 0;
    s.unscaledDelta = static_cast<float>(realDeltaSeconds);
    s.delta = s.unscaledDelta * s.scale;
    // A real step of 0.02 s at scale 0.5 adds 0.01 s here, but 0.02 s to the manual clock.
    s.gameTime += s.delta;
    if (s.manual) s.manualReal += realDeltaSeconds;
}

void Time::Reset() {
    State& s = state();
    // The clock mode outlives the reset; the time scale does not and returns to 1.
    const bool manual = s.manual;
    s = State{};
    s.manual = manual;
    s.startMonotonic = MonotonicSeconds();
}

}  // namespace plat
