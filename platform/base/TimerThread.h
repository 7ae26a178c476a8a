#pragma once

#include "platform/base/TaskSchedule.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace duet {

// One thread that sleeps on the steady clock and calls each scheduled function when it
// falls due. The functions run on the timer thread itself, so they should only hand the
// real work on (the global queues submit it to the pool). Destroying the timer drops what
// has not fallen due.
class TimerThread {
public:
    // Lives for the whole process.
    static TimerThread& shared();

    TimerThread();
    ~TimerThread();
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;

    void schedule(double seconds, std::function<void()> fire);

private:
    void work();
    static TaskSchedule::Time clockNow();

    std::mutex mutex_;
    std::condition_variable changed_;
    TaskSchedule schedule_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace duet
