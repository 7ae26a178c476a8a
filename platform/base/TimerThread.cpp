/*
 * Sleeps on its own thread until the earliest scheduled function falls due, calls it and looks
 * again. Callers and the thread share the schedule and the stop flag under one mutex.
 */
#include "platform/base/TimerThread.h"

#include <chrono>

namespace duet {

using Clock = std::chrono::steady_clock;

TimerThread& TimerThread::shared() {
    // Never destroyed, like the pool it feeds.
    static TimerThread* timer = new TimerThread();
    return *timer;
}

TimerThread::TimerThread() : thread_([this] { work(); }) {}

TimerThread::~TimerThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

TaskSchedule::Time TimerThread::clockNow() {
    return std::chrono::duration_cast<TaskSchedule::Time>(Clock::now().time_since_epoch());
}

void TimerThread::schedule(double seconds, std::function<void()> fire) {
    {
        std::lock_guard lock(mutex_);
        schedule_.add(clockNow() + TaskSchedule::delay(seconds), std::move(fire));
    }
    // The new function may fall due before the one being waited for, so the thread has to work out
    // its sleep again.
    changed_.notify_all();
}

void TimerThread::work() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (auto fire = schedule_.takeDue(clockNow())) {
            // Called unlocked, so the function can schedule another and other threads are not held
            // up meanwhile.
            lock.unlock();
            (*fire)();
            lock.lock();
            continue;
        }
        if (auto next = schedule_.nextDue())
            changed_.wait_until(
                lock, Clock::time_point(std::chrono::duration_cast<Clock::duration>(*next)));
        else
            changed_.wait(lock);
    }
}

} // namespace duet
