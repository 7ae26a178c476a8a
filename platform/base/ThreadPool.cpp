#include "platform/base/ThreadPool.h"

#include "platform/base/Console.h"

#include <algorithm>
#include <exception>
#include <sched.h>
#include <string>

namespace duet {

namespace {

// The cores this process may run on: a process pinned to two cores (taskset, a container's
// share) gets two workers, not one per core of the machine, which would only take turns
// and hold twice the work in flight.
unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

} // namespace

ThreadPool& ThreadPool::shared() {
    // Never destroyed: destroying it at exit would make exit wait for whatever the workers
    // are still doing, and the timers of the global queues post into it until the end.
    static ThreadPool* pool = new ThreadPool(std::max(2u, usableCores()));
    return *pool;
}

ThreadPool::ThreadPool(unsigned threadCount) {
    threadCount = std::max(1u, threadCount);
    workers_.reserve(threadCount);
    for (unsigned i = 0; i < threadCount; ++i)
        workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    available_.notify_all();
    for (auto& worker : workers_)
        worker.join();
}

void ThreadPool::submit(QualityOfService qos, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        queues_[qualityOfServiceIndex(qos)].push_back(std::move(task));
    }
    available_.notify_one();
}

bool ThreadPool::takeTask(std::function<void()>& task) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The most urgent level sits at the back of the array.
        for (auto level = queues_.rbegin(); level != queues_.rend(); ++level) {
            if (!level->empty()) {
                task = std::move(level->front());
                level->pop_front();
                return true;
            }
        }
        if (stopping_) return false;
        available_.wait(lock);
    }
}

void ThreadPool::runGuarded(const std::function<void()>& task) {
    try {
        task();
    } catch (const std::exception& e) {
        console().line(std::string("ThreadPool: a task threw: ") + e.what());
    } catch (...) {
        console().line("ThreadPool: a task threw an unknown exception");
    }
}

void ThreadPool::work() {
    std::function<void()> task;
    while (takeTask(task)) {
        runGuarded(task);
        // Let go of the task's captures now rather than when the next task arrives.
        task = nullptr;
    }
}

} // namespace duet
