#pragma once

#include "platform/base/MainQueueBackend.h"
#include "platform/base/TaskSchedule.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace duet {

// A main queue for tests: nothing runs until the test says so, and time is a virtual clock
// that starts at 0 and moves only through advance(). Posting is thread-safe, so workers can
// post completions; tasks run on the thread that calls runPending() or advance(). The
// thread that constructed the queue is its main thread.
//
// A task that throws propagates out of runPending() or advance(), already removed.
class ManualQueue : public MainQueueBackend {
public:
    ManualQueue();

    void async(std::function<void()> task) override;
    void after(double seconds, std::function<void()> task) override;
    bool isMainThread() const override;

    // Runs every task due at the current virtual time, including tasks those tasks post
    // with async. Returns how many ran.
    std::size_t runPending();
    // Moves the clock forward by `seconds` in steps, stopping at each due time in order to
    // run what falls due there, so timers see now() equal to their due time and a timer
    // posted during the advance that falls inside the window runs too. Returns how many ran.
    std::size_t advance(double seconds);

    double now() const override;
    // Every queued task, due or not.
    std::size_t pendingCount() const;

    // Blocks until a task is due at the current virtual time (one already queued counts) or
    // the real timeout passes; false on timeout. Future timers do not count: the virtual
    // clock stands still while waiting, so they could never become runnable.
    bool waitForTask(std::chrono::milliseconds realTimeout);

private:
    // Runs the earliest task due by `limit` (by now() when there is none).
    bool runNextDueBy(std::optional<TaskSchedule::Time> limit);

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    TaskSchedule schedule_;
    TaskSchedule::Time now_{0};
    std::thread::id mainThread_;
};

} // namespace duet
