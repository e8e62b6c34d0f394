// The puzzle of the day: composing, drawing both copies, making the spots and checking them,
// as the game does when the player opens it (goal: 150 ms on one core). One fixed day drawn
// at the first attempt, and a week, whose redraws count in its mean.
#include <benchmark/benchmark.h>

#include "puzzle/daily_puzzle.h"

namespace {

constexpr puzzle::CivilDay kMonday{2027, 1, 4};

void BM_DailyPuzzleOneDay(benchmark::State& state) {
    for (auto _ : state) {
        puzzle::DailyPuzzle p = puzzle::MakeDailyPuzzle(kMonday);
        benchmark::DoNotOptimize(p.spots.data());
    }
}
BENCHMARK(BM_DailyPuzzleOneDay)->Unit(benchmark::kMillisecond);

void BM_DailyPuzzleWeek(benchmark::State& state) {
    int redraws = 0;
    for (auto _ : state) {
        redraws = 0;
        for (int i = 0; i < 7; ++i) {
            puzzle::DailyPuzzle p =
                puzzle::MakeDailyPuzzle(puzzle::DayOfNumber(puzzle::DayNumber(kMonday) + i));
            redraws += p.redraws;
            benchmark::DoNotOptimize(p.spots.data());
        }
    }
    state.counters["redraws"] = redraws;
    // Seconds per puzzle (printed with an SI prefix: 60m is 60 ms).
    state.counters["per_puzzle"] =
        benchmark::Counter(7.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DailyPuzzleWeek)->Unit(benchmark::kMillisecond);

}  // namespace
