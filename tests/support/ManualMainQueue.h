#pragma once

#include "platform/base/ManualQueue.h"

#include <memory>

namespace duet::test {

// Installs a fresh ManualQueue as the main queue for the life of the object and puts the
// previous backend back afterwards, so a test decides when main-queue work runs.
class ManualMainQueue {
public:
    ManualMainQueue();
    ~ManualMainQueue();
    ManualMainQueue(const ManualMainQueue&) = delete;
    ManualMainQueue& operator=(const ManualMainQueue&) = delete;

    ManualQueue& queue() { return *queue_; }
    ManualQueue* operator->() { return queue_.get(); }

private:
    std::shared_ptr<ManualQueue> queue_;
    std::shared_ptr<MainQueueBackend> previous_;
};

} // namespace duet::test
