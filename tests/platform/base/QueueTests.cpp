/*
 * Exercises queues that run posted tasks under three regimes: a clock moved only by hand, a main
 * queue that forwards to whichever backend is installed, and a loop running in real time. The
 * manual tests post first and then drive the queue from the test thread, so task order and times
 * are exact. The main-queue tests replace shared state and have to put it back before they end.
 * The loop tests use long timeouts only as a limit on hanging.
 */
#include "ManualMainQueue.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/base/RunLoop.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace duet {
namespace {

TEST(ManualQueueTest, TimerRunsOnlyOnceTheClockReachesItsDueTime) {
    ManualQueue queue;
    double ranAt = -1;
    queue.after(0.5, [&] { ranAt = queue.now(); });

    // runPending leaves the clock at 0, so a timer due at 0.5 stays queued and the -1 marker
    // survives.
    EXPECT_EQ(queue.runPending(), 0u);
    queue.advance(0.4);
    EXPECT_EQ(ranAt, -1);
    EXPECT_EQ(queue.pendingCount(), 1u);

    queue.advance(0.1);
    EXPECT_DOUBLE_EQ(ranAt, 0.5);
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(ManualQueueTest, RunsInDueOrderWithTiesInPostingOrder) {
    ManualQueue queue;
    std::string order;
    auto record = [&](char c) { return [&order, c] { order += c; }; };
    queue.after(1.0, record('a'));
    queue.after(0.5, record('b'));
    queue.after(1.0, record('c'));
    queue.async(record('d'));
    queue.after(0.5, record('e'));
    queue.async(record('f'));

    EXPECT_EQ(queue.runPending(), 2u);
    EXPECT_EQ(order, "df");
    // One advance passes two due times. At 0.5 it runs b and e, at 1.0 it runs a and c, each pair
    // in posting order although a was posted before b. With the earlier "df" that gives "dfbeac".
    EXPECT_EQ(queue.advance(1.0), 4u);
    EXPECT_EQ(order, "dfbeac");
    EXPECT_DOUBLE_EQ(queue.now(), 1.0);
}

TEST(ManualQueueTest, TasksPostedWhileRunningJoinAtTheirOwnTimes) {
    ManualQueue queue;
    std::vector<std::string> log;
    // The name is copied into the task, but the clock is read when the task runs, so each log
    // entry shows the time the queue presented to it.
    auto at = [&](std::string name) {
        return [&log, &queue, name] { log.push_back(name + "@" + std::to_string(queue.now())); };
    };
    queue.after(0.5, [&] {
        at("first")();
        queue.async(at("async"));
        queue.after(0.3, at("inside"));
        queue.after(1.0, at("outside"));
    });

    // The target is 1.0. The first task runs at 0.5 and posts work due at 0.5, 0.8 and 1.5; the
    // first two fall within this same advance, the last stays queued until the clock reaches 1.5.
    queue.advance(1.0);
    EXPECT_EQ(log,
              (std::vector<std::string>{"first@0.500000", "async@0.500000", "inside@0.800000"}));
    EXPECT_EQ(queue.pendingCount(), 1u);
    queue.advance(0.5);
    EXPECT_EQ(log.back(), "outside@1.500000");
}

TEST(ManualQueueTest, RunPendingFollowsAsyncChainsButNotDelays) {
    ManualQueue queue;
    int steps = 0;
    // A named std::function lets the task post itself again. The lambda holds step by reference,
    // so step has to stay alive while queued copies can still run.
    std::function<void()> step = [&] {
        if (++steps < 3) queue.async(step);
    };
    queue.async(step);
    // This timer is a trap: if runPending moved the clock even slightly, steps would end at 100
    // instead of 3.
    queue.after(0.001, [&] { steps = 100; });

    EXPECT_EQ(queue.runPending(), 3u);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(queue.pendingCount(), 1u);
}

TEST(ManualQueueTest, NegativeAndNaNDelaysCountAsZero) {
    ManualQueue queue;
    int ran = 0;
    queue.after(-2, [&] { ++ran; });
    // NaN compares false with every number, so a due time built from it could not be ordered or
    // reached; counting it as zero makes the task due at once.
    queue.after(std::nan(""), [&] { ++ran; });
    EXPECT_EQ(queue.runPending(), 2u);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(queue.now(), 0);
}

TEST(ManualQueueTest, TaskPostedFromAWorkerIsPickedUpByWaitForTask) {
    test::ManualMainQueue main;
    std::atomic<bool> ranOnMain = false;
    // onMainThread() is evaluated when the task runs, not when the worker posts it, so it reports
    // on the thread that later calls runPending.
    std::thread worker([&] { mainQueue().async([&] { ranOnMain = onMainThread(); }); });

    // Waiting only reports that a task is due. It does not run it, which is why runPending still
    // finds one.
    ASSERT_TRUE(main->waitForTask(10s));
    EXPECT_EQ(main->runPending(), 1u);
    EXPECT_TRUE(ranOnMain);
    worker.join();
}

TEST(ManualQueueTest, WaitForTaskTimesOutWhenOnlyFutureTimersAreQueued) {
    ManualQueue queue;
    queue.after(1.0, [] {});
    // The wait passes in real time while the queue's own clock stands still, so a timer due at 1.0
    // cannot become ready during it.
    EXPECT_FALSE(queue.waitForTask(20ms));
    queue.advance(1.0);
    queue.async([] {});
    EXPECT_TRUE(queue.waitForTask(0ms));
}

TEST(ManualQueueTest, ThrowingTaskPropagatesAndLeavesTheRestQueued) {
    ManualQueue queue;
    bool laterRan = false;
    queue.async([] { throw std::runtime_error("boom"); });
    queue.async([&] { laterRan = true; });

    EXPECT_THROW(queue.runPending(), std::runtime_error);
    EXPECT_FALSE(laterRan);
    // The count of 1 shows that the throwing task had already left the queue; otherwise it would
    // throw again here and block the task behind it.
    EXPECT_EQ(queue.runPending(), 1u);
    EXPECT_TRUE(laterRan);
}

TEST(MainQueueTest, ForwardsToTheInstalledBackendAndRestoresThePreviousOne) {
    auto before = currentMainQueue();
    // The reference is taken before the manual queue is installed and used afterwards, so the call
    // to after below lands in the new backend only if forwarding is decided per call.
    Queue& main = mainQueue();
    int ran = 0;
    {
        test::ManualMainQueue manual;
        EXPECT_EQ(currentMainQueue().get(), &manual.queue());
        EXPECT_TRUE(onMainThread());
        std::thread([&] { EXPECT_FALSE(onMainThread()); }).join();

        main.after(0.5, [&] { ++ran; });
        EXPECT_EQ(manual->pendingCount(), 1u);
        manual->advance(0.5);
        EXPECT_EQ(ran, 1);
    }
    EXPECT_EQ(currentMainQueue(), before);
}

TEST(MainQueueTest, InstallingNothingRestoresTheProcessRunLoop) {
    // setMainQueue hands back the backend it replaces. Holding on to it allows the last line to
    // restore the state that other tests expect.
    auto original = setMainQueue(nullptr);
    auto defaultLoop = currentMainQueue();
    EXPECT_NE(dynamic_cast<RunLoop*>(defaultLoop.get()), nullptr);

    auto manual = std::make_shared<ManualQueue>();
    EXPECT_EQ(setMainQueue(manual), defaultLoop);
    EXPECT_EQ(setMainQueue(nullptr), manual);
    EXPECT_EQ(currentMainQueue(), defaultLoop);
    setMainQueue(original);
}

TEST(RunLoopTest, RunUntilReturnsWhenAWorkerPostsTheCompletion) {
    RunLoop loop;
    // A plain bool is enough: the worker only posts the task, while the write and the runUntil
    // check both happen on the thread running the loop.
    bool done = false;
    std::thread worker([&] { loop.async([&] { done = true; }); });

    EXPECT_TRUE(loop.runUntil([&] { return done; }, 30s));
    worker.join();
}

TEST(RunLoopTest, RunsAsyncInPostingOrderAndTimersInDueOrder) {
    RunLoop loop;
    std::string order;
    // Posted first but due last, so x separates due order from posting order. The two 0.01 timers
    // tie and keep their posting order, giving "abyzx".
    loop.after(0.02, [&] { order += 'x'; });
    loop.after(0.01, [&] { order += 'y'; });
    loop.after(0.01, [&] { order += 'z'; });
    loop.async([&] { order += 'a'; });
    loop.async([&] { order += 'b'; });

    EXPECT_TRUE(loop.runUntil([&] { return order.size() == 5; }, 30s));
    EXPECT_EQ(order, "abyzx");
}

TEST(RunLoopTest, RunReturnsAfterStopAndKeepsTheRest) {
    RunLoop loop;
    std::string order;
    loop.async([&] { order += 'a'; });
    loop.async([&] {
        order += 'b';
        // Stopping from inside a task lets that task finish but starts no further one, so c
        // remains queued.
        loop.stop();
    });
    loop.async([&] { order += 'c'; });

    loop.run();
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(loop.pendingCount(), 1u);
}

TEST(RunLoopTest, StopThatArrivesBeforeRunIsNotLost) {
    RunLoop loop;
    // Joining before run() guarantees that the stop comes first.
    std::thread([&] { loop.stop(); }).join();
    loop.run(); // would block forever if the stop were dropped
    SUCCEED();
}

TEST(RunLoopTest, RunUntilGivesUpAtTheDeadline) {
    RunLoop loop;
    loop.after(3600, [] {});
    EXPECT_FALSE(loop.runUntil([] { return false; }, 10ms));
    // This overload takes a point in time that has already arrived. The condition must therefore
    // be tested before giving up, or a satisfied wait would be reported as a timeout.
    EXPECT_TRUE(loop.runUntil([] { return true; }, RunLoop::Clock::now()));
}

TEST(RunLoopTest, TheThreadRunningTheLoopIsItsMainThread) {
    // The loop first belongs to the thread that built it. Running it elsewhere moves that
    // ownership, and the final check shows it does not return when the runner ends.
    RunLoop loop;
    EXPECT_TRUE(loop.isMainThread());
    bool mainInside = false;
    std::thread runner([&] {
        loop.async([&] { mainInside = loop.isMainThread(); });
        loop.runUntil([&] { return mainInside; }, 30s);
    });
    runner.join();
    EXPECT_TRUE(mainInside);
    EXPECT_FALSE(loop.isMainThread());
}

} // namespace
} // namespace duet
