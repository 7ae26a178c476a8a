#include "platform/base/OrderedParallel.h"

#include "platform/base/ThreadPool.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace duet {

namespace {

// Pieces in flight per thread: enough that no thread waits for the writer while the piece
// before its own is still being made, few enough that they weigh nothing beside the output.
constexpr int kPiecesPerThread = 4;

using PieceConsumer = std::function<bool(int, std::span<const uint8_t>)>;

// The state the calling thread and its helpers share. Helpers that start after the run has
// stopped find it stopped and touch nothing else, the producer factory included, which may
// be gone by then.
class OrderedRun {
public:
    OrderedRun(int count, int window, const std::function<PieceProducer()>& makeProducer)
        : count_(count), window_(window), makeProducer_(&makeProducer), slots_(size_t(window)) {}

    // A helper: makes pieces until every piece is claimed or the run stops.
    void help() {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
            ++helping_;
        }
        guarded([&](PieceProducer& produce) {
            for (int piece; (piece = claim()) >= 0;)
                make(produce, piece);
        });
        std::lock_guard lock(mutex_);
        --helping_;
        ready_.notify_one();
    }

    // The calling thread: consumes every piece in order, waiting for each; then stops the
    // run and waits for the helpers to leave it.
    void consumeAll(const PieceConsumer& consume) {
        guarded([&](PieceProducer& produce) {
            for (int next = 0; next < count_ && awaitPiece(next, produce); ++next) {
                if (!consume(next, slot(next).data)) break;
                release(next);
            }
        });
        std::unique_lock lock(mutex_);
        stopped_ = true;
        room_.notify_all();
        ready_.wait(lock, [&] { return helping_ == 0; });
        if (error_) std::rethrow_exception(error_);
    }

private:
    // A cache line each: a producer updates its buffer's end with every byte it adds, and
    // slots sharing a line would pass it from core to core all the while.
    struct alignas(64) Slot {
        std::vector<uint8_t> data;
        bool ready = false;
    };

    Slot& slot(int piece) { return slots_[size_t(piece % window_)]; }
    bool claimable() const { return claimed_ < count_ && claimed_ < consumed_ + window_; }

    // Runs the body with a producer of this thread's own; an exception stops the run.
    template <typename Body> void guarded(Body body) {
        try {
            PieceProducer produce = (*makeProducer_)();
            body(produce);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!error_) error_ = std::current_exception();
            stopped_ = true;
            room_.notify_all();
            ready_.notify_one();
        }
    }

    // A helper's next piece to make, or -1 when none is left or the run stops. A piece may
    // only be claimed once the piece before it in its slot has been consumed.
    int claim() {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return stopped_ || claimed_ >= count_ || claimable(); });
        if (stopped_ || !claimable()) return -1;
        return claimed_++;
    }

    // For the calling thread: waits until `next` is ready, making the next free piece itself
    // meanwhile (the pool's threads may all be busy, this one's caller among them); false
    // when the run stops.
    bool awaitPiece(int next, PieceProducer& produce) {
        std::unique_lock lock(mutex_);
        for (;;) {
            ready_.wait(lock, [&] { return stopped_ || slot(next).ready || claimable(); });
            if (stopped_) return false;
            if (slot(next).ready) return true;
            const int piece = claimed_++;
            lock.unlock();
            make(produce, piece);
            lock.lock();
        }
    }

    void make(PieceProducer& produce, int piece) {
        Slot& into = slot(piece);
        into.data.clear();
        produce(piece, into.data);
        std::lock_guard lock(mutex_);
        into.ready = true;
        if (piece == consumed_) ready_.notify_one();
    }

    void release(int piece) {
        std::lock_guard lock(mutex_);
        slot(piece).ready = false;
        consumed_ = piece + 1;
        room_.notify_one();
    }

    const int count_, window_;
    const std::function<PieceProducer()>* makeProducer_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    int claimed_ = 0, consumed_ = 0, helping_ = 0;
    bool stopped_ = false;
    std::exception_ptr error_;
};

} // namespace

void orderedParallel(ThreadPool& pool, int count,
                     const std::function<PieceProducer()>& makeProducer,
                     const PieceConsumer& consume) {
    if (count <= 0) return;
    const int threads = int(pool.threadCount()) + 1;
    auto run = std::make_shared<OrderedRun>(count, threads * kPiecesPerThread, makeProducer);
    const int helpers = std::min(int(pool.threadCount()), count);
    for (int i = 0; i < helpers; ++i)
        pool.submit(QualityOfService::UserInitiated, [run] { run->help(); });
    run->consumeAll(consume);
}

void orderedParallel(int count, const std::function<PieceProducer()>& makeProducer,
                     const PieceConsumer& consume) {
    orderedParallel(ThreadPool::shared(), count, makeProducer, consume);
}

} // namespace duet
