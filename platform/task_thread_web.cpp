// The page's task "thread": the browser's timers run each task on the main thread once
// its time has come, as a thread would after the same delay.
#include "platform/task_thread.h"

#include <emscripten/eventloop.h>

#include <chrono>
#include <map>
#include <utility>

namespace plat {

using Clock = std::chrono::steady_clock;

struct TaskThread::State {
    std::multimap<Clock::time_point, Task> tasks;  // equal times keep their order

    void RunDue() {
        while (!tasks.empty() && tasks.begin()->first <= Clock::now()) {
            auto first = tasks.begin();
            Task task = std::move(first->second);
            tasks.erase(first);
            task();
        }
    }

    // A timer holds the state weakly: one that fires once its owner is gone does nothing.
    static void Arm(const std::shared_ptr<State>& state, double delayMs) {
        emscripten_set_timeout(OnTimer, delayMs, new std::weak_ptr<State>(state));
    }
    static void OnTimer(void* data) {
        const std::unique_ptr<std::weak_ptr<State>> weak(static_cast<std::weak_ptr<State>*>(data));
        const std::shared_ptr<State> state = weak->lock();
        if (!state) return;
        state->RunDue();
        // A timer can fire a hair before the task's time by this clock: one more for it.
        if (!state->tasks.empty()) {
            const std::chrono::duration<double, std::milli> left =
                state->tasks.begin()->first - Clock::now();
            Arm(state, left.count() > 0 ? left.count() : 0);
        }
    }
};

TaskThread::TaskThread() : state_(std::make_shared<State>()) {}

TaskThread::~TaskThread() {
    Stop();
}

void TaskThread::Post(double delaySeconds, Task task) {
    const auto delay = std::chrono::duration<double>(delaySeconds > 0 ? delaySeconds : 0);
    state_->tasks.emplace(Clock::now() + std::chrono::duration_cast<Clock::duration>(delay),
                          std::move(task));
    State::Arm(state_, delay.count() * 1000);
}

bool TaskThread::WaitUntilIdle(double) {
    // No thread to wait for: the work due now runs here.
    state_->RunDue();
    return true;
}

void TaskThread::Stop() {
    std::multimap<Clock::time_point, Task> dropped;  // released once the queue is empty
    dropped.swap(state_->tasks);
}

}  // namespace plat
