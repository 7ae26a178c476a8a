#pragma once

#include "platform/base/MainQueueBackend.h"
#include "platform/base/TaskSchedule.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace duet {

// The main queue of the command-line tool: tasks run on whichever thread calls run() or
// runUntil(), timers follow the steady clock. The thread that constructed the loop counts
// as its main thread until a thread enters run() or runUntil(), which then claims it.
//
// A task that throws ends run() or runUntil() with that exception; the task is gone from
// the queue by then, so running the loop again carries on with the next one.
class RunLoop : public MainQueueBackend {
public:
    using Clock = std::chrono::steady_clock;

    RunLoop();

    void async(std::function<void()> task) override;
    void after(double seconds, std::function<void()> task) override;
    bool isMainThread() const override;
    double now() const override;

    // Runs tasks on the calling thread until stop().
    void run();
    // Makes the running run() or runUntil() return once the task in hand is done. A stop
    // that arrives while nothing runs is kept for the next run, so a worker that finishes
    // before the main thread starts waiting is not lost.
    void stop();

    // Runs tasks until the predicate holds (checked before the first task and after each
    // one), stop() is called, or the real-time deadline passes. Returns the predicate.
    bool runUntil(const std::function<bool()>& predicate);
    bool runUntil(const std::function<bool()>& predicate, Clock::time_point deadline);
    bool runUntil(const std::function<bool()>& predicate, Clock::duration timeout);

    std::size_t pendingCount() const;

private:
    enum class Step { RanTask, Stopped, TimedOut };

    Step runOne(std::optional<Clock::time_point> deadline);
    bool runUntilDeadline(const std::function<bool()>& predicate,
                          std::optional<Clock::time_point> deadline);
    void claimCurrentThread();
    static TaskSchedule::Time clockNow();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    TaskSchedule schedule_;
    bool stopRequested_ = false;
    std::atomic<std::thread::id> mainThread_;
};

} // namespace duet
