#pragma once

#include "platform/base/QualityOfService.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace duet {

// A fixed set of worker threads behind the global queues and parallelFor.
//
// A task that throws does not take its worker down: the exception is reported as a console
// line and the worker carries on. Destroying a pool lets the workers finish every queued
// task first.
class ThreadPool {
public:
    // hardware_concurrency() workers, at least 2. Lives for the whole process.
    static ThreadPool& shared();

    explicit ThreadPool(unsigned threadCount);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void submit(QualityOfService qos, std::function<void()> task);
    unsigned threadCount() const { return unsigned(workers_.size()); }

private:
    void work();
    bool takeTask(std::function<void()>& task);
    static void runGuarded(const std::function<void()>& task);

    std::mutex mutex_;
    std::condition_variable available_;
    std::array<std::deque<std::function<void()>>, qualityOfServiceLevels> queues_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace duet
