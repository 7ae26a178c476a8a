/*
 * Gives each quality of service a queue that holds no tasks itself: async submits to the shared
 * pool at that level, and after waits on the shared timer first.
 */
#include "platform/base/GlobalQueue.h"

#include "platform/base/ThreadPool.h"
#include "platform/base/TimerThread.h"

#include <array>

namespace duet {

GlobalQueue::GlobalQueue(ThreadPool& pool, TimerThread& timer, QualityOfService qos)
    : pool_(pool), timer_(timer), qos_(qos) {}

void GlobalQueue::async(std::function<void()> task) {
    pool_.submit(qos_, std::move(task));
}

void GlobalQueue::after(double seconds, std::function<void()> task) {
    // The timer's callback only passes the task on to the pool. It captures this, so the queue
    // must outlive pending timers, and it moves the task out, so it can run only once.
    timer_.schedule(seconds, [this, task = std::move(task)]() mutable { async(std::move(task)); });
}

Queue& globalQueue(QualityOfService qos) {
    static std::array<GlobalQueue, qualityOfServiceLevels>* queues = [] {
        auto& pool = ThreadPool::shared();
        auto& timer = TimerThread::shared();
        using Q = QualityOfService;
        // Never destroyed, like the pool and timer they hand work to.
        return new std::array<GlobalQueue, qualityOfServiceLevels>{
            GlobalQueue(pool, timer, Q::Background), GlobalQueue(pool, timer, Q::Utility),
            GlobalQueue(pool, timer, Q::Default), GlobalQueue(pool, timer, Q::UserInitiated),
            GlobalQueue(pool, timer, Q::UserInteractive)};
    }();
    // The array's order above must match the numbering of qualityOfServiceIndex.
    return (*queues)[qualityOfServiceIndex(qos)];
}

} // namespace duet
