#include "platform/base/ConsoleCapture.h"
#include "platform/base/GlobalQueue.h"
#include "platform/base/OrderedParallel.h"
#include "platform/base/ParallelFor.h"
#include "platform/base/ThreadPool.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <future>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace duet {
namespace {

// Generous bounds: they only turn a hang into a failure, they never pace the test.
constexpr auto patience = 30s;

// Holds a pool's only worker until release(), so tasks can pile up behind it.
class BlockedWorker {
public:
    // Returns only once the worker is inside the blocking task. Without that wait, tasks submitted
    // next could be queued before the worker was held and overtake the blocker. The pool needs an
    // idle worker, or the constructor never returns.
    explicit BlockedWorker(ThreadPool& pool) {
        pool.submit(QualityOfService::UserInteractive, [this] {
            started_.count_down();
            release_.get_future().wait();
        });
        started_.wait();
    }
    // Releasing here too means a failed ASSERT, which leaves the test early, does not leave the
    // worker waiting. Declare the blocker after its pool so that it is destroyed first.
    ~BlockedWorker() { release(); }
    void release() {
        // Setting a promise twice throws, so the flag makes an explicit release followed by the
        // destructor harmless. It is a plain bool, so release() belongs to one thread.
        if (!released_) release_.set_value();
        released_ = true;
    }

private:
    std::latch started_{1};
    std::promise<void> release_;
    bool released_ = false;
};

TEST(ThreadPoolTest, GlobalQueueRunsEveryTaskOffTheCallingThread) {
    constexpr int count = 50;
    std::latch done(count);
    std::atomic<int> onCaller = 0;
    auto caller = std::this_thread::get_id();
    for (int i = 0; i < count; ++i) {
        globalQueue(i % 2 ? QualityOfService::Utility : QualityOfService::Default).async([&] {
            if (std::this_thread::get_id() == caller) ++onCaller;
            // Counting down comes last so that, once done.wait() returns, every check against the
            // caller has been recorded.
            done.count_down();
        });
    }
    done.wait();
    EXPECT_EQ(onCaller, 0);
    EXPECT_GE(ThreadPool::shared().threadCount(), 2u);
}

TEST(ThreadPoolTest, MoreUrgentTasksAreTakenFirstAndEqualOnesInOrder) {
    ThreadPool pool(1);
    BlockedWorker blocker(pool);
    std::mutex mutex;
    std::vector<std::string> order;
    auto record = [&](std::string name) {
        return [&, name] {
            std::lock_guard lock(mutex);
            order.push_back(name);
        };
    };
    using Q = QualityOfService;
    pool.submit(Q::Background, record("background"));
    pool.submit(Q::Default, record("default1"));
    pool.submit(Q::UserInteractive, record("interactive"));
    pool.submit(Q::Utility, record("utility"));
    pool.submit(Q::Default, record("default2"));
    pool.submit(Q::UserInitiated, record("initiated"));
    std::promise<void> drained;
    // Same urgency as the first task but submitted later, so it runs last of all. Once drained is
    // set, the six names are already in order.
    pool.submit(Q::Background, [&] { drained.set_value(); });
    blocker.release();

    ASSERT_EQ(drained.get_future().wait_for(patience), std::future_status::ready);
    EXPECT_EQ(order, (std::vector<std::string>{"interactive", "initiated", "default1", "default2",
                                               "utility", "background"}));
}

TEST(ThreadPoolTest, GlobalAfterDispatchesOnceTheTimerFires) {
    std::promise<std::chrono::steady_clock::time_point> fired;
    // Read before the timer is posted, so the measured span includes the whole delay and cannot
    // come out short through late scheduling.
    auto posted = std::chrono::steady_clock::now();
    globalQueue(QualityOfService::UserInitiated).after(0.02, [&] {
        fired.set_value(std::chrono::steady_clock::now());
    });

    auto future = fired.get_future();
    ASSERT_EQ(future.wait_for(patience), std::future_status::ready);
    EXPECT_GE(future.get() - posted, 20ms);
}

TEST(ThreadPoolTest, ThrowingTaskIsReportedAndTheWorkerCarriesOn) {
    ConsoleCapture capture;
    std::promise<void> after;
    {
        ThreadPool pool(1);
        pool.submit(QualityOfService::Default, [] { throw std::runtime_error("bad pixel"); });
        // With one worker, this task can run only if the exception did not end that worker. Its
        // completion also shows the earlier throw has been dealt with.
        pool.submit(QualityOfService::Default, [&] { after.set_value(); });
        ASSERT_EQ(after.get_future().wait_for(patience), std::future_status::ready);
    }
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"ThreadPool: a task threw: bad pixel"});
}

