/*
 * Keeps posted tasks in a schedule with their due times and runs them on the worker thread.
 * Posting adds a task under the mutex and signals; the worker takes out a due task, runs it with
 * the mutex released, so it may post more, and signals again. The same condition variable serves
 * threads waiting in drain().
 */
#include "platform/photos/SerialQueue.h"

#include "platform/base/Console.h"

#include <chrono>
#include <exception>

namespace duet {

SerialQueue::SerialQueue(std::string name) : name_(std::move(name)), worker_([this] { work(); }) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

TaskSchedule::Time SerialQueue::clockNow() {
    return std::chrono::duration_cast<TaskSchedule::Time>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void SerialQueue::async(std::function<void()> task) {
    after(0, std::move(task));
}

void SerialQueue::after(double seconds, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        schedule_.add(clockNow() + TaskSchedule::delay(seconds), std::move(task));
    }
    // Wakes all waiters, since the worker and drain() share this variable and a single wake-up
    // could go to the wrong one.
    changed_.notify_all();
}

void SerialQueue::drain() {
    if (isCurrent()) return;
    // Tasks due now run before anything posted later, so once the queue is idle with
    // nothing due, everything posted before this call has run.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] {
        auto next = schedule_.nextDue();
        return !running_ && (!next || *next > clockNow());
    });
}

void SerialQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        auto now = clockNow();
        if (auto task = schedule_.takeDue(now)) {
            running_ = true;
            lock.unlock();
            try {
                (*task)();
            } catch (const std::exception& e) {
                console().line(name_ + ": a task failed: " + e.what());
            } catch (...) {
                console().line(name_ + ": a task failed");
            }
            // The captures go before the lock is taken, so a destructor among them may post here
            // without deadlock, and before running_ clears, so drain() returns after they are
            // gone.
            task.reset();
            lock.lock();
            running_ = false;
            changed_.notify_all();
            continue;
        }
        auto next = schedule_.nextDue();
        // Reached with nothing due, so stopping does not skip a task that is already due.
        if (stopping_) return;
        if (next)
            changed_.wait_for(lock, *next - now);
        else
            changed_.wait(lock);
    }
}

} // namespace duet
