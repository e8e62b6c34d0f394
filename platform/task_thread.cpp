// The desktop's task thread: started by the first post, stopped by Stop().
#include "platform/task_thread.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace plat {

using Clock = std::chrono::steady_clock;

// The mutex guards the flags, the queue and the worker handle, since posting threads, waiting
// threads and the worker all touch them.
struct TaskThread::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;  // a task has finished
    std::thread worker;
    bool stopping = false;
    bool busy = false;                             // a task runs
    std::multimap<Clock::time_point, Task> tasks;  // equal times keep their order

    // Each wait is followed by a fresh look at the flags and the queue, so a spurious wake-up does
    // no harm. If the first task is due in 5 s and one due in 1 s is posted, the notify ends the
    // long wait and the new task is found at the front.
    void Loop() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (tasks.empty()) {
                wake.wait(lock);
                continue;
            }
            auto first = tasks.begin();
            if (first->first > Clock::now()) {
                wake.wait_until(lock, first->first);
                continue;
            }
            Task task = std::move(first->second);
            tasks.erase(first);
            // Set under the same lock as the erase, so WaitUntilIdle cannot see an empty queue
            // while the task just taken from it still has to run.
            busy = true;
            lock.unlock();
            task();
            task = nullptr;  // releases what it holds before relocking
            lock.lock();
            busy = false;
            idle.notify_all();
        }
    }
};

TaskThread::TaskThread() : state_(std::make_shared<State>()) {}

TaskThread::~TaskThread() {
    Stop();
}

void TaskThread::Post(double delaySeconds, Task task) {
    const auto delay = std::chrono::duration<double>(delaySeconds > 0 ? delaySeconds : 0);
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        if (s.stopping) return;  // the task is released after the unlock
        // Stop moves the handle out, so a later Post finds no joinable worker and starts another.
        // The new thread blocks on the mutex until the task is queued.
        if (!s.worker.joinable()) s.worker = std::thread([&s] { s.Loop(); });
        s.tasks.emplace(Clock::now() + std::chrono::duration_cast<Clock::duration>(delay),
                        std::move(task));
    }
    s.wake.notify_all();
}

bool TaskThread::WaitUntilIdle(double timeoutSeconds) {
    State& s = *state_;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(timeoutSeconds));
    std::unique_lock lock(s.mutex);
    return s.idle.wait_until(lock, deadline, [&s] {
        return s.stopping ||
               (!s.busy && (s.tasks.empty() || s.tasks.begin()->first > Clock::now()));
    });
}

void TaskThread::Stop() {
    State& s = *state_;
    std::thread worker;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
        // Taken out so that the join happens without the lock: the worker needs the mutex to leave
        // Loop, and joining under it would deadlock.
        worker = std::move(s.worker);
    }
    s.wake.notify_all();
    if (worker.joinable()) worker.join();
    std::multimap<Clock::time_point, Task> dropped;  // released after the unlock
    std::lock_guard lock(s.mutex);
    dropped.swap(s.tasks);
    // Cleared only after the join, or the old worker could miss the request and keep looping.
    s.stopping = false;
}

}  // namespace plat
