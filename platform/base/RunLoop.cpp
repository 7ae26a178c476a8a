/*
 * Runs posted tasks one at a time on the thread that enters the loop. Immediate and delayed tasks
 * share one time-ordered schedule guarded by a mutex, and posting or stopping signals the
 * condition variable the loop sleeps on. runOne() takes a single step, which run() and the
 * runUntil() variants repeat until a step ends without running a task.
 */
#include "platform/base/RunLoop.h"

namespace duet {

RunLoop::RunLoop() : mainThread_(std::this_thread::get_id()) {}

// Counts from the steady clock's own epoch, so runOne() can turn a due time back into a time_point
// to wait for.
TaskSchedule::Time RunLoop::clockNow() {
    return std::chrono::duration_cast<TaskSchedule::Time>(Clock::now().time_since_epoch());
}

void RunLoop::async(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        // Reading the clock under the lock keeps due times in posting order across threads.
        schedule_.add(clockNow(), std::move(task));
    }
    wake_.notify_all();
}

void RunLoop::after(double seconds, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        schedule_.add(clockNow() + TaskSchedule::delay(seconds), std::move(task));
    }
    wake_.notify_all();
}

double RunLoop::now() const {
    return std::chrono::duration<double>(clockNow()).count();
}

bool RunLoop::isMainThread() const {
    return mainThread_.load() == std::this_thread::get_id();
}

void RunLoop::claimCurrentThread() {
    mainThread_.store(std::this_thread::get_id());
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return schedule_.size();
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
}

// A stop request is consumed here, so it ends one run only. It comes ahead of due tasks, which
// stay queued, and the deadline is looked at only when nothing is due.
RunLoop::Step RunLoop::runOne(std::optional<Clock::time_point> deadline) {
    std::function<void()> task;
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (stopRequested_) {
                stopRequested_ = false;
                return Step::Stopped;
            }
            if (auto due = schedule_.takeDue(clockNow())) {
                task = std::move(*due);
                break;
            }
            if (deadline && Clock::now() >= *deadline) return Step::TimedOut;
            // Sleep until the earlier of the two: with the deadline 5 s away and a task due in 2
            // s, wake after 2 s. A spurious wake-up merely repeats the checks.
            std::optional<Clock::time_point> wakeAt = deadline;
            if (auto next = schedule_.nextDue()) {
                auto nextAt = Clock::time_point(std::chrono::duration_cast<Clock::duration>(*next));
                if (!wakeAt || nextAt < *wakeAt) wakeAt = nextAt;
            }
            if (wakeAt)
                wake_.wait_until(lock, *wakeAt);
            else
                wake_.wait(lock);
        }
    }
    // The lock is released by now, so the task may itself post or stop.
    task();
    return Step::RanTask;
}

void RunLoop::run() {
    claimCurrentThread();
    while (runOne(std::nullopt) == Step::RanTask) {
    }
}

bool RunLoop::runUntilDeadline(const std::function<bool()>& predicate,
                               std::optional<Clock::time_point> deadline) {
    claimCurrentThread();
    while (!predicate()) {
        // The predicate may have become true during the wait, so it is asked once more.
        if (runOne(deadline) != Step::RanTask) return predicate();
    }
    return true;
}

bool RunLoop::runUntil(const std::function<bool()>& predicate) {
    return runUntilDeadline(predicate, std::nullopt);
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, Clock::time_point deadline) {
    return runUntilDeadline(predicate, deadline);
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, Clock::duration timeout) {
    return runUntilDeadline(predicate, Clock::now() + timeout);
}

} // namespace duet
