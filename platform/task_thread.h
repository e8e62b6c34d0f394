#pragma once
// Work run off the caller, at its time, one file per platform: on a desktop
// (task_thread.cpp) a thread of its own; in a page, which has no threads
// (task_thread_web.cpp), the browser's timers on the main thread. Either way the
// tasks run one at a time, by due time (equal times in the order posted), with no
// lock held, so a task may post more.
#include <functional>
#include <memory>

namespace plat {

class TaskThread {
  public:
    using Task = std::function<void()>;
    TaskThread();
    ~TaskThread();  // Stop()
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    // From any thread; the delay counts from now.
    void Post(double delaySeconds, Task task);
    // Until no task runs or is due now (those waiting for their time do not count).
    // In a page the tasks due now run here. False on time-out.
    bool WaitUntilIdle(double timeoutSeconds);
    // Lets the running task finish and drops the others, released with no lock held;
    // a later Post starts afresh. Not from a task.
    void Stop();

  private:
    struct State;  // each platform's own
    std::shared_ptr<State> state_;
};

}  // namespace plat
