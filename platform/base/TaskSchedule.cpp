#include "platform/base/TaskSchedule.h"

#include <algorithm>
#include <cmath>

namespace duet {

TaskSchedule::Time TaskSchedule::delay(double seconds) {
    // Ten years is far beyond any delay the app asks for and far below the overflow point
    // of a nanosecond clock (about 292 years).
    constexpr double longest = 10.0 * 365 * 24 * 3600;
    if (!(seconds > 0)) return Time::zero();
    return Time(std::llround(std::min(seconds, longest) * 1e9));
}

void TaskSchedule::add(Time due, std::function<void()> task) {
    tasks_.emplace(due, std::move(task));
}

std::optional<std::function<void()>> TaskSchedule::takeDue(Time limit) {
    auto first = tasks_.begin();
    if (first == tasks_.end() || first->first > limit) return std::nullopt;
    std::function<void()> task = std::move(first->second);
    tasks_.erase(first);
    return task;
}

std::optional<TaskSchedule::Time> TaskSchedule::nextDue() const {
    if (tasks_.empty()) return std::nullopt;
    return tasks_.begin()->first;
}

} // namespace duet