// A half-open range, begin included and end excluded, with the smallest chunk size to ask for.
struct RangeCase {
    int begin, end, grain;
};

class ParallelForCoverageTest : public testing::TestWithParam<RangeCase> {};

TEST_P(ParallelForCoverageTest, CoversEveryIndexOnceInChunksOfAtLeastTheGrain) {
    auto [begin, end, grain] = GetParam();
    // An empty or reversed range such as 5 to 3 has length 0, so no index may be visited. Widening
    // before the subtraction keeps the arithmetic out of int.
    long length = end > begin ? long(end) - begin : 0;
    std::vector<std::atomic<int>> hits(static_cast<size_t>(length));
    std::atomic<int> shortChunks = 0;
    parallelFor(begin, end, grain, [&](int from, int to) {
        // Short chunks are forgiven only when the whole range is shorter than the grain, as with
        // 10 indices and a grain of 100. For 1000 indices and a grain of 7, 142 full chunks leave
        // 6 over, and those must be merged into other chunks rather than handed out alone.
        if (to - from < grain && length >= grain) ++shortChunks;
        for (int i = from; i < to; ++i)
            hits[size_t(long(i) - begin)]++;
    });
    for (size_t i = 0; i < hits.size(); ++i)
        ASSERT_EQ(hits[i], 1) << "index " << begin + long(i);
    EXPECT_EQ(shortChunks, 0);
}

// The last two ranges touch the limits of int, where adding a chunk size to an index could
// overflow. A grain of 0 must still make progress.
INSTANTIATE_TEST_SUITE_P(Ranges, ParallelForCoverageTest,
                         testing::Values(RangeCase{0, 0, 1}, RangeCase{5, 3, 1}, RangeCase{0, 1, 1},
                                         RangeCase{0, 1000, 1}, RangeCase{0, 1000, 7},
                                         RangeCase{-50, 50, 10}, RangeCase{0, 10, 100},
                                         RangeCase{0, 100003, 64}, RangeCase{0, 100, 0},
                                         RangeCase{INT_MAX - 1000, INT_MAX, 3},
                                         RangeCase{INT_MIN, INT_MIN + 999, 5}));

TEST(ParallelForTest, SmallRangesRunInlineOnTheCaller) {
    auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    int calls = 0;
    // The length equals the grain, so there is nothing to split. ranOn and calls can be plain
    // variables because the body is expected on this thread.
    parallelFor(0, 16, 16, [&](int from, int to) {
        ranOn = std::this_thread::get_id();
        ++calls;
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, 16);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, caller);
}

TEST(ParallelForTest, NestedLoopsCoverTheWholeGrid) {
    constexpr int rows = 64, columns = 96;
    std::vector<std::atomic<int>> hits(rows * columns);
    parallelFor(0, rows, 1, [&](int rowFrom, int rowTo) {
        for (int y = rowFrom; y < rowTo; ++y) {
            // The inner loop starts from inside an outer chunk, possibly on a pool worker, and
            // must finish without waiting for workers that are themselves busy with rows. Each of
            // the 64 * 96 = 6144 cells is counted once.
            parallelFor(0, columns, 1, [&](int from, int to) {
                for (int x = from; x < to; ++x)
                    hits[y * columns + x]++;
            });
        }
    });
    for (auto& h : hits)
        ASSERT_EQ(h, 1);
}

TEST(ParallelForTest, ExceptionFromABodyReachesTheCaller) {
    EXPECT_THROW(parallelFor(0, 10000, 10,
                             [](int from, int to) {
                                 // Chunks do not overlap, so exactly one contains index 5000 and
                                 // throws, wherever the range happens to be cut.
                                 if (from <= 5000 && 5000 < to) throw std::out_of_range("row 5000");
                             }),
                 std::out_of_range);
    // The pool is still fine afterwards.
    std::atomic<int> sum = 0;
    parallelFor(0, 1000, 10, [&](int from, int to) { sum += to - from; });
    EXPECT_EQ(sum, 1000);
}

