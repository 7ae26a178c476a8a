#pragma once

#include "platform/base/Queue.h"
#include "platform/base/TaskSchedule.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace duet {

// A queue with one worker thread of its own: tasks run one at a time, in posting order
// (delayed ones when they fall due). The photo library hands its completions out through
// one, as the phone's library does through its private queue.
//
// A task that throws is reported as a console line and the queue carries on. Destroying
// the queue runs every task already due, then stops; delayed tasks not yet due are dropped.
class SerialQueue : public Queue {
public:
    explicit SerialQueue(std::string name);
    ~SerialQueue() override;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> task) override;
    void after(double seconds, std::function<void()> task) override;

    // Blocks until every task posted before the call (and what those post in turn, without
    // delay) has run. Called on the queue's own thread it returns at once.
    void drain();
    bool isCurrent() const { return std::this_thread::get_id() == worker_.get_id(); }

private:
    void work();
    static TaskSchedule::Time clockNow();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable changed_;
    TaskSchedule schedule_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace duet
