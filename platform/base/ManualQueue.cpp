/*
 * Keeps posted tasks in a schedule ordered by due time and runs them on the thread that drains it.
 * runPending and advance both loop over runNextDueBy, which takes one task at a time and moves the
 * virtual clock to its due time. The mutex guards the schedule and the clock.
 */
#include "platform/base/ManualQueue.h"

#include <algorithm>

namespace duet {

ManualQueue::ManualQueue() : mainThread_(std::this_thread::get_id()) {}

void ManualQueue::async(std::function<void()> task) {
    after(0, std::move(task));
}

void ManualQueue::after(double seconds, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        schedule_.add(now_ + TaskSchedule::delay(seconds), std::move(task));
    }
    posted_.notify_all();
}

bool ManualQueue::isMainThread() const {
    return std::this_thread::get_id() == mainThread_;
}

double ManualQueue::now() const {
    std::lock_guard lock(mutex_);
    return std::chrono::duration<double>(now_).count();
}

std::size_t ManualQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return schedule_.size();
}

bool ManualQueue::runNextDueBy(std::optional<TaskSchedule::Time> limit) {
    std::function<void()> task;
    {
        std::lock_guard lock(mutex_);
        auto due = schedule_.nextDue();
        if (!due || *due > limit.value_or(now_)) return false;
        // The clock stands at the task's due time while it runs, so the tasks it posts
        // are timed from there.
        now_ = std::max(now_, *due);
        // Moved out under the lock, so the task has left the schedule before it runs.
        task = std::move(*schedule_.takeDue(now_));
    }
    // Runs with the mutex released, because the task may call async, after or now, which lock it
    // again.
    task();
    return true;
}

std::size_t ManualQueue::runPending() {
    std::size_t ran = 0;
    while (runNextDueBy(std::nullopt))
        ++ran;
    return ran;
}

std::size_t ManualQueue::advance(double seconds) {
    TaskSchedule::Time target;
    {
        std::lock_guard lock(mutex_);
        // Fixed before the loop, since running tasks moves now_. From 10, advance(5) runs timers
        // due at 12 and 14 and ends at 15.
        target = now_ + TaskSchedule::delay(seconds);
    }
    std::size_t ran = 0;
    while (runNextDueBy(target))
        ++ran;
    std::lock_guard lock(mutex_);
    // A task may itself have advanced the clock further; time never runs backwards.
    now_ = std::max(now_, target);
    return ran;
}

bool ManualQueue::waitForTask(std::chrono::milliseconds realTimeout) {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, realTimeout, [this] {
        auto next = schedule_.nextDue();
        return next && *next <= now_;
    });
}

} // namespace duet
