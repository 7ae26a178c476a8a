/*
 * Swaps the main queue through setMainQueue, whose return value is kept for the destructor to
 * reinstall.
 */
#include "ManualMainQueue.h"

#include "platform/base/MainQueue.h"

namespace duet::test {

ManualMainQueue::ManualMainQueue()
    : queue_(std::make_shared<ManualQueue>()), previous_(setMainQueue(queue_)) {}

ManualMainQueue::~ManualMainQueue() {
    setMainQueue(previous_);
}

} // namespace duet::test
