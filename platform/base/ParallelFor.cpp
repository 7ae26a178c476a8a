#include "platform/base/ParallelFor.h"

#include "platform/base/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace duet {

namespace {

// Set while a thread runs a chunk of a split loop, so loops nested in it stay on that thread:
// the outer loop already keeps every worker busy, and splitting again would only add overhead.
thread_local bool insideBody = false;

class BodyScope {
public:
    BodyScope() : wasInside_(insideBody) { insideBody = true; }
    ~BodyScope() { insideBody = wasInside_; }
    BodyScope(const BodyScope&) = delete;
    BodyScope& operator=(const BodyScope&) = delete;

private:
    bool wasInside_;
};

// Chunks per thread: a few more chunks than threads evens out chunks of uneven cost.
constexpr long chunksPerThread = 4;

class Loop {
public:
    Loop(int begin, int end, int chunks, const std::function<void(int, int)>& body)
        : begin_(begin), length_(long(end) - begin), chunks_(chunks), body_(&body) {}

    // Takes chunks until none are left. Helpers that arrive after the caller has finished
    // the lot find nothing to take and never touch the body, which may be gone by then.
    void work() {
        for (int chunk = next_.fetch_add(1); chunk < chunks_; chunk = next_.fetch_add(1)) {
            runChunk(chunk);
            if (done_.fetch_add(1) + 1 == chunks_) {
                std::lock_guard lock(mutex_);
                finished_.notify_all();
            }
        }
    }

    void waitAndRethrow() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return done_.load() == chunks_; });
        if (error_) std::rethrow_exception(error_);
    }

private:
    void runChunk(int chunk) {
        if (failed_.load()) return;
        // Even shares keep every chunk at least `grain` long, the last one included.
        int from = int(begin_ + length_ * chunk / chunks_);
        int to = int(begin_ + length_ * (chunk + 1) / chunks_);
        try {
            BodyScope scope;
            (*body_)(from, to);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!error_) error_ = std::current_exception();
            failed_.store(true);
        }
    }

    const long begin_, length_;
    const int chunks_;
    const std::function<void(int, int)>* body_;
    std::atomic<int> next_{0};
    std::atomic<int> done_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::condition_variable finished_;
    std::exception_ptr error_;
};

} // namespace

void parallelFor(ThreadPool& pool, int begin, int end, int grain,
                 const std::function<void(int, int)>& body) {
    if (end <= begin) return;
    long length = long(end) - begin;
    long chunkLimit = length / std::max(1, grain);
    if (chunkLimit <= 1 || insideBody) {
        // A loop too small to split leaves the workers idle, so loops inside its body may
        // still split; the flag stays as it was.
        body(begin, end);
        return;
    }
    long threads = long(pool.threadCount()) + 1;
    int chunks = int(std::min(chunkLimit, threads * chunksPerThread));
    auto loop = std::make_shared<Loop>(begin, end, chunks, body);
    int helpers = int(std::min<long>(chunks - 1, pool.threadCount()));
    for (int i = 0; i < helpers; ++i)
        pool.submit(QualityOfService::UserInitiated, [loop] { loop->work(); });
    loop->work();
    loop->waitAndRethrow();
}

void parallelFor(int begin, int end, int grain, const std::function<void(int, int)>& body) {
    parallelFor(ThreadPool::shared(), begin, end, grain, body);
}

} // namespace duet
