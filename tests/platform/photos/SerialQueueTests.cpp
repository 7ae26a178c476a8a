/*
 * Checks a queue that runs posted tasks one by one on a thread of its own. The tests post lambdas
 * that write to locals and read them back once drain, or the queue's destructor, has waited for
 * the worker; reading plain variables earlier would be a race.
 */
#include "platform/base/ConsoleCapture.h"
#include "platform/photos/SerialQueue.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace duet {
namespace {

TEST(SerialQueueTest, RunsTasksOneAtATimeInPostingOrderOnItsOwnThread) {
    SerialQueue queue("test queue");
    std::vector<int> order;
    std::atomic<int> running{0}, overlap{0};
    std::thread::id worker;
    for (int i = 0; i < 50; ++i)
        queue.async([&, i] {
            // fetch_add returns the value before the addition, so anything but 0 means another
            // task was still between its fetch_add and fetch_sub.
            if (running.fetch_add(1) != 0) ++overlap;
            order.push_back(i);
            worker = std::this_thread::get_id();
            EXPECT_TRUE(queue.isCurrent());
            running.fetch_sub(1);
        });
    queue.drain();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[size_t(i)], i);
    EXPECT_EQ(overlap.load(), 0);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueueTest, DrainWaitsForFollowUpTasksButNotForLaterTimers) {
    SerialQueue queue("test queue");
    std::vector<std::string> ran;
    queue.async([&] {
        ran.push_back("first");
        queue.async([&] { ran.push_back("follow-up"); });
        queue.drain(); // on the queue itself: returns at once instead of waiting for itself
    });
    bool late = false;
    queue.after(3600, [&] { late = true; });
    // The follow-up is posted while the first task still runs, so drain cannot find the queue idle
    // between the two. The timer does not hold it up.
    queue.drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "follow-up"}));
    EXPECT_FALSE(late);
}

TEST(SerialQueueTest, ATaskThatThrowsDoesNotStopTheQueue) {
    ConsoleCapture capture;
    SerialQueue queue("test queue");
    bool after = false;
    queue.async([] { throw std::runtime_error("boom"); });
    queue.async([&] { after = true; });
    queue.drain();
    EXPECT_TRUE(after);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"test queue: a task failed: boom"});
}

TEST(SerialQueueTest, DestroyingRunsWhatIsAlreadyQueued) {
    // A plain int is enough: one worker counts, and the test reads it after the destructor has
    // returned.
    int count = 0;
    {
        SerialQueue queue("test queue");
        for (int i = 0; i < 10; ++i)
            queue.async([&] { ++count; });
    }
    EXPECT_EQ(count, 10);
}

} // namespace
} // namespace duet