TEST(ParallelForTest, CallFromTheOnlyBusyWorkerDoesNotDeadlock) {
    ThreadPool pool(1);
    std::promise<int> result;
    pool.submit(QualityOfService::Default, [&] {
        std::atomic<int> sum = 0;
        // The caller occupies the pool's only thread, so no helper can start until it returns. It
        // has to work through the chunks itself; waiting for queued helpers would hang.
        parallelFor(pool, 0, 10000, 10, [&](int from, int to) { sum += to - from; });
        result.set_value(sum);
    });
    auto future = result.get_future();
    ASSERT_EQ(future.wait_for(patience), std::future_status::ready);
    EXPECT_EQ(future.get(), 10000);
}

TEST(ParallelForTest, CallerFinishesAloneWhenEveryWorkerIsBusy) {
    ThreadPool pool(1);
    BlockedWorker blocker(pool);
    auto caller = std::this_thread::get_id();
    std::atomic<int> elsewhere = 0;
    // The worker stays blocked for the whole loop, so all 1000 indices must run on this thread and
    // the call must return without needing the release below.
    parallelFor(pool, 0, 1000, 1, [&](int, int) {
        if (std::this_thread::get_id() != caller) ++elsewhere;
    });
    EXPECT_EQ(elsewhere, 0);
    blocker.release();
}

// Each piece is its own number, four bytes, made on whichever thread claims it.
PieceProducer numberPieces(std::atomic<int>& made, std::atomic<int>& factories) {
    ++factories;
    return [&made](int piece, std::vector<uint8_t>& out) {
        ++made;
        for (int shift : {0, 8, 16, 24})
            out.push_back(uint8_t(piece >> shift));
    };
}

int numberOf(std::span<const uint8_t> bytes) {
    return bytes.size() == 4 ? bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24 : -1;
}

TEST(OrderedParallelTest, HandsOnEveryPieceOnceInOrderWithFewInFlight) {
    ThreadPool pool(4);
    std::atomic<int> made = 0, factories = 0;
    int consumed = 0, mostInFlight = 0;
    orderedParallel(
        pool, 5000, [&] { return numberPieces(made, factories); },
        [&](int piece, std::span<const uint8_t> bytes) {
            EXPECT_EQ(piece, consumed);
            EXPECT_EQ(numberOf(bytes), piece);
            mostInFlight = std::max(mostInFlight, made - consumed);
            ++consumed;
            return true;
        });
    EXPECT_EQ(consumed, 5000);
    EXPECT_EQ(made, 5000);
    EXPECT_LE(factories, 5) << "one producer per thread";
    EXPECT_LE(mostInFlight, 8 * 5) << "a few pieces per thread, not the whole run";
}

TEST(OrderedParallelTest, AConsumerStopsTheRunAndAProducersExceptionReachesTheCaller) {
    ThreadPool pool(3);
    std::atomic<int> made = 0, factories = 0;
    int consumed = 0;
    orderedParallel(
        pool, 1000, [&] { return numberPieces(made, factories); },
        [&](int, std::span<const uint8_t>) { return ++consumed < 10; });
    EXPECT_EQ(consumed, 10);

    std::atomic<int> last = -1;
    auto failing = [] {
        return PieceProducer([](int piece, std::vector<uint8_t>&) {
            if (piece == 50) throw std::runtime_error("no room");
        });
    };
    EXPECT_THROW(orderedParallel(pool, 1000, failing,
                                 [&](int piece, std::span<const uint8_t>) {
                                     last = piece;
                                     return true;
                                 }),
                 std::runtime_error);
    EXPECT_LT(last, 50) << "nothing after the failed piece is handed on";
}

TEST(OrderedParallelTest, CallerMakesEveryPieceWhenNoWorkerIsFree) {
    ThreadPool pool(1);
    std::atomic<int> made = 0, factories = 0;
    auto run = [&] {
        int consumed = 0;
        orderedParallel(
            pool, 300, [&] { return numberPieces(made, factories); },
            [&](int piece, std::span<const uint8_t> bytes) {
                consumed += numberOf(bytes) == piece;
                return true;
            });
        return consumed;
    };
    {
        BlockedWorker blocker(pool);
        EXPECT_EQ(run(), 300);
    }
    // From the pool's only worker, whose helper task can only start after it.
    std::promise<int> result;
    pool.submit(QualityOfService::Default, [&] { result.set_value(run()); });
    auto future = result.get_future();
    ASSERT_EQ(future.wait_for(patience), std::future_status::ready);
    EXPECT_EQ(future.get(), 300);
}

} // namespace
} // namespace duet
