#pragma once

#include "platform/base/QualityOfService.h"
#include "platform/base/Queue.h"

namespace duet {

class ThreadPool;
class TimerThread;

// A queue whose tasks run concurrently on a thread pool at one quality of service. Delayed
// tasks wait on a timer thread and then join the pool's queue like any other.
class GlobalQueue : public Queue {
public:
    GlobalQueue(ThreadPool& pool, TimerThread& timer, QualityOfService qos);

    void async(std::function<void()> task) override;
    void after(double seconds, std::function<void()> task) override;

private:
    ThreadPool& pool_;
    TimerThread& timer_;
    QualityOfService qos_;
};

// The process-wide queue for a quality of service, running on ThreadPool::shared().
Queue& globalQueue(QualityOfService qos = QualityOfService::Default);

} // namespace duet
