#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>

namespace duet {

// Tasks ordered by the time they fall due, in posting order among equal times. Times are
// whole nanoseconds on whatever clock the owner keeps, so that a virtual clock advanced in
// steps lands exactly on the due times it was asked for. Not thread-safe: owners lock.
class TaskSchedule {
public:
    using Time = std::chrono::nanoseconds;

    // A delay in seconds as a clock step: NaN and negative delays are zero, and absurdly
    // long ones are capped so that adding them to a clock reading cannot overflow.
    static Time delay(double seconds);

    void add(Time due, std::function<void()> task);
    // Removes and returns the earliest task due at or before `limit`.
    std::optional<std::function<void()>> takeDue(Time limit);
    std::optional<Time> nextDue() const;
    std::size_t size() const { return tasks_.size(); }
    bool empty() const { return tasks_.empty(); }
    void clear() { tasks_.clear(); }

private:
    // A multimap keeps equal keys in insertion order, which is the FIFO rule for ties.
    std::multimap<Time, std::function<void()>> tasks_;
};

} // namespace duet
