#pragma once

#include <functional>

namespace duet {

// Somewhere to send work: the main queue or one of the global queues. Posting is allowed
// from any thread; the task runs later on whatever thread the queue stands for.
class Queue {
public:
    virtual ~Queue() = default;

    virtual void async(std::function<void()> task) = 0;
    // Runs the task no earlier than `seconds` from now. Negative or NaN delays count as zero.
    virtual void after(double seconds, std::function<void()> task) = 0;
};

} // namespace duet
